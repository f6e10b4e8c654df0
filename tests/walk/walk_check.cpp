/*
 * Turns the settings a window shows and those the simulated switch holds into two arrays of text
 * with the same index, so that a mismatch is a plain string difference. window_snapshot and
 * switch_snapshot must therefore word a setting in exactly the same way. What the audio boxes show
 * depends on how the received text was cut, so audio_outcomes replays the writes for each possible
 * cut and collects the results. The rule table names the differences that are let pass, and
 * crlf_reading tells whether a value is what a kept carriage return would give.
 */
#include "tests/walk/walk_check.h"

#include "app/main_window.h"
#include "tests/support/find_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include <cstdio>

namespace walk {

namespace {

QString padded(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString on_off(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QComboBox *resolution_box(const Main_window &window, int k)
{
    const QByteArray name = "comboBox_mouse_movement_resolution_setting_" + QByteArray::number(k + 1);
    return find_widget<QComboBox>(&window, name.constData());
}

// Channel k on cell n, as the Layout page draws it.
QString cell_text(int channel, int cell)
{
    return QStringLiteral("Channel %1@%2").arg(channel).arg(cell, 2, 10, QLatin1Char('0'));
}

QString colour_name(const QBrush &brush)
{
    // QBrush equality takes in the style as well as the colour, so a yellow brush with a pattern,
    // or a cell with no brush set, falls through to "other".
    if (brush == QBrush(Qt::yellow, Qt::SolidPattern))
        return QStringLiteral("yellow");
    if (brush == QBrush(Qt::green, Qt::SolidPattern))
        return QStringLiteral("green");
    if (brush == QBrush(Qt::blue, Qt::SolidPattern))
        return QStringLiteral("blue");
    if (brush == QBrush(Qt::red, Qt::SolidPattern))
        return QStringLiteral("red");
    if (brush == QBrush(Qt::gray, Qt::SolidPattern))
        return QStringLiteral("gray");
    return QStringLiteral("other");
}

bool has_key(const QByteArray &text, const char *key)
{
    return text.contains(key);
}

// Reads from the first occurrence of key to the line feed, or to the end of the text when none
// follows. A carriage return stays: "**M2\r\n" gives "2\r". An absent key and an empty value both
// give an empty result.
QByteArray value_after(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    QByteArray value = text.mid(at + key.size());
    const qsizetype end = value.indexOf('\n');
    return end < 0 ? value : value.left(end);
}

// Unlike value_after this does not stop at the line end, so whatever follows in the same chunk is
// part of the result.
QByteArray text_after(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    return at < 0 ? QByteArray() : text.mid(at + key.size());
}

// One received text as the Quor window takes it: "**M" first, then the audio notice.
void read_chunk(const QByteArray &chunk, Audio_boxes &boxes)
{
    const QByteArray both = value_after("**M", chunk);
    if (!both.isEmpty() && both != "0")
        read_audio_value(both, boxes);
    // A "**A" value replaces what "**M" just set, since read_audio_value clears the boxes before
    // it ticks. The chunk "**A 1\n**M2\n" first ticks ch2; the notice is then read as "1\n**M2\n"
    // and ends at ch1 and ch2.
    read_audio_notice(chunk, boxes);
}

} // namespace

QString field_name(Field field)
{
    // Indexed by Field, so the names must stay in the order of the enumerators; field_count has no
    // name here.
    static const char *names[] = {"hotkey",        "KM Control",   "USB Control",  "mouse parking",
                                  "active ports",  "cursor rolling", "mouse mode", "resolutions",
                                  "custom labels", "custom names", "beep",         "layout",
                                  "layout colours", "audio"};
    return QLatin1String(names[field]);
}

// Finds each widget by its object name. Combo box positions count from 0 and are shifted to the
// switch's numbering, so the first port entry gives "2". A box with no selection has index -1 and
// yields a text that no valid switch state gives.
Snapshot window_snapshot(const Main_window &window, bool quor)
{
    Snapshot s;
    const auto combo = [&window](const char *name) { return find_widget<QComboBox>(&window, name); };
    s[f_hotkey] = find_widget<QLabel>(&window, "label_Current_Hotkey_Trigger_Data")->text();
    s[f_km] = QString::number(combo("comboBox_KM_Control")->currentIndex() + 1);
    s[f_usb] = QString::number(combo("comboBox_USB_Control")->currentIndex() + 1);
    s[f_parking] = find_widget<QLineEdit>(&window, "lineEdit_MouseParking_x")->text() + u'|'
        + find_widget<QLineEdit>(&window, "lineEdit_MouseParking_y")->text();
    const int ports = combo("comboBox_Select_active_port")->currentIndex();
    s[f_ports] = QString::number(ports + 2);
    const int rolling = combo("comboBox_Enable_or_Disable_Cursor_Roll")->currentIndex();
    // Without the test for a negative index, a box with no selection would pass for rolling off,
    // and in the same way for absolute mode below.
    s[f_rolling] = rolling < 0 ? QStringLiteral("none") : on_off(rolling == 1);
    const int mode = combo("comboBox_Select_Display_Mode")->currentIndex();
    s[f_mode] = mode < 0 ? QStringLiteral("none") : mode == 1 ? QStringLiteral("relative") : QStringLiteral("absolute");
    QStringList resolutions;
    QStringList items;
    for (int k = 0; k < 4; ++k) {
        QComboBox *box = resolution_box(window, k);
        resolutions.append(QString::number(box->currentIndex() + 1));
        QStringList names;
        // The entries from index 9 on are the custom names. The count goes into the text as well,
        // so an extra or missing entry shows.
        for (int i = 9; i < box->count(); ++i)
            names.append(box->itemText(i));
        items.append(QStringLiteral("%1 items, custom [%2]").arg(box->count()).arg(names.join(u',')));
    }
    s[f_resolution] = resolutions.join(u' ');
    s[f_custom_items] = items.join(QStringLiteral("; "));
    QStringList labels;
    for (int k = 1; k <= 4; ++k)
        labels.append(find_widget<QLabel>(&window, QByteArray("label_Custom_" + QByteArray::number(k)).constData())->text());
    s[f_custom_labels] = labels.join(u'|');
    const bool on_enabled = find_widget<QPushButton>(&window, "pushButton_ON_Beep")->isEnabled();
    const bool off_enabled = find_widget<QPushButton>(&window, "pushButton_OFF_Beep")->isEnabled();
    // The enabled button is the one that changes the state, so a disabled ON button means the beep
    // is on. Two buttons in the same state fit neither reading and give a text that matches no
    // switch value.
    s[f_buzzer] = on_enabled != off_enabled ? on_off(!on_enabled) : QStringLiteral("both buttons alike");

    auto *table = find_widget<QTableWidget>(&window, "tableWidget");
    QStringList cells;
    QStringList colours;
    QStringList expected_colours;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item)
                continue;
            // "Channel 3" is nine characters long, so left(9) drops what follows it, such as
            // "INACTIVE" on a second line. The number starts at position 8; text that does not
            // begin with "Channel " gives 0 and is listed in quotes.
            const QString name = item->text().left(9);
            const int channel = name.startsWith(QStringLiteral("Channel ")) ? name.mid(8).toInt() : 0;
            // Cells are numbered from 1 along the rows, four to a row: row 2, column 1 is cell 4 *
            // 2 + 1 + 1 = 10.
            cells.append(channel ? cell_text(channel, 4 * row + column + 1)
                                 : QStringLiteral("\"%1\"@%2").arg(item->text()).arg(4 * row + column + 1));
            colours.append(QStringLiteral("%1 %2").arg(item->text().replace(u'\n', u'/'), colour_name(item->background())));
            // The page grays channels 3 and 4 by its own port setting.
            static const char *own[] = {"", "yellow", "green", "blue", "red"};
            // With two ports (index 0) channels 3 and 4 are beyond the limit of 2. The test for
            // channel >= 3 matters when no port entry is selected: the limit then works out as 1,
            // and channel 2 still keeps its own colour.
            const bool inactive = channel >= 3 && channel > ports + 2;
            expected_colours.append(QStringLiteral("%1 %2").arg(
                inactive ? name + QStringLiteral("/INACTIVE") : name,
                inactive ? QStringLiteral("gray") : QLatin1String(channel ? own[channel] : "")));
        }
    }
    // Sorting takes the table order out of the comparison; switch_snapshot sorts too. The colour
    // lists stay unsorted, because both are built in the same pass and match entry by entry.
    cells.sort();
    s[f_layout] = cells.join(u' ');
    s[f_layout_colours] = colours.join(QStringLiteral(", "));
    // Held against the page's own port setting rather than the switch's.
    s[field_count] = expected_colours.join(QStringLiteral(", "));
    if (quor) {
        Audio_boxes boxes;
        boxes.all = find_widget<QCheckBox>(&window, "checkBox_ALL")->isChecked();
        boxes.follow = find_widget<QCheckBox>(&window, "checkBox_FOLLOW")->isChecked();
        for (int k = 0; k < 4; ++k)
            boxes.channel[k] = find_widget<QCheckBox>(&window, QByteArray("checkBox_ch" + QByteArray::number(k + 1)).constData())->isChecked();
        s[f_audio] = audio_text(boxes);
    }
    return s;
}

// Leaves f_layout_colours and the extra last entry empty, because the colours are compared within
// the window's snapshot and not with the switch. Without the Quor the audio entry is empty on both
// sides and compares equal.
Snapshot switch_snapshot(const Switch_simulator::State &state, bool quor)
{
    Snapshot s;
    s[f_hotkey] = QString::fromUtf8(state.hotkey_trigger);
    s[f_km] = QString::number(state.km_channel);
    s[f_usb] = QString::number(state.usb_channel);
    s[f_parking] = QStringLiteral("%1|%2").arg(state.parking_x).arg(state.parking_y);
    s[f_ports] = QString::number(state.port_limit);
    s[f_rolling] = on_off(state.cursor_rolling);
    s[f_mode] = state.relative_mouse ? QStringLiteral("relative") : QStringLiteral("absolute");
    QStringList resolutions;
    for (int n : state.resolution)
        resolutions.append(QString::number(n));
    s[f_resolution] = resolutions.join(u' ');
    QStringList labels;
    QStringList names;
    for (const auto &custom : state.custom) {
        labels.append(padded(custom.x) + u' ' + padded(custom.y) + u' ' + QString::fromUtf8(custom.name));
        names.append(QString::fromUtf8(custom.name));
    }
    s[f_custom_labels] = labels.join(u'|');
    // Nine fixed entries and the four custom names make 13. The four resolution boxes are expected
    // to offer the same list, so one text is repeated for them.
    const QString items = QStringLiteral("13 items, custom [%1]").arg(names.join(u','));
    s[f_custom_items] = QStringList{items, items, items, items}.join(QStringLiteral("; "));
    s[f_buzzer] = on_off(state.buzzer);
    QStringList cells;
    for (int k = 0; k < 4; ++k)
        cells.append(cell_text(k + 1, state.cells[k]));
    cells.sort();
    s[f_layout] = cells.join(u' ');
    if (quor)
        s[f_audio] = audio_text(audio_from_routing(state.audio));
    return s;
}

// The order is fixed, so equal boxes give equal text and audio_outcomes can tell duplicates by it.
// Channels 1 and 3 give "ch1 ch3".
QString audio_text(const Audio_boxes &boxes)
{
    QStringList ticked;
    if (boxes.all)
        ticked.append(QStringLiteral("ALL"));
    if (boxes.follow)
        ticked.append(QStringLiteral("FOLLOW"));
    for (int k = 0; k < 4; ++k)
        if (boxes.channel[k])
            ticked.append(QStringLiteral("ch%1").arg(k + 1));
    return ticked.isEmpty() ? QStringLiteral("none") : ticked.join(u' ');
}

// Takes the switch's own notation: "0", "F", or channel digits separated by blanks. An empty
// routing splits into one empty entry, which the size test drops, so no box is ticked.
Audio_boxes audio_from_routing(const QByteArray &routing)
{
    Audio_boxes boxes;
    if (routing == "0")
        boxes.all = true;
    else if (routing == "F")
        boxes.follow = true;
    else
        for (const QByteArray &channel : routing.split(' '))
            if (channel.size() == 1 && channel[0] >= '1' && channel[0] <= '4')
                boxes.channel[channel[0] - '1'] = true;
    return boxes;
}

// A false result has two meanings for the boxes: a blank value leaves them untouched, while a
// value with nothing recognisable in it has already cleared them. A notice with an empty routing
// takes the second way, because its text still holds the line end, and so ends with no tick.
bool read_audio_value(const QByteArray &value, Audio_boxes &boxes)
{
    QByteArray text = value;
    text.replace(' ', QByteArray());
    if (text.isEmpty())
        return false;
    boxes = Audio_boxes();
    if (text == "ALL" || text.startsWith('0')) {
        boxes.all = true;
        return true;
    }
    if (text == "FOLLOW" || text.startsWith('F') || text == "1F") {
        boxes.follow = true;
        return true;
    }
    bool ticked = false;
    // Characters are taken in order, and an F drops the channels before it but not those after it:
    // "2F3" ticks ch2, clears it for FOLLOW, then ticks ch3, leaving FOLLOW and ch3. Other
    // characters, line ends included, are passed over.
    for (char c : text) {
        if (c >= '1' && c <= '4') {
            boxes.channel[c - '1'] = true;
            ticked = true;
        } else if (c == 'F') {
            boxes.channel = {};
            boxes.follow = true;
            ticked = true;
        }
    }
    return ticked;
}

// Tries the three keys in turn and stops at the first that ticks a box; a text with none of them
// leaves the boxes alone. "**A 1\n**C3\n" gives ch1 and ch3, because the value runs to the end of
// the text.
void read_audio_notice(const QByteArray &text, Audio_boxes &boxes)
{
    if (read_audio_value(text_after("**A ", text), boxes))
        return;
    if (read_audio_value(text_after("**A", text), boxes))
        return;
    read_audio_value(text_after("//A", text), boxes);
}

// Between n writes there are n - 1 joints, each of which may be a cut, so 2 to the power n - 1
// cases are replayed, each from the boxes as they were before. The work doubles with each further
// write, and n - 1 has to stay below 32 for the shift.
QList<QString> audio_outcomes(const QList<QByteArray> &writes, const Audio_boxes &before)
{
    QList<QString> outcomes;
    if (writes.isEmpty()) {
        outcomes.append(audio_text(before));
        return outcomes;
    }
    const int n = int(writes.size());
    // Bit i set: write i + 1 begins a new chunk.
    for (quint32 cuts = 0; cuts < (quint32(1) << (n - 1)); ++cuts) {
        Audio_boxes boxes = before;
        QByteArray chunk = writes.first();
        for (int i = 1; i < n; ++i) {
            // For three writes, cuts = 2 has just bit 1 set: writes 1 and 2 are read as one chunk
            // and write 3 as another.
            if (cuts & (quint32(1) << (i - 1))) {
                read_chunk(chunk, boxes);
                chunk.clear();
            }
            chunk += writes.at(i);
        }
        read_chunk(chunk, boxes);
        const QString text = audio_text(boxes);
        if (!outcomes.contains(text))
            outcomes.append(text);
    }
    return outcomes;
}

const QList<Rule> &rules()
{
    // Built on the first call and kept for the rest of the run, so the references rule() hands out
    // stay valid. A mask of 0 names no setting by itself.
    static const QList<Rule> table{
        {"crlf_values", true,
         field_bit(f_rolling) | field_bit(f_mode) | field_bit(f_buzzer) | field_bit(f_hotkey)
             | field_bit(f_parking) | field_bit(f_custom_labels) | field_bit(f_custom_items),
         "With CR LF line ends a value at the end of a line keeps its carriage return: "
         "\"Enabled\", \"Relative Mouse Mode\" and \"on\" are then not recognised (cursor rolling Off, "
         "Absolute Mode, beep off), and the hotkey, the parking Y and the custom settings end in a CR."},
        {"answers_incomplete", true, parsed_fields,
         "Serial link: answers that came late (past the 1000 ms after the first text), cut past it, "
         "emptied from the buffer by a layout notice, or not at all are parsed as far as the buffer "
         "holds them; what the parse set may differ from the switch until the next complete read."},
        {"udp_first_datagram", true, parsed_fields,
         "UDP link: the first datagram after the query set is taken as all the answers (answers in "
         "separate datagrams, a notice or a lone answer first): what the parse set may differ until "
         "the next complete read."},
        {"layout_reread_incomplete", true, field_bit(f_layout),
         "A layout re-read after \"Saving horizontal dimension as\" whose answer did not come in "
         "the 1000 ms (serial) or was not the next datagram (UDP), or whose \"//BP\" was dropped "
         "while writing was off, keeps the old layout until the next read."},
        {"writing_off_while_applying", true, 0,
         "While a settings-file value's error box is open writing is off: a \"//BP\" or a query set "
         "that falls in that time is dropped (and the reads it asked for do not come)."},
        {"parking_refused", true, field_bit(f_parking),
         "A parking value the switch refuses (outside 0 to 100, no number) is sent and shown as "
         "typed until the next read."},
        {"layout_not_submitted", true, field_bit(f_layout),
         "A cell moved on the Layout page and not submitted, or refused by the check, differs from "
         "the switch until it is submitted or read again."},
        {"file_line_missing", true, 0,
         "A line missing from a loaded file is applied as an empty value (and sent as a lone carriage "
         "return): the page shows what the empty value gave until the next read."},
        {"file_value_broken", true, 0,
         "A broken value in a loaded file (no number, too short) is sent as it stands and refused by "
         "the switch; the page shows what the value gave until the next read."},
        {"file_labels_apart", true, field_bit(f_custom_labels),
         "A load shows the file's custom labels in its second part, 2000 ms after its first sent the "
         "custom settings: a setting the switch refused, or one a Submit changed in between, shows the "
         "file's label until the next read."},
        {"crossed_on_the_wire", true, field_bit(f_km) | field_bit(f_usb) | field_bit(f_audio),
         "A notice and the user's command for the same setting that crossed on the wire (the switch "
         "sent the notice less than 100 ms before the command reached it): the switch took the command "
         "last, the window the notice. No protocol without answers can order them."},
        {"usb_line_without_colon", true, field_bit(f_usb),
         "A \"Current USB Control \" line without a colon is no notice; only a parse of the answers "
         "reads it."},
        {"audio_text_to_end", true, field_bit(f_audio),
         "The audio routing after \"**A\" is read to the end of the received text: channel digits "
         "and F in later text of the same chunk tick boxes too."},
        {"audio_texts_together", true, field_bit(f_audio),
         "Quor: \"**M\" and \"**A\" read in one text (notices close together, or datagrams that "
         "came while a box held the read slot): the audio boxes take \"**A\" after \"**M\", and "
         "from its first occurrence, whatever order the switch sent them in."},
    };
    return table;
}

const Rule &rule(const char *id)
{
    for (const Rule &r : rules())
        if (qstrcmp(r.id, id) == 0)
            return r;
    // An unknown id ends the program, so renaming a rule means changing each place that asks for
    // it by name.
    std::fprintf(stderr, "walk: no rule %s\n", id);
    std::abort();
}

// For rolling, mode and beep the switch's value is not looked at: the word with the carriage
// return is not recognised and leaves the window at off or absolute, whatever the switch holds.
// The other settings handled here must equal the switch's text once the carriage return is
// accounted for.
bool crlf_reading(Field field, const QString &window, const QString &switch_value)
{
    // Each entry may end in the carriage return the line end left on it.
    const auto strip = [](QString text, QChar separator) {
        QStringList parts = text.split(separator);
        for (QString &part : parts)
            if (part.endsWith(u'\r'))
                part.chop(1);
        return parts.join(separator);
    };
    switch (field) {
    case f_rolling:
        return window == QStringLiteral("off");
    case f_mode:
        return window == QStringLiteral("absolute");
    case f_buzzer:
        return window == QStringLiteral("off");
    case f_hotkey:
        return window == switch_value + u'\r';
    case f_parking:
        return strip(window, u'|') == switch_value;
    case f_custom_labels:
        return strip(window, u'|') == switch_value;
    case f_custom_items: {
        QString stripped = window;
        // Inside the brackets a name ends at a comma or at the closing bracket, so those are the
        // two places where its carriage return can stand.
        stripped.replace(QStringLiteral("\r,"), QStringLiteral(",")).replace(QStringLiteral("\r]"), QStringLiteral("]"));
        return stripped == switch_value;
    }
    default:
        return false;
    }
}

} // namespace walk
