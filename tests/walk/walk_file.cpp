/*
 * Builds the lines of a settings file from a switch state, finds values in such a file again by
 * their key, and judges whether the switch would accept them as commands. The key texts tie this
 * together: file_lines writes them, fields_of_line maps their beginnings to page settings, and
 * switch_takes compares them with colon and trailing blank included. A changed key therefore has
 * to change in all three.
 */
#include "tests/walk/walk_file.h"

#include <QPair>
#include <QRegularExpression>
#include <QSet>

namespace walk {

namespace {

QByteArray padded(int value)
{
    return QByteArray::number(value).rightJustified(3, '0');
}

QByteArray cell_number(int cell)
{
    return QByteArray::number(cell).rightJustified(2, '0');
}

// The command writes FOLLOW as a small f and no channel as x. Channels keep their blanks, so "1 3"
// gives "//a 1 3".
QByteArray audio_command_of(const QByteArray &routing)
{
    if (routing == "0")
        return "//a 0";
    if (routing == "F")
        return "//a f";
    if (routing.isEmpty())
        return "//a x";
    return "//a " + routing;
}

// Channels lose their blanks here: "1 3" gives "13". The text for an empty routing holds no digit
// 1 to 4 and no F, so read_audio_value would tick no box from it.
QByteArray audio_state_of(const QByteArray &routing)
{
    if (routing == "0")
        return "ALL";
    if (routing == "F")
        return "FOLLOW";
    if (routing.isEmpty())
        return "//a x";
    QByteArray digits = routing;
    digits.replace(' ', QByteArray());
    return digits;
}

} // namespace

// Cells 1, 2, 5 and 6 give "//FF01B01FF02B02FF03B05FF04B06". whole_layout accepts a cell in two
// digits alone, so the padding is needed.
QByteArray topology_of(const std::array<int, 4> &cells)
{
    QByteArray command = "//";
    for (int k = 0; k < 4; ++k)
        command += "FF0" + QByteArray::number(k + 1) + "B" + cell_number(cells[k]);
    return command;
}

// A settings file as a window holding that state writes it.
QList<QByteArray> file_lines(const Switch_simulator::State &s, bool quor)
{
    // The positions matter, because make_plan draws line numbers counted from 0: the custom
    // settings stand at 9 to 12, and labels, grid and coordinates at 13 to 21. The two audio lines
    // come last, so the other 24 keep their positions for every model.
    QList<QByteArray> lines{
        "KM Control: //c" + QByteArray::number(s.km_channel),
        "USB Control: //u" + QByteArray::number(s.usb_channel),
        "Limit Ports: //D" + QByteArray::number(s.port_limit),
        QByteArray("Cursor Rolling: ") + (s.cursor_rolling ? "//o1" : "//o0"),
        "Mouse Parking: //MP " + QByteArray::number(s.parking_x) + ' ' + QByteArray::number(s.parking_y)};
    for (int k = 0; k < 4; ++k)
        lines.append("Resolution channel " + QByteArray::number(k + 1) + ": //CE " + QByteArray::number(k + 1)
                     + ' ' + QByteArray::number(s.resolution[k]));
    for (int k = 0; k < 4; ++k)
        lines.append("Custom mouse movement setting " + QByteArray::number(k + 1) + ": //MM C"
                     + QByteArray::number(k + 1) + ' ' + padded(s.custom[k].x) + ' ' + padded(s.custom[k].y)
                     + ' ' + s.custom[k].name);
    for (int k = 0; k < 4; ++k)
        lines.append("Data from mouse movement label " + QByteArray::number(k + 1) + ": " + padded(s.custom[k].x)
                     + ' ' + padded(s.custom[k].y) + ' ' + s.custom[k].name);
    lines.append("Grid settings: " + topology_of(s.cells));
    // Row and column count from 0: cell 10 gives 9 / 4 = 2 and 9 % 4 = 1, written "2 1".
    for (int k = 0; k < 4; ++k)
        lines.append("Coordinates channel " + QByteArray::number(k + 1) + ": "
                     + QByteArray::number((s.cells[k] - 1) / 4) + ' ' + QByteArray::number((s.cells[k] - 1) % 4));
    lines.append(QByteArray("Buzzer: ") + (s.buzzer ? "//B1" : "//B0"));
    lines.append(QByteArray("Mouse Mode: ") + (s.relative_mouse ? "//km" : "//ks"));
    if (quor) {
        lines.append("Audio settings: " + audio_command_of(s.audio));
        lines.append("Audio chacked state: " + audio_state_of(s.audio));
    }
    return lines;
}

// The settings each file line fills on the page, by its key.
Fields fields_of_line(const QByteArray &line)
{
    // Keys match as beginnings and the first hit wins. Without the channel number one entry covers
    // four lines, and "Audio " covers both audio lines. An unknown line gives 0.
    static const QList<QPair<QByteArray, Fields>> keys{
        {"KM Control: ", field_bit(f_km)},
        {"USB Control: ", field_bit(f_usb)},
        {"Limit Ports: ", field_bit(f_ports)},
        {"Cursor Rolling: ", field_bit(f_rolling)},
        {"Mouse Parking: ", field_bit(f_parking)},
        {"Resolution channel ", field_bit(f_resolution)},
        // A name missing from the resolution boxes moves the names after it.
        // A setting the switch refuses keeps its own record, against the label line.
        {"Custom mouse movement setting ", field_bit(f_custom_items) | field_bit(f_resolution) | field_bit(f_custom_labels)},
        {"Data from mouse movement label ", field_bit(f_custom_labels)},
        {"Grid settings: ", field_bit(f_layout)},
        {"Coordinates channel ", field_bit(f_layout)},
        {"Buzzer: ", field_bit(f_buzzer)},
        {"Mouse Mode: ", field_bit(f_mode)},
        {"Audio ", field_bit(f_audio)},
    };
    for (const auto &key : keys)
        if (line.startsWith(key.first))
            return key.second;
    return 0;
}

// The key is found anywhere in the content, not just at a line start, and a carriage return before
// the line feed stays in the value. A key with nothing after it cannot be told from an absent one.
QByteArray file_value(const QByteArray &key, const QByteArray &content)
{
    const qsizetype at = content.indexOf(key);
    if (at < 0)
        return {};
    const QByteArray rest = content.mid(at + key.size());
    const qsizetype end = rest.indexOf('\n');
    return end < 0 ? rest : rest.left(end);
}

bool read_coordinates(const QByteArray &content, const QByteArray &key, int *row, int *column)
{
    // As a switch's value is read: a key or value that is absent reads "0",
    // the row is the first word, the column what follows "row " on the line,
    // each read as leading white space, a sign and digits.
    const auto leading_int = [](const QByteArray &text, int *out) {
        static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+)"));
        const QRegularExpressionMatch m = number.match(QString::fromLatin1(text));
        if (!m.hasMatch())
            return false;
        *out = m.captured(1).toInt();
        return true;
    };
    // With the key "Coordinates channel 2: " and the value "2 1", the row text is cut at the blank
    // to "2"; the second search, for the key followed by "2 ", then finds "1". An absent line ends
    // at row 0, column 0 and true.
    QByteArray row_text = file_value(key, content);
    const qsizetype blank = row_text.indexOf(' ');
    if (blank >= 0)
        row_text.truncate(blank);
    if (row_text.isEmpty())
        row_text = "0";
    QByteArray column_text = file_value(key + row_text + ' ', content);
    if (column_text.isEmpty())
        column_text = "0";
    // No range is checked here. When the column fails, the row has already been written, so the
    // outputs count only after a true result.
    return leading_int(row_text, row) && leading_int(column_text, column);
}

// The pattern refuses signs, blanks and a carriage return, and its limit of four digits keeps
// toInt from overflowing. Leading zeros pass: "007" is 7.
bool number_in(const QByteArray &text, int low, int high)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (!digits.match(QString::fromLatin1(text)).hasMatch())
        return false;
    const int n = text.toInt();
    return n >= low && n <= high;
}

// A grid value with four well-formed pieces, no channel and no cell twice;
// the window sends no other value that holds a piece.
bool whole_layout(const QByteArray &value, std::array<int, 4> *cells)
{
    static const QRegularExpression piece(QStringLiteral("FF0([1-4])B(0[1-9]|1[0-6])"));
    QSet<int> channels;
    QSet<int> places;
    int pieces = 0;
    std::array<int, 4> found{};
    for (const QRegularExpressionMatch &match : piece.globalMatch(QString::fromLatin1(value))) {
        channels.insert(match.captured(1).toInt());
        places.insert(match.captured(2).toInt());
        found[match.captured(1).toInt() - 1] = match.captured(2).toInt();
        ++pieces;
    }
    // A malformed piece such as "FF01B17" is skipped by the pattern but still counted as an "FF0",
    // so the two counts cannot both be 4 by accident. The sets catch repeats: channels 1 and 2
    // both on cell 5 leave three places.
    const bool whole = pieces == 4 && value.count("FF0") == 4 && channels.size() == 4 && places.size() == 4;
    if (whole && cells)
        *cells = found;
    return whole;
}

// Whether the switch takes a file value as it takes the command.
bool switch_takes(const QByteArray &line_key, const QByteArray &value)
{
    if (line_key == "KM Control: ")
        return value.startsWith("//c") && number_in(value.mid(3), 1, 4);
    if (line_key == "USB Control: ")
        return value.startsWith("//u") && number_in(value.mid(3), 1, 4);
    if (line_key == "Limit Ports: ")
        return value.startsWith("//D") && number_in(value.mid(3), 2, 4);
    if (line_key == "Cursor Rolling: ")
        return value == "//o0" || value == "//o1";
    if (line_key == "Mouse Parking: ") {
        const QByteArrayList parts = value.mid(5).split(' ');
        return value.startsWith("//MP ") && parts.size() == 2 && number_in(parts[0], 0, 100)
            && number_in(parts[1], 0, 100);
    }
    if (line_key.startsWith("Resolution channel ")) {
        const QByteArrayList parts = value.mid(5).split(' ');
        return value.startsWith("//CE ") && parts.size() == 2 && number_in(parts[0], 1, 4)
            && number_in(parts[1], 1, 13);
    }
    if (line_key.startsWith("Custom mouse movement setting ")) {
        // "//MM C1 020 007 AB1" splits into the command word, C1, X, Y and the name. Four parts
        // are enough, so the name may be missing; "//MM C1 1" has three and is refused before
        // parts[3] is read.
        const QByteArrayList parts = value.split(' ');
        return value.startsWith("//MM C") && parts.size() >= 4 && number_in(parts[2], 1, 500)
            && number_in(parts[3], 1, 500);
    }
    if (line_key == "Grid settings: ")
        return whole_layout(value);
    if (line_key == "Buzzer: ")
        return value == "//B0" || value == "//B1";
    if (line_key == "Mouse Mode: ")
        return value == "//km" || value == "//ks";
    if (line_key == "Audio settings: ") {
        static const QRegularExpression audio(QStringLiteral("^//a( 0| f| x|( [1-4])+)$"));
        return audio.match(QString::fromLatin1(value)).hasMatch();
    }
    // Labels, coordinates and the second audio line are not judged as commands; they and unknown
    // keys end here.
    return true;
}

} // namespace walk
