#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <fstream>

class Main_window;

// Writes every setting of a main window to a text file, one "key: value"
// line each, and replays such a file to the window and the switch in two
// parts (the second from the window's 2000 ms timer).
class Settings_file
{
public:
    Settings_file() = default;
    ~Settings_file();
    Settings_file(const Settings_file &) = delete;
    Settings_file &operator=(const Settings_file &) = delete;

    void create_settings_file(Main_window &window);
    void load_settings_file(Main_window &window, int part);
    bool is_loaded() const { return loaded; }
    QByteArray get_content() const { return content; }

    // The text after the first occurrence of key up to the line feed (or the
    // end of the text); empty when the key is absent. Not bound to line starts.
    static QByteArray get_value(const QByteArray &key, const QByteArray &text);

    // The lines of a file in the order they are written: the key and the
    // Setting_id a load applies the value with (-1 for the coordinates lines,
    // which the grid's id reads itself). The last two lines are the Quor's.
    struct Line
    {
        const char *key;
        int id;
    };
    static const QList<Line> &lines();
    static QByteArray key_of(int id);
    // Whether the text holds at least one of the keys: else it is no settings file.
    static bool holds_a_key(const QByteArray &text);

private:
    void write_line(const QString &key, const QString &value);
    bool read_file();
    bool write_settings(Main_window &window);
    void read_first_part_of_settings(Main_window &window);
    void read_second_part_of_settings(Main_window &window);
    void create_settings_file_common(Main_window &window);
    void load_settings_file_common(Main_window &window, int part);
    void apply(Main_window &window, int id);

    bool loaded = false;
    QString save_path;
    QString load_path;
    QByteArray content;
    std::ofstream out;
};
