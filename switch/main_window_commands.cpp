// What the settings pages send: the query set, refresh, the command of each
// combo box, mouse parking, the beep buttons and the resets.

#include "app/main_window.h"

#include "app/messages.h"
#include "app/yes_no_dialog.h"
#include "switch/command_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// Turns the page controls into command texts and passes them to write_text, which hands them on to
// writeCommand. The command getters only read the controls. No answer is read here: the queries
// for the initial data, the information and the layout just raise a flag for the one awaited. A
// change made on a page goes through send_page_change, which also marks the setting as newer than
// the last query, and send_query_set drops those marks before it asks again. The combo box slots
// send only while send_on_change is set.
void Main_window::send_initial_command()
{
    initial_requested = true;
    write_text(QStringLiteral("//rl"));
}

void Main_window::send_information_command()
{
    information_requested = true;
    write_text(QStringLiteral("//??"));
}

void Main_window::send_current_layout_command()
{
    layout_requested = true;
    write_text(QStringLiteral("//BP"));
}

void Main_window::send_audio_information_command()
{
    // No awaited flag: the answer is read as an audio notice.
    write_text(QStringLiteral("//QA"));
}

void Main_window::send_query_set()
{
    // Its answers hold everything the window changed before it.
    forget_page_changes(~0u);
    ++query_sets_sent;
    send_initial_command();
    send_information_command();
    send_current_layout_command();
    if (profile.audio)
        send_audio_information_command();
}

void Main_window::refresh_UI()
{
    send_on_change = false;
    clear_buff();
    // Item 8 + n of a resolution box names custom setting n, so 9 is the first custom name.
    // Everything from there on goes; the 12 sets no limit.
    remove_custom_mouse_settings(9, 12);
    // The next text holding "//RL" or "KM" confirms the link again.
    connected = false;
    send_query_set();
    send_on_change = true;
}

// The bits in settings are added to those already noted. They let restore_page_state put the new
// choice back when the answer to an earlier query is parsed after it.
void Main_window::send_page_change(const QString &command, unsigned settings)
{
    write_text(command);
    note_page_change(settings);
}

QString Main_window::get_KM_control_command() const
{
    // Items count from 0 and the command from 1, so the first item gives "//c1".
    return command_text::append_number(QStringLiteral("//c"), w.comboBox_KM_Control->currentIndex() + 1);
}

QString Main_window::get_USB_control_command() const
{
    return command_text::append_number(QStringLiteral("//u"),
                                       w.comboBox_USB_Control->currentIndex() + 1);
}

QString Main_window::get_active_port_command() const
{
    // The first item stands for two ports, hence + 2: index 0 gives "//D2" and index 2 gives
    // "//D4".
    return command_text::append_number(QStringLiteral("//D"),
                                       w.comboBox_Select_active_port->currentIndex() + 2);
}

QString Main_window::get_resolution_command(QComboBox *combo_box, QChar channel) const
{
    // The number sent is the item's place counted from 1. Custom setting 1 sits at item 9, so
    // choosing it for channel 2 gives "//CE 2 10".
    return QStringLiteral("//CE ") + channel + QStringLiteral(" ")
        + QString::number(combo_box->currentIndex() + 1);
}

QString Main_window::get_resolution_command_1() const
{
    return get_resolution_command(w.comboBox_mouse_movement_resolution_setting[0], u'1');
}

QString Main_window::get_resolution_command_2() const
{
    return get_resolution_command(w.comboBox_mouse_movement_resolution_setting[1], u'2');
}

QString Main_window::get_resolution_command_3() const
{
    return get_resolution_command(w.comboBox_mouse_movement_resolution_setting[2], u'3');
}

QString Main_window::get_resolution_command_4() const
{
    return get_resolution_command(w.comboBox_mouse_movement_resolution_setting[3], u'4');
}

QString Main_window::get_mouse_parking_command() const
{
    return QStringLiteral("//MP ") + w.lineEdit_MouseParking_x->text() + QStringLiteral(" ")
        + w.lineEdit_MouseParking_y->text();
}

QString Main_window::get_display_mode_command() const
{
    // Only item 0 gives "//ks". An index of -1, a box with nothing selected, counts as not 0 and
    // gives "//km".
    return w.comboBox_Select_Display_Mode->currentIndex() != 0 ? QStringLiteral("//km")
                                                               : QStringLiteral("//ks");
}

QString Main_window::get_cursor_roll_command() const
{
    return w.comboBox_Enable_or_Disable_Cursor_Roll->currentIndex() != 0 ? QStringLiteral("//o1")
                                                                         : QStringLiteral("//o0");
}

QString Main_window::get_beep_command() const
{
    return w.pushButton_ON_Beep->isEnabled() ? QStringLiteral("//B0") : QStringLiteral("//B1");
}

bool Main_window::check_line_edit_range(QLineEdit *line_edit, const QByteArray &prefix, int min,
                                        int max)
{
    // Text that toInt cannot read, an empty field included, becomes 0: the range 1 to 500 refuses
    // it, 0 to 100 accepts it. Both ends belong to the range.
    const int value = line_edit->text().toInt();
    if (min <= value && value <= max)
        return true;
    show_message(QString::fromUtf8(prefix) + QString::number(min) + QStringLiteral("-")
                     + QString::number(max),
                 QMessageBox::Warning);
    return false;
}

void Main_window::on_comboBox_KM_Control_currentIndexChanged()
{
    // Qt emits this signal for changes made by code as well. The flag is off while
    // restore_page_state puts a setting back, so that the switch is not sent what it already
    // holds.
    if (send_on_change)
        send_page_change(get_KM_control_command(), km_setting);
}

void Main_window::on_comboBox_USB_Control_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_USB_control_command(), usb_setting);
}

void Main_window::on_comboBox_Select_Display_Mode_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_display_mode_command(), display_mode_setting);
}

void Main_window::on_comboBox_Enable_or_Disable_Cursor_Roll_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_cursor_roll_command(), cursor_roll_setting);
}

void Main_window::on_comboBox_Select_active_port_currentIndexChanged()
{
    // With the flag off the layout is not adjusted either, so code that moves this box must call
    // set_active_ports_on_layout itself, as restore_page_state does.
    if (!send_on_change)
        return;
    send_page_change(get_active_port_command(), port_limit_setting);
    // Takes the item's index, not the number of ports: the choice sent as "//D2" is passed on as
    // 0.
    set_active_ports_on_layout(w.comboBox_Select_active_port->currentIndex());
}

void Main_window::on_comboBox_mouse_movement_resolution_setting_1_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_resolution_command_1(), resolution_setting(1));
}

void Main_window::on_comboBox_mouse_movement_resolution_setting_2_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_resolution_command_2(), resolution_setting(2));
}

void Main_window::on_comboBox_mouse_movement_resolution_setting_3_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_resolution_command_3(), resolution_setting(3));
}

void Main_window::on_comboBox_mouse_movement_resolution_setting_4_currentIndexChanged()
{
    if (send_on_change)
        send_page_change(get_resolution_command_4(), resolution_setting(4));
}

void Main_window::on_lineEdit_MouseParking_x_editingFinished()
{
    // The result is not used: a value out of range brings up the warning and stays in the field.
    check_line_edit_range(w.lineEdit_MouseParking_x, "Mouse Parking Range is between ", 0, 100);
}

void Main_window::on_lineEdit_MouseParking_y_editingFinished()
{
    check_line_edit_range(w.lineEdit_MouseParking_y, "Mouse Parking Range is between ", 0, 100);
}

void Main_window::on_pushButton_Apply_mouse_parking_clicked()
{
    // Sent as typed: the range is only warned about when a field is left.
    send_page_change(get_mouse_parking_command(), parking_setting);
}

void Main_window::on_pushButton_ON_Beep_clicked()
{
    // The page shows the new state at once and does not wait for an answer.
    show_beep(true);
    send_page_change(QStringLiteral("//B1"), beep_setting);
}

void Main_window::on_pushButton_OFF_Beep_clicked()
{
    show_beep(false);
    send_page_change(QStringLiteral("//B0"), beep_setting);
}

void Main_window::on_pushButton_Soft_Reset_clicked()
{
    write_text(QStringLiteral("//R"));
}

void Main_window::on_pushButton_Factory_Reset_clicked()
{
    Yes_No_Dialog dialog(QStringLiteral("Perform factory reset?"), QStringLiteral("Confirm"),
                         QStringLiteral("Cancel"));
    dialog.exec();
    // The buttons read Confirm and Cancel, but the answer to compare with is "OK". Any other
    // answer leaves the switch as it is.
    if (dialog.get_answer() != QStringLiteral("OK"))
        return;
    // The refresh is only scheduled, so this slot returns before the queries go out. With neither
    // a socket nor a port no refresh follows. The window is the timer's context, so Qt drops the
    // call if the window is destroyed first.
    write_text(QStringLiteral("//F"));
    // The switch needs longer to come back on the serial link.
    if (socket)
        QTimer::singleShot(1350, Qt::PreciseTimer, this, &Main_window::refresh_UI);
    else if (serial_port)
        QTimer::singleShot(2500, Qt::PreciseTimer, this, &Main_window::refresh_UI);
}
