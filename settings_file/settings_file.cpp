/*
 * Writes a window's settings as lines of key and value, and replays a chosen file through the
 * window. Writing pairs the window's values with the rows of lines() by position; loading goes by
 * id, finds the row's key and looks the value up in content. Part 1 picks and checks the file,
 * reads it into content and applies the first ids. Part 2 applies the rest from that same content,
 * without reading the disk again, and does nothing unless part 1 has set loaded.
 */
#include "settings_file/settings_file.h"

#include "app/main_window.h"
#include "app/messages.h"
#include "switch/reply_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QStringList>

#include <iterator>

namespace {

bool is_quor(const Main_window &window)
{
    return window.get_KM_type() == "quor";
}

} // namespace

Settings_file::~Settings_file()
{
    // An exception leaving a destructor would end the program, so a failure to close is swallowed
    // here.
    try {
        if (out.is_open())
            out.close();
    } catch (...) {
    }
}

QByteArray Settings_file::get_value(const QByteArray &key, const QByteArray &text)
{
    return reply::raw_value_after_key(key, text);
}

void Settings_file::write_line(const QString &key, const QString &value)
{
    const QByteArray line = key.toUtf8() + value.toUtf8() + '\n';
    out.write(line.constData(), line.size());
}

bool Settings_file::read_file()
{
    // Cleared first, so that a file that cannot be opened leaves no text of an earlier one behind.
    content.clear();
    // A folder opens as a stream too, and reads as nothing.
    if (!QFileInfo(load_path).isFile())
        return false;
    std::ifstream in(load_path.toUtf8().toStdString());
    if (!in.is_open())
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    content = QByteArray::fromStdString(text);
    // Read as the Windows build's text-mode stream reads a file written there.
    content.replace("\r\n", "\n");
    return true;
}

// The order of the rows is tied to write_settings, which puts its value i under the key of row i:
// a row moved or inserted here needs the same change there. Loading goes by id and does not depend
// on the order. The two audio rows must stay last, because a window that is not a Quor supplies 24
// values and stops before them.
const QList<Settings_file::Line> &Settings_file::lines()
{
    // "chacked" as stored files spell it.
    static const QList<Line> table{{"KM Control: ", 0},
                                   {"USB Control: ", 1},
                                   {"Limit Ports: ", 3},
                                   {"Cursor Rolling: ", 4},
                                   {"Mouse Parking: ", 5},
                                   {"Resolution channel 1: ", 10},
                                   {"Resolution channel 2: ", 11},
                                   {"Resolution channel 3: ", 12},
                                   {"Resolution channel 4: ", 13},
                                   {"Custom mouse movement setting 1: ", 6},
                                   {"Custom mouse movement setting 2: ", 7},
                                   {"Custom mouse movement setting 3: ", 8},
                                   {"Custom mouse movement setting 4: ", 9},
                                   {"Data from mouse movement label 1: ", 18},
                                   {"Data from mouse movement label 2: ", 19},
                                   {"Data from mouse movement label 3: ", 20},
                                   {"Data from mouse movement label 4: ", 21},
                                   {"Grid settings: ", 14},
                                   {"Coordinates channel 1: ", -1},
                                   {"Coordinates channel 2: ", -1},
                                   {"Coordinates channel 3: ", -1},
                                   {"Coordinates channel 4: ", -1},
                                   {"Buzzer: ", 15},
                                   {"Mouse Mode: ", 2},
                                   {"Audio settings: ", 16},
                                   {"Audio chacked state: ", 17}};
    return table;
}

// The first row with the id wins. An id that is not in the table gives an empty key.
QByteArray Settings_file::key_of(int id)
{
    for (const Line &line : lines())
        if (line.id == id)
            return QByteArray(line.key);
    return {};
}

bool Settings_file::holds_a_key(const QByteArray &text)
{
    // Found anywhere, as the reader looks its keys up.
    for (const Line &line : lines())
        if (text.contains(line.key))
            return true;
    return false;
}

bool Settings_file::write_settings(Main_window &window)
{
    // A successful open also resets the error state that a failed write left on the stream.
    // Opening a stream that is still open fails, so it has to be closed again after each write.
    out.open(save_path.toUtf8().toStdString(), std::ios::out | std::ios::trunc);
    if (!out.is_open())
        return false;
    // In line order; the getters are asked in this order too.
    QStringList values{window.get_KM_control_command(),
                       window.get_USB_control_command(),
                       window.get_active_port_command(),
                       window.get_cursor_roll_command(),
                       window.get_mouse_parking_command(),
                       window.get_resolution_command_1(),
                       window.get_resolution_command_2(),
                       window.get_resolution_command_3(),
                       window.get_resolution_command_4(),
                       window.get_custom_mouse_movement_command(1),
                       window.get_custom_mouse_movement_command(2),
                       window.get_custom_mouse_movement_command(3),
                       window.get_custom_mouse_movement_command(4),
                       window.get_custom_label_1_text(),
                       window.get_custom_label_2_text(),
                       window.get_custom_label_3_text(),
                       window.get_custom_label_4_text(),
                       window.get_topology_command(),
                       window.get_coordinates_channel_1(),
                       window.get_coordinates_channel_2(),
                       window.get_coordinates_channel_3(),
                       window.get_coordinates_channel_4(),
                       window.get_beep_command(),
                       window.get_display_mode_command()};
    // The audio lines go in with the rest: a message box's event loop may
    // run a load's part 2 before anything written after it.
    if (is_quor(window))
        values << window.get_audio_command() << window.get_audio_checked_state();
    // Value 0 goes under "KM Control: " and value 23 under "Mouse Mode: "; a Quor's values 24 and
    // 25 take the two audio keys.
    for (int i = 0; i < values.size(); ++i)
        write_line(QString::fromLatin1(lines().at(i).key), values.at(i));
    // A full disk shows only when the buffer reaches it, at the latest on close.
    out.flush();
    // The state is read twice: good() covers the lines and the flush, and fail() after the close
    // adds a failure of the close itself.
    const bool written = out.good();
    out.close();
    return written && !out.fail();
}

void Settings_file::create_settings_file_common(Main_window &window)
{
    if (!save_path.isEmpty())
        save_path.clear();
    save_path = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Settings File"),
                                             QDir::homePath(), QStringLiteral("Text files (*.txt)"));
    // A cancelled dialog returns an empty path: nothing is written and no message is shown.
    if (save_path.isEmpty()) {
        if (out.is_open())
            out.close();
        return;
    }
    if (write_settings(window)) {
        show_message(QStringLiteral("File saved"), QMessageBox::Information);
    } else {
        report_error("The settings file could not be written");
    }
}

void Settings_file::create_settings_file(Main_window &window)
{
    create_settings_file_common(window);
}

// Passes one setting from content to the window. For a file line "KM Control: //c 2", id 0 passes
// "//c 2". A key that the file lacks gives an empty value, and that is passed on as well.
void Settings_file::apply(Main_window &window, int id)
{
    window.apply_and_send_settings_line(id, get_value(key_of(id), content));
}

// No id is in both this list and that of the second part. A new row in lines() also needs its id
// in one of the load lists, or it is written but not replayed.
void Settings_file::read_first_part_of_settings(Main_window &window)
{
    for (const int id : {0, 6, 7, 8, 9, 10, 11, 12, 13})
        apply(window, id);
}

// For id 14 the window reads the coordinates lines itself through get_content, so content must
// still hold the file of part 1 when this runs.
void Settings_file::read_second_part_of_settings(Main_window &window)
{
    for (const int id : {1, 3, 4, 5, 14, 15, 18, 19, 20, 21})
        apply(window, id);
    // Id 2 comes last for either kind of window: here, or for a Quor after its audio lines in
    // load_settings_file.
    if (!is_quor(window)) {
        apply(window, 2);
        load_path.clear();
    }
}

void Settings_file::load_settings_file_common(Main_window &window, int part)
{
    if (part == 1) {
        // Reset before the dialog opens, so that a cancelled or refused load leaves is_loaded()
        // false and a part 2 that still arrives does nothing.
        loaded = false;
        if (!load_path.isEmpty())
            load_path.clear();
        QFileDialog dialog(nullptr, QStringLiteral("Select file"));
        dialog.setNameFilter(QStringLiteral("Text files (*.txt)"));
        if (dialog.exec() != QDialog::Accepted)
            return;
        const QStringList files = dialog.selectedFiles();
        load_path = files.isEmpty() ? QString() : files.first();
        if (load_path.isEmpty())
            return;
        // A file that cannot be read, or one that holds none of the keys,
        // would replay an empty value for every setting; refuse it instead.
        if (!read_file() || !holds_a_key(content)) {
            report_error("The settings file could not be read");
            load_path.clear();
            return;
        }
        read_first_part_of_settings(window);
        // Set only once the first part has been applied; a part 2 called before that returns at
        // its check.
        loaded = true;
    } else if (part == 2) {
        if (!loaded)
            return;
        read_second_part_of_settings(window);
        show_message(QStringLiteral("Settings file applied"), QMessageBox::Information);
    }
}

void Settings_file::load_settings_file(Main_window &window, int part)
{
    load_settings_file_common(window, part);
    // The common part does not tell whether it applied anything, so loaded is tested again before
    // the Quor's own lines are replayed. Id 16 fills no widget, as the window's apply routine has
    // no case for it; id 17 sets the audio boxes.
    if (part == 2 && loaded && is_quor(window)) {
        for (const int id : {16, 17, 2})
            apply(window, id);
        load_path.clear();
        if (out.is_open())
            out.close();
    }
}
