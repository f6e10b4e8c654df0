// Putting the switch's answers to "//??" and "//rl" into the settings pages.

#include "app/main_window.h"

#include "app/log.h"
#include "switch/reply_lookup.h"
#include "switch/resolution_tokens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <exception>

// Leaves the raw result in the member value_after_key, empty when the key is absent, while the
// caller gets "0" instead. The word lookup below overwrites the same member.
QByteArray Main_window::get_value_after_key(const QByteArray &key, const QByteArray &text)
{
    value_after_key = reply::raw_value_after_key(key, text);
    return value_after_key.isEmpty() ? QByteArrayLiteral("0") : value_after_key;
}

QByteArray Main_window::get_word_after_key(const QByteArray &key, const QByteArray &text)
{
    value_after_key = reply::raw_word_after_key(key, text);
    return value_after_key.isEmpty() ? QByteArrayLiteral("0") : value_after_key;
}

// Values count from 1 and items from 0, so "3" selects index 2. A value without a leading number
// makes parse_int throw; that is only logged and the selection stays.
void Main_window::set_combobox_from_string(QComboBox *combo_box, const QByteArray &value)
{
    if (value.isEmpty())
        return;
    try {
        // Every index below 0 selects no item; -1 says so without overflowing.
        combo_box->setCurrentIndex(int(std::max<qint64>(qint64(reply::parse_int(value)) - 1, -1)));
    } catch (const std::exception &error) {
        write_log(QByteArray(error.what()));
    }
}

void Main_window::set_beep_from_text(const QByteArray &value)
{
    // Just these two exact texts mean on; anything else counts as off, the "0" of an absent key
    // included.
    show_beep(value == "on" || value == "//B1");
}

void Main_window::show_beep(bool on)
{
    // The disabled button shows the current state. Enabling the link's
    // buttons enables both; the state is kept for putting it back.
    beep_shown_on = on;
    w.pushButton_ON_Beep->setEnabled(!on);
    w.pushButton_OFF_Beep->setEnabled(on);
}

void Main_window::set_cursor_roll_from_text(const QByteArray &value)
{
    // Anything else, the "0" of an absent key included, selects item 0.
    w.comboBox_Enable_or_Disable_Cursor_Roll->setCurrentIndex(
        value == "Enabled" || value == "//o1" ? 1 : 0);
}

void Main_window::set_display_mode_from_text(const QByteArray &value)
{
    w.comboBox_Select_Display_Mode->setCurrentIndex(
        value == "Relative Mouse Mode" || value == "//km" ? 1 : 0);
}

// m counts the combo box items from 1. A port limit of 4 arrives as 3 from port_limit_argument,
// selects index 2 and hands 2 to the layout.
void Main_window::set_active_port_from_number(int m)
{
    set_combobox_from_string(w.comboBox_Select_active_port, QByteArray::number(m));
    set_active_ports_on_layout(m - 1);
}

int Main_window::port_limit_argument(const QByteArray &value)
{
    // Any number far outside 2 to 4 selects no item and grays or colours
    // every cell alike; bounding it keeps the arithmetic in range.
    return std::clamp(reply::parse_int(value), -100, 100) - 1;
}

void Main_window::set_resolutions_from_string(const QByteArray &list)
{
    const QList<int> indexes = resolution_tokens::indexes_from_list(list);
    // The token scan stops at four, so k stays within the four channels. With fewer tokens the
    // remaining boxes keep their selection.
    for (int k = 0; k < indexes.size(); ++k)
        resolution_comboboxes.at(k)->setCurrentIndex(indexes.at(k));
}

void Main_window::set_channels_resolution_from_Dralo()
{
    // Throws when the list is absent. Nothing here catches it, so the steps after this call in
    // set_initial_data_from_Dralo are skipped too.
    set_resolutions_from_string(resolution_tokens::list_from_initial_reply(initial_data));
}

void Main_window::set_information_from_Dralo()
{
    if (information_data.isEmpty())
        return;
    w.label_Current_Hotkey_Trigger_Data->setText(
        QString::fromUtf8(get_value_after_key("Current Hotkey Trigger: ", information_data)));
    // An absent key reads as "0", which would clear the selection; the test below leaves the box
    // alone instead. The USB box is treated alike.
    const QByteArray km = get_value_after_key(reply::km_answer_key, information_data);
    if (km != "0")
        set_combobox_from_string(w.comboBox_KM_Control, km);
    const QByteArray usb = get_value_after_key(reply::usb_answer_key, information_data);
    if (usb != "0")
        set_combobox_from_string(w.comboBox_USB_Control, usb);
    // X is cut at its first blank, Y runs to the end of its line.
    w.lineEdit_MouseParking_x->setText(
        QString::fromUtf8(get_word_after_key("Current parking location: X=", information_data)));
    w.lineEdit_MouseParking_y->setText(
        QString::fromUtf8(get_value_after_key("Y=", information_data)));
}

void Main_window::set_initial_data_from_Dralo()
{
    if (initial_data.isEmpty())
        return;
    // Still false on return: set_all_data_from_Dralo sets it back once the whole parse is done.
    send_on_change = false;
    set_active_port_from_number(
        port_limit_argument(get_value_after_key("KM Port Limit: ", initial_data)));
    set_cursor_roll_from_text(get_value_after_key("KM Cursor Rolling: ", initial_data));
    set_display_mode_from_text(get_value_after_key("KM tracking mode: ", initial_data));
    for (int k = 1; k <= 4; ++k)
        add_custom_setting_name(get_value_after_key(custom_setting_key(k), initial_data), 8, k);
    for (int k = 1; k <= 4; ++k)
        set_label_text(get_value_after_key(custom_setting_key(k), initial_data),
                       custom_labels.at(k - 1));
    set_channels_resolution_from_Dralo();
    set_beep_from_text(get_value_after_key("Buzzer: ", initial_data));
    fill_custom_setting_fields(w.comboBox_number_of_setting->currentIndex());
}

QByteArray Main_window::custom_setting_key(int k)
{
    // For k = 2 the key is "C2" and a tab; a "C2" followed by anything else does not match.
    return "C" + QByteArray::number(k) + '\t';
}
