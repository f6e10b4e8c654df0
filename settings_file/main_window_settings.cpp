// What the settings file needs from a main window: the Create and Load
// slots, the getters no other code builds, and the apply routine through
// which a load passes every value on its way to the widgets and the switch.

#include "app/main_window.h"

#include "app/log.h"
#include "app/messages.h"
#include "layout/topology.h"
#include "switch/command_text.h"
#include "switch/reply_lookup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

const QByteArray apply_error = "Error in setting the interface";

// The widgets are filled with writing and sending off, so that what the
// change slots and a box's event loop try to send meanwhile is dropped; an
// error is reported before both are on again.
template <typename Fill>
void fill_with_writing_off(bool &write_enabled, bool &send_on_change, Fill &&fill)
{
    write_enabled = false;
    send_on_change = false;
    try {
        fill();
    } catch (const std::exception &) {
        report_error(apply_error);
    }
    write_enabled = true;
    send_on_change = true;
}

} // namespace

unsigned Main_window::settings_of_file_line(int id)
{
    switch (id) {
    case 0:
        return km_setting;
    case 1:
        return usb_setting;
    case 2:
        return display_mode_setting;
    case 3:
        return port_limit_setting;
    case 4:
        return cursor_roll_setting;
    case 5:
        return parking_setting;
    case 6:
    case 7:
    case 8:
    case 9:
        return custom_names_setting;
    case 18:
    case 19:
    case 20:
    case 21:
        return custom_labels_setting;
    case 10:
    case 11:
    case 12:
    case 13:
        return resolution_setting(id - 9);
    case 14:
        return layout_setting;
    case 15:
        return beep_setting;
    default:
        return 0;
    }
}

void Main_window::on_pushButton_Create_Settings_File_clicked()
{
    // The custom movement lines come from the answer to "//rl" already stored.
    send_initial_command();
    settings_file.create_settings_file(*this);
}

void Main_window::on_pushButton_Load_Settings_File_clicked()
{
    // A load started before this one and still waiting for its second part
    // would apply this file's second part early: its part is dropped.
    const int load = ++load_number;
    const auto arm_second_part = [this, load] {
        QTimer::singleShot(2000, Qt::PreciseTimer, this, [this, load] {
            if (load == load_number)
                load_second_part_of_settings();
        });
    };
    send_on_change = false;
    remove_custom_mouse_settings(9, 12);
    settings_file.load_settings_file(*this, 1);
    if (settings_file.is_loaded()) {
        arm_second_part();
        return;
    }
    // Nothing was loaded: the widgets are filled from the switch again.
    clear_buff();
    connected = false;
    send_query_set();
    send_on_change = true;
    if (profile.network)
        arm_second_part();
}

void Main_window::load_second_part_of_settings()
{
    settings_file.load_settings_file(*this, 2);
}

QString Main_window::get_custom_label_1_text() const
{
    return w.label_Custom[0]->text();
}

QString Main_window::get_custom_label_2_text() const
{
    return w.label_Custom[1]->text();
}

QString Main_window::get_custom_label_3_text() const
{
    return w.label_Custom[2]->text();
}

QString Main_window::get_custom_label_4_text() const
{
    return w.label_Custom[3]->text();
}

QString Main_window::get_coordinates_channel_1() const
{
    return get_coordinates_of_channel(QStringLiteral("Channel 1"));
}

QString Main_window::get_coordinates_channel_2() const
{
    return get_coordinates_of_channel(QStringLiteral("Channel 2"));
}

QString Main_window::get_coordinates_channel_3() const
{
    return get_coordinates_of_channel(QStringLiteral("Channel 3"));
}

QString Main_window::get_coordinates_channel_4() const
{
    return get_coordinates_of_channel(QStringLiteral("Channel 4"));
}

QString Main_window::get_coordinates_of_channel(const QString &name) const
{
    const QByteArray wanted = name.toUtf8();
    for (const Grid_cell &cell : cells) {
        if (profile.logs_coordinate_lookup)
            write_log(cell.name.toUtf8() + "       " + wanted);
        if (cell.name.toUtf8() == wanted)
            return QStringLiteral("%1 %2").arg(cell.row).arg(cell.column);
    }
    return {};
}

QString Main_window::get_custom_mouse_movement_command(int n)
{
    if (n < 1 || n > 4)
        return {};
    // From the setting's label, as its label line is: the file agrees with
    // itself, and keeps the name also while a read has the names removed.
    const QByteArray label = custom_labels.at(n - 1)->text().toUtf8();
    // Nothing reported for the setting, or too little to hold X and Y.
    if (label.size() < 4)
        return {};
    QByteArray name = label.mid(8);
    name.replace(' ', QByteArray());
    return QString::fromUtf8(
        command_text::custom_movement_file_command(n, label.left(3), label.mid(4, 3), name));
}

QList<Grid_cell> Main_window::coordinates_from_settings()
{
    const QByteArray content = settings_file.get_content();
    QList<Grid_cell> channel_cells(4);
    for (int n = 4; n >= 1; --n)
        channel_cells[n - 1] = get_coordinates_from_settings(
            "Coordinates channel " + QByteArray::number(n) + ": ", content);
    return channel_cells;
}

bool Main_window::file_layout_agrees(const QByteArray &grid_value)
{
    try {
        return topology::command_places_cells(grid_value, coordinates_from_settings());
    } catch (const std::exception &) {
        // A coordinate that is no number places nothing.
        return false;
    }
}

Grid_cell Main_window::get_coordinates_from_settings(const QByteArray &key, const QByteArray &text)
{
    const QByteArray row = get_word_after_key(key, text);
    const QByteArray column = get_value_after_key(key + row + " ", text);
    return Grid_cell(reply::parse_int(row), reply::parse_int(column));
}

void Main_window::set_mouse_parking_from_settings(const QByteArray &key, const QByteArray &value)
{
    w.lineEdit_MouseParking_x->setText(QString::fromUtf8(get_word_after_key(key, value)));
    // The blanks between x and y are no part of y: kept, they would go out
    // with the next Apply and grow by one in every file written afterwards.
    // A y of blanks alone is no number: the field is left empty, not "0".
    QByteArray y = get_value_after_key("//MP " + w.lineEdit_MouseParking_x->text().toUtf8(), value);
    while (y.startsWith(' '))
        y.remove(0, 1);
    w.lineEdit_MouseParking_y->setText(QString::fromUtf8(y));
}

void Main_window::apply_settings_line(int id, const QByteArray &value)
{
    fill_with_writing_off(write_enabled, send_on_change, [&] {
        switch (id) {
        case 0:
        case 1: {
            const QByteArray channel = get_value_after_key(id == 0 ? "//c" : "//u", value);
            if (channel != "0")
                set_combobox_from_string(id == 0 ? w.comboBox_KM_Control : w.comboBox_USB_Control,
                                         channel);
            break;
        }
        case 2:
            set_display_mode_from_text(value);
            fill_custom_setting_fields(w.comboBox_number_of_setting->currentIndex());
            break;
        case 3:
            set_active_port_from_number(port_limit_argument(get_value_after_key("//D", value)));
            break;
        case 4:
            set_cursor_roll_from_text(value);
            break;
        case 5:
            set_mouse_parking_from_settings("//MP ", value);
            break;
        case 6:
        case 7:
        case 8:
        case 9:
            add_custom_setting_name(value, 15, id - 5);
            break;
        case 10:
        case 11:
        case 12:
        case 13: {
            const int channel = id - 9;
            set_combobox_from_string(
                resolution_comboboxes.at(channel - 1),
                get_value_after_key("//CE " + QByteArray::number(channel) + " ", value));
            break;
        }
        case 14: {
            const QList<Grid_cell> channel_cells = coordinates_from_settings();
            set_layout(channel_cells[0], channel_cells[1], channel_cells[2], channel_cells[3]);
            break;
        }
        case 15:
            set_beep_from_text(value);
            break;
        case 17:
            if (profile.audio)
                set_audio_from_text(value);
            break;
        case 18:
        case 19:
        case 20:
        case 21:
            set_label_text(value, custom_labels.at(id - 18));
            break;
        default:
            break;
        }
    });
}

void Main_window::apply_and_send_settings_line(int id, const QByteArray &value)
{
    // The page takes the layout from the coordinates lines and the switch from
    // the grid value: unless both place the four channels alike, neither is
    // changed, and the load says so as for a value that fails to apply.
    if (id == 14 && !file_layout_agrees(value)) {
        fill_with_writing_off(write_enabled, send_on_change, [] { report_error(apply_error); });
        return;
    }
    apply_settings_line(id, value);
    note_page_change(settings_of_file_line(id));
    if (id >= 0 && id <= profile.last_sent_setting_id) {
        QByteArray command = value;
        writeCommand(command);
    }
}
