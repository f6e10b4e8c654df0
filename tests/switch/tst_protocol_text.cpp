// The widget-free protocol code: reply lookups, the resolution list, the
// command texts, the topology text and the audio routing.

#include "layout/topology.h"
#include "switch/audio_routing.h"
#include "switch/command_text.h"
#include "switch/reply_lookup.h"
#include "switch/resolution_tokens.h"

#include <QTest>

#include <algorithm>
#include <stdexcept>

// Registers the types with Qt's meta-type system, so that the data functions can keep an
// Audio_state or a list of Grid_cell in a table column and QFETCH can read it back.
Q_DECLARE_METATYPE(Grid_cell)
Q_DECLARE_METATYPE(Audio_state)

class Tst_protocol_text : public QObject
{
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void parse_int_data();
    void parse_int();
    void resolution_list_data();
    void resolution_list();
    void resolution_list_needs_its_key();
    void command_bytes();
    void custom_movement_commands_data();
    void custom_movement_commands();
    void cell_numbers_data();
    void cell_numbers();
    void cell_number_without_digits_is_refused();
    void layout_position_after_key_data();
    void layout_position_after_key();
    void neighbours_data();
    void neighbours();
    void topology_command_placing_each_channel_once_data();
    void topology_command_placing_each_channel_once();
    void group_moved_by_one_offset_data();
    void group_moved_by_one_offset();
    void audio_clicks_data();
    void audio_clicks();
    void audio_text_data();
    void audio_text();
    void audio_notice_reads_to_the_end_of_the_text();
};

// Three lookups share each row: the value runs to the line feed, the word stops earlier at a
// blank, and the rest runs to the end of the text. A missing key or an empty value or word gives
// "0", while the rest is then simply what follows the key, which may be nothing.
void Tst_protocol_text::lookups_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("rest");

    QTest::newRow("first occurrence wins") << QByteArray("K: ") << QByteArray("K: 1\nK: 2\n")
                                           << QByteArray("1") << QByteArray("1")
                                           << QByteArray("1\nK: 2\n");
    // The carriage return ends neither the value nor the word, so a caller that compares with
    // "Enabled" has to allow for "Enabled\r".
    QTest::newRow("carriage return stays") << QByteArray("KM Cursor Rolling: ")
                                           << QByteArray("KM Cursor Rolling: Enabled\r\n")
                                           << QByteArray("Enabled\r") << QByteArray("Enabled\r")
                                           << QByteArray("Enabled\r\n");
    QTest::newRow("absent key") << QByteArray("X=") << QByteArray("nothing here")
                                << QByteArray("0") << QByteArray("0") << QByteArray();
    QTest::newRow("nothing after the key") << QByteArray("Buzzer: ") << QByteArray("Buzzer: \nx")
                                           << QByteArray("0") << QByteArray("0")
                                           << QByteArray("\nx");
    QTest::newRow("key anywhere, not only at line starts")
        << QByteArray("**C") << QByteArray("abc**C3 tail\n") << QByteArray("3 tail")
        << QByteArray("3") << QByteArray("3 tail\n");
    // With "X=50 Y=60" the value is "50 Y=60" and the word "50", so a field in the middle of a
    // line has to be read as a word.
    QTest::newRow("parking word and value") << QByteArray("X=")
                                            << QByteArray("location: X=50 Y=60\n")
                                            << QByteArray("50 Y=60") << QByteArray("50")
                                            << QByteArray("50 Y=60\n");
    QTest::newRow("value runs to the end without line feed")
        << QByteArray("//FF") << QByteArray("//FF01B05") << QByteArray("01B05")
        << QByteArray("01B05") << QByteArray("01B05");
    // The blank directly after "Y=" ends the word before it has a character, which gives "0",
    // while the value keeps the blank and reads " 7".
    QTest::newRow("word empty before a blank") << QByteArray("Y=") << QByteArray("Y= 7\n")
                                               << QByteArray(" 7") << QByteArray("0")
                                               << QByteArray(" 7\n");
}

void Tst_protocol_text::lookups()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, rest);
    QCOMPARE(reply::value_after_key(key, text), value);
    QCOMPARE(reply::word_after_key(key, text), word);
    QCOMPARE(reply::text_after_key(key, text), rest);
}

// Leading blanks and a sign are accepted and reading stops at the first character that is no
// digit, so " 3\r" gives 3 and "12ab" gives 12. The value column is ignored in rows that must
// fail.
void Tst_protocol_text::parse_int_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("fails");
    QTest::newRow("blank, digit, carriage return") << QByteArray(" 3\r") << 3 << false;
    QTest::newRow("trailing text ignored") << QByteArray("12ab") << 12 << false;
    QTest::newRow("sign") << QByteArray("-4") << -4 << false;
    QTest::newRow("no digits") << QByteArray("abc") << 0 << true;
    QTest::newRow("empty") << QByteArray() << 0 << true;
    // 99999999999 is greater than 2147483647, the largest 32-bit int, and must be refused instead
    // of being cut down to some other number.
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << 0 << true;
}

void Tst_protocol_text::parse_int()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QFETCH(bool, fails);
    if (fails) {
        try {
            reply::parse_int(text);
            QFAIL("parsed a text that holds no 32-bit number");
        } catch (const std::exception &error) {
            // The text "stoi" is expected for the missing digits, the empty text and the number
            // out of range alike, so a caller can't tell these cases apart by the message.
            QCOMPARE(QByteArray(error.what()), QByteArray("stoi"));
        }
    } else {
        QCOMPARE(reply::parse_int(text), value);
    }
}

// Indexes are those of the resolution combo boxes: a digit n becomes n - 1, and "C" followed by n
// becomes n + 8. So "2 4 C1 C3" gives 1, 3, 9 and 11.
void Tst_protocol_text::resolution_list_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("digits and custom names")
        << QByteArray("Channels resolution: 2 4 C1 C3\n") << QList<int>{1, 3, 9, 11};
    // After the first blank is dropped, the 12 characters taken are "1 2 3 4", the line feed,
    // "C1", a tab and "1". The "C1" of the next line is inside them, and the limit of four tokens
    // keeps it out.
    QTest::newRow("window reaches into the next line, four tokens only")
        << QByteArray("Channels resolution: 1 2 3 4\nC1\t100 100 A\n") << QList<int>{0, 1, 2, 3};
    // The character after the key is dropped whatever it is. Here that is the "5", so the three
    // tokens 6, 7 and 8 remain and give 5, 6 and 7.
    QTest::newRow("first character dropped without a blank")
        << QByteArray("Channels resolution:5 6 7 8\n") << QList<int>{5, 6, 7};
    // "12" counts as one token and its first digit decides: 1 gives index 0, then 3 gives index 2.
    QTest::newRow("two digits together are one token")
        << QByteArray("Channels resolution: 12 3\n") << QList<int>{0, 2};
    // A "C" without a digit after it falls back to index 0, also at the end of the text in the row
    // below. A plain "0" gives -1, which is the index of no item.
    QTest::newRow("C followed by no digit") << QByteArray("Channels resolution: Cx 0")
                                            << QList<int>{0, -1};
    QTest::newRow("C at the very end") << QByteArray("Channels resolution: 1 C")
                                       << QList<int>{0, 0};
}

void Tst_protocol_text::resolution_list()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, indexes);
    const QByteArray list = resolution_tokens::list_from_initial_reply(reply);
    QVERIFY(list.size() <= 12);
    QCOMPARE(resolution_tokens::indexes_from_list(list), indexes);
}

// Two ways to fail alike: the key is absent, or the text ends with the key, so that there is no
// character after it to drop.
void Tst_protocol_text::resolution_list_needs_its_key()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             resolution_tokens::list_from_initial_reply("KM Port Limit: 4\n"));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             resolution_tokens::list_from_initial_reply("Channels resolution:"));
}

// Both conversions end the command with a carriage return. command_to_bytes also appends it to the
// caller's own text, as the second comparison shows, so converting the same variable twice would
// add a second one. An empty command still becomes a lone carriage return.
void Tst_protocol_text::command_bytes()
{
    QByteArray command("//R");
    QCOMPARE(command_text::command_to_bytes(command), QByteArray("//R\r"));
    QCOMPARE(command, QByteArray("//R\r"));
    QByteArray empty;
    QCOMPARE(command_text::command_to_bytes(empty), QByteArray("\r"));
    QString unicode = QStringLiteral("//MP \u00e9");
    QCOMPARE(command_text::qstring_command_to_bytes(unicode), QByteArray("//MP \xc3\xa9\r"));
    // The length of 3 is given explicitly because the text begins with a zero byte, at which a
    // plain C string would end. That byte has to appear as "00".
    QCOMPARE(command_text::string_to_hex(QByteArray("\x00\xff/", 3)), QByteArray("00ff2f"));
}

void Tst_protocol_text::custom_movement_commands_data()
{
    QTest::addColumn<bool>("file_form");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("submit") << false << QByteArray("FAST") << QByteArray("//MM C1 100 250 FAST ");
    // "//MM C1 100 250 " takes 16 bytes and 83 letters fill it up to 99. The blank that normally
    // follows the name is lost in the cut.
    QTest::newRow("submit cut to 99 bytes")
        << false << QByteArray(120, 'N') << ("//MM C1 100 250 " + QByteArray(83, 'N'));
    // 83 bytes are left for the name and its blank: 41 two-byte letters.
    QTest::newRow("submit cut before a character")
        << false << QString(50, QChar(0xC9)).toUtf8() << ("//MM C1 100 250 " + QString(41, QChar(0xC9)).toUtf8());
    QTest::newRow("file form") << true << QByteArray("FAST") << QByteArray("//MM C1 100 250 FAST");
    // The file form has no blank after the name, so the one at the end here is the blank that
    // separates the name from the Y value.
    QTest::newRow("file form of an empty name keeps one blank")
        << true << QByteArray() << QByteArray("//MM C1 100 250 ");
    // The same 16 bytes in front leave 49 - 16 = 33 for the name.
    QTest::newRow("file form cut to 49 bytes")
        << true << QByteArray(60, 'N') << ("//MM C1 100 250 " + QByteArray(33, 'N'));
    // 33 bytes are left for the name: 16 two-byte letters, not half of a 17th.
    QTest::newRow("file form cut before a character")
        << true << QString(18, QChar(0xC9)).toUtf8() << ("//MM C1 100 250 " + QString(16, QChar(0xC9)).toUtf8());
}

void Tst_protocol_text::custom_movement_commands()
{
    QFETCH(bool, file_form);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, command);
    // The setting number goes in as an int for the file form and as text for the submit form; both
    // must come out as "C1".
    const QByteArray built = file_form
        ? command_text::custom_movement_file_command(1, "100", "250", name)
        : command_text::custom_movement_submit_command("1", "100", "250", name);
    QCOMPARE(built, command);
}

// Cells are numbered row by row from 1 with four columns, so the number is row * 4 + column + 1,
// written with two digits: row 2, column 1 gives "10".
void Tst_protocol_text::cell_numbers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("position");
    QTest::newRow("01") << 0 << 0 << QStringLiteral("01");
    QTest::newRow("04") << 0 << 3 << QStringLiteral("04");
    QTest::newRow("05") << 1 << 0 << QStringLiteral("05");
    // The last numbers with a leading "0" and the first without.
    QTest::newRow("08") << 1 << 3 << QStringLiteral("08");
    QTest::newRow("09") << 2 << 0 << QStringLiteral("09");
    QTest::newRow("10") << 2 << 1 << QStringLiteral("10");
    QTest::newRow("16") << 3 << 3 << QStringLiteral("16");
}

// Checks the conversion in both directions, because a layout is written from cells and read back
// into them, and then the piece of a topology command made from the number, such as "FF03B10" for
// channel 3 on cell 10.
void Tst_protocol_text::cell_numbers()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, position);
    QCOMPARE(topology::cell_to_position(Grid_cell(row, column)), position);
    const Grid_cell cell = topology::position_to_cell(position.toLatin1());
    QCOMPARE(cell.row, row);
    QCOMPARE(cell.column, column);
    QCOMPARE(topology::cell_topology_code(u'3', position), QStringLiteral("FF03B") + position);
}

void Tst_protocol_text::cell_number_without_digits_is_refused()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, topology::position_to_cell(""));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, topology::position_to_cell("xx"));
    // Off the grid, but a number: the editor decides what to do with it.
    QVERIFY(!topology::position_to_cell("17").inside_grid());
    QVERIFY(!topology::position_to_cell("00").inside_grid());
}

// The position is the two characters after the key. An empty position in a row stands for a lookup
// that must throw.
void Tst_protocol_text::layout_position_after_key_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("position");
    QTest::newRow("found") << QByteArray("FF01B05FF02B06\n") << QByteArray("05");
    QTest::newRow("first occurrence") << QByteArray("01B07 01B09") << QByteArray("07");
    QTest::newRow("absent") << QByteArray("FF02B06\n") << QByteArray();
    // The first "01B" decides even though it is unusable: one character stands between it and the
    // line end. The complete "01B06" on the next line isn't tried.
    QTest::newRow("one character before the line end") << QByteArray("01B5\n01B06")
                                                       << QByteArray();
}

void Tst_protocol_text::layout_position_after_key()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, position);
    if (position.isEmpty())
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, topology::position_after_key("01B", reply));
    else
        QCOMPARE(topology::position_after_key("01B", reply), position);
}

// The sum counts each shared edge twice, once from either side. A row of four has 3 edges and
// gives 6, a 2x2 block has 4 and gives 8. Four cells in separate groups have 2 edges at most, so a
// sum of 6 or more means that they hang together.
void Tst_protocol_text::neighbours_data()
{
    QTest::addColumn<QList<Grid_cell>>("cells");
    QTest::addColumn<int>("sum");
    QTest::newRow("one row") << QList<Grid_cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}} << 6;
    QTest::newRow("one column") << QList<Grid_cell>{{0, 2}, {1, 2}, {2, 2}, {3, 2}} << 6;
    QTest::newRow("bend") << QList<Grid_cell>{{1, 0}, {1, 1}, {2, 1}, {3, 1}} << 6;
    QTest::newRow("2x2 block") << QList<Grid_cell>{{1, 1}, {1, 2}, {2, 1}, {2, 2}} << 8;
    QTest::newRow("two separate pairs") << QList<Grid_cell>{{0, 0}, {0, 1}, {3, 2}, {3, 3}} << 4;
    QTest::newRow("three and one apart") << QList<Grid_cell>{{0, 0}, {0, 1}, {0, 2}, {3, 3}} << 4;
    QTest::newRow("corners only") << QList<Grid_cell>{{0, 0}, {1, 1}, {2, 2}, {3, 3}} << 0;
}

void Tst_protocol_text::neighbours()
{
    QFETCH(QList<Grid_cell>, cells);
    QFETCH(int, sum);
    int total = 0;
    for (const Grid_cell &cell : cells)
        total += topology::count_neighbours(cell, cells);
    QCOMPARE(total, sum);
}

namespace {

// Channels are given by their numbers from 1, while the array counts from 0: {2, 4} sets elements
// 1 and 3.
Audio_state audio(bool all, bool follow, std::initializer_list<int> channels = {})
{
    Audio_state state;
    state.all = all;
    state.follow = follow;
    for (int channel : channels)
        state.channel[channel - 1] = true;
    return state;
}

} // namespace

// A good command is "//" and exactly four pieces such as "FF01B05", channel 1 on cell 05. Channels
// 1 to 4 must each occur once, on four different cells from 01 to 16; the order of the pieces is
// free.
void Tst_protocol_text::topology_command_placing_each_channel_once_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("places_each_once");
    QTest::newRow("default row") << QByteArray("//FF01B01FF02B02FF03B03FF04B04") << true;
    QTest::newRow("a 2x2 block at the bottom right") << QByteArray("//FF01B11FF02B12FF03B15FF04B16") << true;
    QTest::newRow("pieces in another order") << QByteArray("//FF02B02FF01B01FF04B04FF03B03") << true;
    // What the drag fault wrote: channel 1 twice, channel 3 missing.
    QTest::newRow("a channel twice") << QByteArray("//FF01B01FF01B02FF02B03FF04B04") << false;
    QTest::newRow("a channel missing") << QByteArray("//FF01B01FF02B02FF03B03") << false;
    // Each channel occurs once here, so counting channels isn't enough: 1 and 2 both claim cell
    // 05.
    QTest::newRow("two channels on one cell") << QByteArray("//FF01B05FF02B05FF03B07FF04B08") << false;
    QTest::newRow("a fifth piece") << QByteArray("//FF01B01FF02B02FF03B03FF04B04FF01B05") << false;
    // Four good pieces do not make a broken fifth one right.
    QTest::newRow("a malformed fifth piece") << QByteArray("//FF01B01FF02B02FF03B03FF04B04FF05B05") << false;
    QTest::newRow("a fifth piece cut short") << QByteArray("//FF01B01FF02B02FF03B03FF04B04FF0") << false;
    QTest::newRow("cell 00") << QByteArray("//FF01B00FF02B02FF03B03FF04B04") << false;
    QTest::newRow("cell 17") << QByteArray("//FF01B17FF02B02FF03B03FF04B04") << false;
    QTest::newRow("channel 5") << QByteArray("//FF05B01FF02B02FF03B03FF04B04") << false;
    QTest::newRow("a piece cut short") << QByteArray("//FF01B01FF02B02FF03B03FF04B0") << false;
    QTest::newRow("no piece") << QByteArray("//") << false;
}

void Tst_protocol_text::topology_command_placing_each_channel_once()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, places_each_once);
    QCOMPARE(topology::command_places_each_channel_once(command), places_each_once);
}

// Channels that stayed in place don't count; those that moved must have moved by the same rows and
// columns. In "pair moved down" channels 3 and 4 both move by one row and no column, which keeps
// the shape.
void Tst_protocol_text::group_moved_by_one_offset_data()
{
    QTest::addColumn<QByteArray>("before"); // "row,column" of channels 1 to 4
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("kept_shape");
    QTest::newRow("nothing moved") << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("0,0 0,1 0,2 0,3") << true;
    QTest::newRow("one cell moved") << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("0,0 2,3 0,2 0,3") << true;
    QTest::newRow("pair moved down") << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("0,0 0,1 1,2 1,3") << true;
    // Channel 1 lands on the cell that channel 2 leaves. Cells therefore have to be paired by
    // channel and not by place, or channel 2 would seem to have stayed.
    QTest::newRow("pair shifted by one onto its own cell") << QByteArray("1,0 1,1 0,2 0,3") << QByteArray("1,1 1,2 0,2 0,3") << true;
    QTest::newRow("two pairs moved by different offsets") << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("1,0 1,1 2,2 2,3") << false;
    QTest::newRow("all four moved alike") << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("3,0 3,1 3,2 3,3") << true;
    // Qt's wrap of a row pair at the right edge.
    QTest::newRow("second cell wrapped into the next row")
        << QByteArray("0,0 0,1 0,2 0,3") << QByteArray("0,0 0,1 1,3 2,0") << false;
    // Channel 4 has no earlier cell, so there is no offset to compare and the answer is false.
    QTest::newRow("a channel that was not there before")
        << QByteArray("0,0 0,1 0,2") << QByteArray("0,0 0,1 0,2 0,3") << false;
    // Channel 1 moves by 2 rows and 3 columns, channel 2 by 2 rows and 2 columns: one column of
    // difference is enough to refuse.
    QTest::newRow("column pair moved apart")
        << QByteArray("0,0 1,0 0,1 0,2") << QByteArray("2,3 3,2 0,1 0,2") << false;
}

void Tst_protocol_text::group_moved_by_one_offset()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, kept_shape);
    // Turns "0,0 0,1" into cells and names them by their place in the text, so the first is
    // "Channel 1". That name ties a cell in one list to its partner in the other, and it stays
    // with the cell when the list is reversed below.
    const auto cells = [](const QByteArray &text) {
        QList<Grid_cell> result;
        const QList<QByteArray> places = text.split(' ');
        for (int i = 0; i < places.size(); ++i) {
            const QList<QByteArray> parts = places.at(i).split(',');
            result.append(Grid_cell(parts.at(0).toInt(), parts.at(1).toInt(),
                                    QStringLiteral("Channel %1").arg(i + 1), QBrush()));
        }
        return result;
    };
    QCOMPARE(topology::moved_by_one_offset(cells(before), cells(after)), kept_shape);
    // The order of the cells does not matter.
    QList<Grid_cell> reversed = cells(after);
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(topology::moved_by_one_offset(cells(before), reversed), kept_shape);
}

// The state goes in as Qt left it after the click, with the clicked box already toggled;
// after_click then clears the boxes that can't stay with it. The command and the saved text differ
// in form, "//a 2 4" against "24", except that no routing is "//a x" in both.
void Tst_protocol_text::audio_clicks_data()
{
    QTest::addColumn<Audio_state>("toggled"); // as Qt left it after the click
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("checked_state");
    using B = audio_routing::Box;
    QTest::newRow("nothing ticked") << audio(false, false) << int(B::channel_1) << "//a x"
                                    << "//a x";
    QTest::newRow("channels 2 and 4") << audio(false, false, {2, 4}) << int(B::channel_4)
                                      << "//a 2 4" << "24";
    // Ticking a channel takes ALL away, while ticking FOLLOW or ALL in the rows below takes the
    // channels away.
    QTest::newRow("channel 1 while ALL ticked") << audio(true, false, {1}) << int(B::channel_1)
                                                << "//a 1" << "1";
    QTest::newRow("FOLLOW while channels 1 and 3") << audio(false, true, {1, 3}) << int(B::follow)
                                                   << "//a f" << "FOLLOW";
    QTest::newRow("ALL ticked clears the rest") << audio(true, true, {2}) << int(B::all) << "//a 0"
                                                << "ALL";
    QTest::newRow("ALL unticked") << audio(false, false) << int(B::all) << "//a x" << "//a x";
}

void Tst_protocol_text::audio_clicks()
{
    QFETCH(Audio_state, toggled);
    QFETCH(int, box);
    QFETCH(QString, command);
    QFETCH(QString, checked_state);
    const Audio_state state = audio_routing::after_click(toggled, audio_routing::Box(box));
    QCOMPARE(audio_routing::audio_command(state), command);
    QCOMPARE(audio_routing::checked_state(state), checked_state);
}

// The ticked column is what from_text returns: whether the text left a box ticked. Letters other
// than those of "ALL" and "F" are skipped, so "xyz" and the saved "//a x" both end with no
// routing.
void Tst_protocol_text::audio_text_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("command");
    QTest::newRow("0") << QByteArray("0") << true << "//a 0";
    QTest::newRow("ALL") << QByteArray("ALL") << true << "//a 0";
    QTest::newRow("F") << QByteArray("F") << true << "//a f";
    QTest::newRow("1F") << QByteArray("1F") << true << "//a f";
    QTest::newRow("1 3") << QByteArray("1 3") << true << "//a 1 3";
    // The "F" clears the 1 read before it, and the 2 after it is added to FOLLOW. The command
    // still names FOLLOW alone, since that goes before channels.
    QTest::newRow("1, F, 2: follow and channel 2") << QByteArray("1F2") << true << "//a f";
    QTest::newRow("letters only") << QByteArray("xyz") << false << "//a x";
    QTest::newRow("file state of no routing") << QByteArray("//a x") << false << "//a x";
}

void Tst_protocol_text::audio_text()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ticked);
    QFETCH(QString, command);
    // Starting with channel 4 ticked shows that the text replaces the old routing: if it were
    // added to it, "1 3" would come out as "//a 1 3 4".
    Audio_state state = audio(false, false, {4});
    QCOMPARE(audio_routing::from_text(value, state), ticked);
    QCOMPARE(audio_routing::audio_command(state), command);
    if (value == "1F2")
        QCOMPARE(state, audio(false, true, {2}));

    // Blanks alone change nothing.
    Audio_state kept = audio(false, false, {4});
    QVERIFY(!audio_routing::from_text("   ", kept));
    QCOMPARE(kept, audio(false, false, {4}));
}

// Everything after the key is read as routing, across line ends. In the first text the 2 comes
// from the notice and the 4 from "Port 4 ready", so both channels are ticked.
void Tst_protocol_text::audio_notice_reads_to_the_end_of_the_text()
{
    Audio_state state;
    QVERIFY(audio_routing::from_notice("**A 2\nPort 4 ready\n", state));
    QCOMPARE(state, audio(false, false, {2, 4}));
    QVERIFY(audio_routing::from_notice("hello **A 0\n", state));
    QCOMPARE(state, audio(true, false));
    // "**A " followed only by other letters: "**A" and "//A" are tried in turn.
    QVERIFY(!audio_routing::from_notice("**A xyz", state));
    QCOMPARE(state, audio(false, false));
    QVERIFY(!audio_routing::from_notice("no routing here", state));
}

QTEST_APPLESS_MAIN(Tst_protocol_text)
#include "tst_protocol_text.moc"
