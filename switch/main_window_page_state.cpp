// What the window changed on the switch after a query went out is newer than
// that query's answer: a parse of the answer does not undo it. The pages are
// read before each parse and the settings changed since their query are put
// back after it.

#include "app/main_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>

unsigned Main_window::resolution_setting(int channel)
{
    return resolution_1_setting << (channel - 1);
}

void Main_window::note_page_change(unsigned settings)
{
    changed_since_query |= settings;
}

void Main_window::forget_page_changes(unsigned settings)
{
    changed_since_query &= ~settings;
}

Main_window::Page_state Main_window::page_state() const
{
    Page_state state;
    state.km = w.comboBox_KM_Control->currentIndex();
    state.usb = w.comboBox_USB_Control->currentIndex();
    state.port_limit = w.comboBox_Select_active_port->currentIndex();
    state.cursor_roll = w.comboBox_Enable_or_Disable_Cursor_Roll->currentIndex();
    state.display_mode = w.comboBox_Select_Display_Mode->currentIndex();
    for (int k = 0; k < 4; ++k)
        state.resolution[k] = resolution_comboboxes.at(k)->currentIndex();
    state.parking_x = w.lineEdit_MouseParking_x->text();
    state.parking_y = w.lineEdit_MouseParking_y->text();
    state.beep_on = beep_shown_on;
    for (const QLabel *label : custom_labels)
        state.custom_labels.append(label->text());
    const QComboBox *first = resolution_comboboxes.at(0);
    for (int i = 9; i < first->count(); ++i)
        state.custom_names.append(first->itemText(i));
    state.cells = cells;
    return state;
}

void Main_window::restore_page_state(const Page_state &state, unsigned settings)
{
    // Putting back what the switch holds sends nothing.
    const bool sending = send_on_change;
    send_on_change = false;
    if (settings & km_setting)
        w.comboBox_KM_Control->setCurrentIndex(state.km);
    if (settings & usb_setting)
        w.comboBox_USB_Control->setCurrentIndex(state.usb);
    if (settings & parking_setting) {
        w.lineEdit_MouseParking_x->setText(state.parking_x);
        w.lineEdit_MouseParking_y->setText(state.parking_y);
    }
    if (settings & cursor_roll_setting)
        w.comboBox_Enable_or_Disable_Cursor_Roll->setCurrentIndex(state.cursor_roll);
    if (settings & display_mode_setting)
        w.comboBox_Select_Display_Mode->setCurrentIndex(state.display_mode);
    if (settings & beep_setting)
        show_beep(state.beep_on);
    if (settings & custom_labels_setting) {
        for (int k = 0; k < custom_labels.size() && k < state.custom_labels.size(); ++k)
            custom_labels.at(k)->setText(state.custom_labels.at(k));
    }
    // The names the window had go back to their items; a setting it had no
    // name for keeps the one the parse gave.
    if (settings & custom_names_setting) {
        for (int k = 0; k < state.custom_names.size(); ++k)
            put_custom_setting_name(k + 1, state.custom_names.at(k));
    }
    for (int k = 0; k < 4; ++k)
        if (settings & resolution_setting(k + 1))
            resolution_comboboxes.at(k)->setCurrentIndex(state.resolution[k]);
    if (settings & port_limit_setting) {
        w.comboBox_Select_active_port->setCurrentIndex(state.port_limit);
        set_active_ports_on_layout(state.port_limit);
    }
    if (settings & layout_setting && state.cells.size() == 4) {
        Grid_cell by_channel[4];
        for (const Grid_cell &cell : state.cells) {
            const int channel = cell.name.right(1).toInt();
            if (channel >= 1 && channel <= 4)
                by_channel[channel - 1] = cell;
        }
        try {
            set_layout(by_channel[0], by_channel[1], by_channel[2], by_channel[3]);
        } catch (const std::exception &) {
            // The layout the window showed is always one set_layout takes.
        }
    }
    send_on_change = sending;
}
