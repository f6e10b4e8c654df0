// End to end over the serial link: the window against the switch simulator
// on a pseudo-terminal.

#include "tests/support/delay_check.h"
#include "tests/support/child_process.h"
#include "tests/support/probe_window.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryFile>
#include <QTextEdit>

#include <cstdio>
#include <ctime>
#include <functional>

#include <unistd.h>

namespace {

// Waits until the commands after the given count are exactly these (with
// time for anything more to arrive).
bool received_after(Window_fixture &f, int before, const QList<QByteArray> &expected,
                    int timeout_ms = 4000)
{
    // The count must be taken before the action under test. Everything received from that index on
    // is compared as a whole, order included, so a command still on its way when the count was
    // read would make the comparison fail.
    if (!f.wait_for_commands(before + int(expected.size()), timeout_ms))
        return false;
    // wait_for_commands returns as soon as enough commands are there. Without this pause a surplus
    // command, such as a setting sent back to the switch, would arrive unnoticed after the
    // comparison.
    QTest::qWait(150);
    const QList<QByteArray> got = f.commands().mid(before);
    if (got != expected) {
        qWarning() << "received" << got << "expected" << expected;
        return false;
    }
    return true;
}

// What the switch names its hotkey trigger from now on.
void set_hotkey_trigger(Switch_simulator &simulator, const QByteArray &trigger)
{
    // Many tests use this as a marker. The label shows "Scroll Lock" after the start, so once it
    // reads "Pause" the window has parsed an answer built after this call, and no fixed waiting
    // time has to be guessed.
    Switch_simulator::State state = simulator.state();
    state.hotkey_trigger = trigger;
    simulator.set_state(state);
}

// The queries in the order the window sends them. The Quor window adds "//QA" at the end, which
// its tests append themselves.
QList<QByteArray> query_set()
{
    return {"//rl", "//??", "//BP"};
}

// Moves a table item the way the table's own internal drop does.
void drag_item(QTableWidget *table, int from_row, int from_column, int to_row, int to_column)
{
    // The press comes first, as in a real drag: the slot is told which cell is picked up. It is
    // called by name through the meta-object, because no mouse event takes place here.
    QMetaObject::invokeMethod(table->window(), "on_tableWidget_cellPressed",
                              Q_ARG(int, from_row), Q_ARG(int, from_column));
    // takeItem hands the item over without deleting it and setItem gives it to the new cell, where
    // an item already present is deleted. A drop onto an occupied cell therefore really loses that
    // channel until the window puts it back.
    QTableWidgetItem *item = table->takeItem(from_row, from_column);
    table->setItem(to_row, to_column, item);
}

// What the program writes to standard output (the file descriptor, as
// printf does) while the action runs.
QByteArray standard_output_of(const std::function<void()> &action)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Text still waiting in the buffer of stdout belongs to the time before the action. Unless it
    // is flushed here, it would be written later and end up in the temporary file.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    action();
    // The action's output has to leave the buffer while the descriptor still points to the file.
    // Flushed after the next line, it would go to the real standard output and be missing from the
    // result.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll();
}

} // namespace

class Tst_serial_session : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nelo_start_fills_the_pages();
    void combo_change_sends_its_command_data();
    void combo_change_sends_its_command();
    void buttons_send_their_commands();
    void factory_reset_data();
    void factory_reset();
    void notices_data();
    void notices();
    void saved_layout_is_read_again();
    void buffer_is_emptied_past_1000_characters_data();
    void buffer_is_emptied_past_1000_characters();
    void answers_after_the_parse_window_are_not_parsed();
    void layout_reply_off_the_grid_is_refused_data();
    void layout_reply_off_the_grid_is_refused();
    void custom_setting_submit_and_refresh();
    void custom_setting_input_checks_data();
    void custom_setting_input_checks();
    void selector_on_a_short_label_keeps_the_program();
    void layout_drag_and_submit();
    void layout_drop_onto_a_channel_is_undone();
    void layout_submit_refuses_apart_displays();
    void port_change_and_off_on();
    void port_change_empties_the_receive_buffer();
    void unplugged_adapter();
    void quor_query_set_ends_with_audio_query();
    void opening_a_serial_link_empties_the_terminal_data();
    void opening_a_serial_link_empties_the_terminal();
    void parse_waits_1000_ms_data();
    void parse_waits_1000_ms();
    void parse_and_layout_re_read_timers();
    void slot_commands_from_the_other_state_data();
    void slot_commands_from_the_other_state();
    void usb_key_with_or_without_colon_data();
    void usb_key_with_or_without_colon();
    void parking_line_of_the_information_answer_data();
    void parking_line_of_the_information_answer();
    void link_confirmation_data();
    void link_confirmation();
    void link_dependent_controls();
    void off_after_an_unanswered_refresh_disconnects();
    void change_sent_while_a_refresh_is_unanswered();
    void notices_after_a_lone_initial_query_follow_the_switch();
    void notices_while_the_answers_are_awaited_follow_the_switch();
    void notices_in_the_parse_window_data();
    void notices_in_the_parse_window();
    void chunks_while_an_error_box_is_open_data();
    void chunks_while_an_error_box_is_open();
    void notices_around_a_failed_parse();
    void changes_in_the_parse_window_data();
    void changes_in_the_parse_window();
    void change_before_the_answers_arrive_data();
    void change_before_the_answers_arrive();
    void refresh_inside_the_parse_window();
    void layout_re_read_after_a_submit();
    void channel_notices_by_text_data();
    void channel_notices_by_text();
    void notice_during_a_layout_re_read_data();
    void notice_during_a_layout_re_read();

private:
    // Empty between tests. Tests that must set up the simulator before the window exists make the
    // fixture themselves instead of calling start().
    std::unique_ptr<Window_fixture> f;
    void start(const QByteArray &model = "Nelo", int ports = 1);
};

void Tst_serial_session::init()
{
    f.reset();
}

// The window goes before the application does.
void Tst_serial_session::cleanup()
{
    f.reset();
}

// Brings a window to the state in which most tests begin: linked, its answers parsed and its pages
// filled. The extra 100 ms let the rest of the start settle, so that a command count read
// afterwards is a steady base for received_after().
void Tst_serial_session::start(const QByteArray &model, int ports)
{
    f = std::make_unique<Window_fixture>();
    f->start(model, ports);
    QVERIFY(f->wait_until_filled());
    QTest::qWait(100);
}

void Tst_serial_session::nelo_start_fills_the_pages()
{
    start();
    // The combo box's slot and the constructor each send the query set, and
    // filling the pages sends nothing.
    QCOMPARE(f->commands(), query_set() + query_set());
    QCOMPARE(f->find<QLabel>("label_Current_Hotkey_Trigger_Data")->text(), QStringLiteral("Scroll Lock"));
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_x")->text(), QStringLiteral("50"));
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_y")->text(), QStringLiteral("50"));
    // The index is the port limit minus 2, as the list begins with two ports: a limit of 4 gives
    // index 2.
    QCOMPARE(f->find<QComboBox>("comboBox_Select_active_port")->currentIndex(), 2);
    QCOMPARE(f->find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll")->currentIndex(), 1);
    QCOMPARE(f->find<QComboBox>("comboBox_Select_Display_Mode")->currentIndex(), 0);
    QCOMPARE(f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_2")->currentText(),
             QStringLiteral("4K"));
    QCOMPARE(f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    // Nine fixed resolutions and the four custom names appended by the parse. A second parse that
    // didn't first remove the old names would leave 17.
    QCOMPARE(f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_1")->count(), 13);
    QCOMPARE(f->find<QLabel>("label_Custom_2")->text(), QStringLiteral("200 200 MEDIUM"));
    QCOMPARE(f->find<QLineEdit>("lineEdit_Mouse_Movement_Name")->text(), QStringLiteral("SLOW"));
    // A beep button is enabled when pressing it would change something. The simulated buzzer is
    // on, so ON is disabled and OFF can be pressed.
    QVERIFY(!f->find<QPushButton>("pushButton_ON_Beep")->isEnabled());
    QVERIFY(f->find<QPushButton>("pushButton_OFF_Beep")->isEnabled());
    QVERIFY(f->find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green"));
    QVERIFY(!f->find<QPushButton>("pushButton_ON_Connection")->isEnabled());
    QVERIFY(f->find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(f->find<QTextEdit>("textEdit_Main_Terminal")->toPlainText().contains("KM Port Limit: 4"));
    auto *table = f->find<QTableWidget>("tableWidget");
    for (int column = 0; column < 4; ++column)
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
}

// Each row picks an index other than the one shown after the start, because a combo box reports no
// change when its current index is set again. Most commands count from 1: index 1 of KM Control is
// "//c2", and index 11 for channel 2 is "//CE 2 12".
void Tst_serial_session::combo_change_sends_its_command_data()
{
    QTest::addColumn<QByteArray>("combo_box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("KM Control") << QByteArray("comboBox_KM_Control") << 1 << QByteArray("//c2");
    QTest::newRow("USB Control") << QByteArray("comboBox_USB_Control") << 3 << QByteArray("//u4");
    QTest::newRow("Relative Mode") << QByteArray("comboBox_Select_Display_Mode") << 1 << QByteArray("//km");
    QTest::newRow("Cursor Rolling Off") << QByteArray("comboBox_Enable_or_Disable_Cursor_Roll") << 0
                                        << QByteArray("//o0");
    QTest::newRow("Ports 1 and 2") << QByteArray("comboBox_Select_active_port") << 0 << QByteArray("//D2");
    // Port commands carry the number of active ports, which is the index plus 2; "//D1" doesn't
    // occur in these rows.
    QTest::newRow("Ports 1, 2, and 3") << QByteArray("comboBox_Select_active_port") << 1
                                       << QByteArray("//D3");
    QTest::newRow("third custom name on channel 2")
        << QByteArray("comboBox_mouse_movement_resolution_setting_2") << 11 << QByteArray("//CE 2 12");
    QTest::newRow("1080p on channel 4") << QByteArray("comboBox_mouse_movement_resolution_setting_4")
                                        << 0 << QByteArray("//CE 4 1");
}

void Tst_serial_session::combo_change_sends_its_command()
{
    QFETCH(QByteArray, combo_box);
    QFETCH(int, index);
    QFETCH(QByteArray, command);
    start();
    const int before = f->simulator.command_count();
    auto *combo = f->find<QComboBox>(combo_box.constData());
    combo->setCurrentIndex(index);
    QVERIFY(received_after(*f, before, {command}));
    // commands() drops the carriage return, so the raw bytes are compared as well: without that
    // ending the switch wouldn't get a complete command.
    QCOMPARE(f->simulator.received().last().bytes, command + '\r');

    auto *table = f->find<QTableWidget>("tableWidget");
    // The port limit also repaints the grid at once, without another answer from the switch. With
    // two ports channels 3 and 4 turn gray and gain an "INACTIVE" line; with three, channel 3
    // keeps its blue and channel 4 alone is inactive.
    if (command == "//D2") {
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Channel 3\nINACTIVE"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Channel 4\nINACTIVE"));
        QCOMPARE(table->item(0, 3)->background(), QBrush(Qt::gray, Qt::SolidPattern));
    } else if (command == "//D3") {
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Channel 3"));
        QCOMPARE(table->item(0, 2)->background(), QBrush(Qt::blue, Qt::SolidPattern));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Channel 4\nINACTIVE"));
    }
}

void Tst_serial_session::buttons_send_their_commands()
{
    start();
    int before = f->simulator.command_count();
    auto *x = f->find<QLineEdit>("lineEdit_MouseParking_x");
    auto *y = f->find<QLineEdit>("lineEdit_MouseParking_y");
    x->setText(QStringLiteral("150"));
    // setText() doesn't emit editingFinished, so the slot that checks the range is called by name.
    // Otherwise the message would never come, whatever the number.
    QMetaObject::invokeMethod(f->window.get(), "on_lineEdit_MouseParking_x_editingFinished");
    QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Mouse Parking Range is between 0-100")});
    y->setText(QStringLiteral("30"));
    f->find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    // Out of range, and sent all the same.
    QVERIFY(received_after(*f, before, {"//MP 150 30"}));

    x->clear();
    QMetaObject::invokeMethod(f->window.get(), "on_lineEdit_MouseParking_x_editingFinished");
    // Still the one message from before: an empty field isn't taken for a number out of range.
    QCOMPARE(f->driver.messages.size(), 1);
    before = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    // Two blanks in a row, since the empty X is put between its separators as it is. The Y value
    // of 30 is left over from the step above.
    QVERIFY(received_after(*f, before, {"//MP  30"}));

    auto *beep_on = f->find<QPushButton>("pushButton_ON_Beep");
    auto *beep_off = f->find<QPushButton>("pushButton_OFF_Beep");
    // The two beep buttons trade places on each click without waiting for the switch. The three
    // clicks follow one another directly, so this also checks that commands sent in quick
    // succession arrive whole and in order.
    before = f->simulator.command_count();
    beep_off->click();
    QVERIFY(beep_on->isEnabled());
    QVERIFY(!beep_off->isEnabled());
    beep_on->click();
    QVERIFY(!beep_on->isEnabled());
    f->find<QPushButton>("pushButton_Soft_Reset")->click();
    QVERIFY(received_after(*f, before, {"//B0", "//B1", "//R"}));
}

void Tst_serial_session::factory_reset_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("confirmed") << "pushButton_OK";
    QTest::newRow("refused") << "pushButton_Cancel";
    QTest::newRow("closed") << "close";
}

// A confirmed reset sends "//F" and, after a pause, a query set; a refused or closed dialog sends
// nothing. The clock is read inside the dialog handler, so the time the dialog stays open isn't
// counted as part of the pause.
void Tst_serial_session::factory_reset()
{
    QFETCH(QString, answer);
    start();
    const int before = f->simulator.command_count();
    qint64 answered_ms = -1;
    if (answer == "close") {
        f->driver.close_next();
    } else {
        // The handler must be in place before the button is clicked, because click() doesn't
        // return until the dialog has been answered.
        f->driver.on_next_dialog([answer, &answered_ms](QWidget *dialog) {
            // The refresh is armed once the dialog has its answer.
            answered_ms = steady_ms();
            Modal_driver::click(dialog, answer);
        });
    }
    f->find<QPushButton>("pushButton_Factory_Reset")->click();
    // Silence can't be waited for, so the test gives a wrongly sent command 300 ms to arrive and
    // then compares the count.
    if (answer != "pushButton_OK") {
        QTest::qWait(300);
        QCOMPARE(f->simulator.command_count(), before);
        return;
    }
    // Besides waiting for "//F" this shows that no query comes in the next 150 ms, so the refresh
    // isn't sent together with the reset.
    QVERIFY(received_after(*f, before, {"//F"}));
    // The serial link waits 2500 ms before reading the switch again.
    QVERIFY(f->wait_for_commands(before + 4, 4000));
    // Index before is "//F" itself, so before + 1 is the first query. The count of before + 4
    // above stands for the reset and the three queries.
    const qint64 query_at = f->simulator.received().at(before + 1).steady_ms;
    QVERIFY_DELAY("factory reset refresh", query_at - answered_ms, 2500);
    QCOMPARE(f->commands().mid(before + 1), query_set());
}

// Indexes are channel numbers minus 1, and both boxes start at 0. A row that expects 0 and 0
// therefore says that the notice was ignored, as with channel 0, a missing value or a letter
// instead of a number.
void Tst_serial_session::notices_data()
{
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<int>("km_index");
    QTest::addColumn<int>("usb_index");
    QTest::newRow("**M sets both") << QByteArray("**M2\n") << 1 << 1;
    QTest::newRow("**M 0 sets nothing") << QByteArray("**M0\n") << 0 << 0;
    QTest::newRow("**M with nothing after it") << QByteArray("**M\n") << 0 << 0;
    QTest::newRow("**C") << QByteArray("**C3\n") << 2 << 0;
    QTest::newRow("**CE hides the KM line") << QByteArray("**CE 1 2\nCurrent KM Control: 2\n") << 0 << 0;
    // The line comes after the notice in the same text, so its channel 2 replaces the 3 and the
    // index ends at 1.
    QTest::newRow("**U then the USB line wins") << QByteArray("**U3\nCurrent USB Control: 2\n") << 0 << 1;
    QTest::newRow("value that is no number") << QByteArray("**Cx\n") << 0 << 0;
}

void Tst_serial_session::notices()
{
    QFETCH(QByteArray, notice);
    QFETCH(int, km_index);
    QFETCH(int, usb_index);
    start();
    const int before = f->simulator.command_count();
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    auto *usb = f->find<QComboBox>("comboBox_USB_Control");
    f->simulator.send_unasked(notice);
    // The terminal is the sign that the text has arrived, which also works for notices that change
    // no box. Both sides are trimmed so that line ends at the tail don't matter.
    QVERIFY(wait_until([&] {
        return f->find<QTextEdit>("textEdit_Main_Terminal")->toPlainText().trimmed().endsWith(
            QString::fromUtf8(notice).trimmed());
    }));
    QTest::qWait(100);
    QCOMPARE(km->currentIndex(), km_index);
    QCOMPARE(usb->currentIndex(), usb_index);
    // The switch's own notice is not sent back to it.
    QCOMPARE(f->simulator.command_count(), before);
    // A later notice is read from what follows, also after a "**CE".
    f->simulator.send_unasked("**C4\n");
    // Shows that whatever the first notice left in the buffer, including a "**CE" or a broken
    // value, doesn't get in the way of the next.
    QVERIFY(wait_until([km] { return km->currentIndex() == 3; }));
}

void Tst_serial_session::saved_layout_is_read_again()
{
    start();
    auto *table = f->find<QTableWidget>("tableWidget");
    // Pressing a cell turns dragging on. Without this step the check at the end, that dragging is
    // off, would prove nothing about the re-read.
    QMetaObject::invokeMethod(f->window.get(), "on_tableWidget_cellPressed", Q_ARG(int, 0), Q_ARG(int, 0));
    QVERIFY(table->dragEnabled());
    const int before = f->simulator.command_count();
    Switch_simulator::State state = f->simulator.state();
    // Cell numbers of channels 1 to 4. Cells 5 to 8 are the second row of the grid, so after the
    // re-read row 0 must be empty and row 1 full.
    state.cells = {5, 6, 7, 8};
    f->simulator.set_state(state);
    // The notice doesn't carry the layout. It makes the window ask with "//BP" and decode the
    // answer about a second later, which is why the wait for the new row is 2500 ms long.
    f->simulator.send_unasked("Saving horizontal dimension as 4\n");
    QVERIFY(received_after(*f, before, {"//BP"}));
    QVERIFY(wait_until([table] { return table->item(1, 0) != nullptr; }, 2500));
    for (int column = 0; column < 4; ++column) {
        QVERIFY(!table->item(0, column));
        QCOMPARE(table->item(1, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    }
    // The Nelo window switches dragging off after the re-read.
    QVERIFY(!table->dragEnabled());
}

// Two port limits reach the window: a stale 2 in the first chunk and the real 4 in the answers.
// The first occurrence wins in a lookup, so a kept buffer shows index 0 and an emptied one index
// 2.
void Tst_serial_session::buffer_is_emptied_past_1000_characters_data()
{
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("port_index");
    // The first chunk's stale port limit is parsed only while the buffer keeps it.
    QTest::newRow("kept whole below 1000") << 900 << 0;
    // The limit itself is still kept: 982 + 18 = 1000 characters stay, and one more empties the
    // buffer.
    QTest::newRow("emptied past 1000") << 1100 << 2;
    // The stale chunk adds 18 characters to its padding.
    QTest::newRow("exactly 1000 kept") << 982 << 0;
    QTest::newRow("1001 emptied") << 983 << 2;
}

void Tst_serial_session::buffer_is_emptied_past_1000_characters()
{
    QFETCH(int, padding);
    QFETCH(int, port_index);
    start();
    const QByteArray stale = QByteArray(padding, '.') + "\nKM Port Limit: 2\n";
    const QByteArray answers = f->simulator.default_answer("//rl")
        + f->simulator.default_answer("//??") + f->simulator.default_answer("//BP");
    // The answers to the three queries go out together 300 ms after the stale chunk, well before
    // the parse at 1000 ms. The other two queries are silenced, as their answers would otherwise
    // come a second time and enter the buffer too early.
    f->simulator.script("//rl", {{0, stale}, {300, answers}}, true);
    f->simulator.silence("//??", true);
    f->simulator.silence("//BP", true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    auto *ports = f->find<QComboBox>("comboBox_Select_active_port");
    // Longer than the parse window of 1000 ms, so the index read next is the one the parse has
    // set.
    QTest::qWait(1600);
    QCOMPARE(ports->currentIndex(), port_index);
    QVERIFY(f->driver.messages.isEmpty());
}

void Tst_serial_session::answers_after_the_parse_window_are_not_parsed()
{
    start();
    set_hotkey_trigger(f->simulator, "Pause");
    f->simulator.script("//BP", {{1500, f->simulator.default_answer("//BP")}}, true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(wait_until([this] { return !f->driver.messages.isEmpty(); }, 3000));
    // No "//FF" in the buffer at parse time: the layout cannot be decoded,
    // while the other answers were applied.
    QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    QCOMPARE(f->driver.messages.first().icon, QMessageBox::Warning);
    // The new trigger shows that the failure came at the layout and that the values read before it
    // were kept, not rolled back.
    QCOMPARE(f->find<QLabel>("label_Current_Hotkey_Trigger_Data")->text(), QStringLiteral("Pause"));
    QVERIFY(read_log().contains("Setting data from Dralo error   "));
    // Writing and sending work again afterwards.
    const int before = f->simulator.command_count();
    f->find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(2);
    QVERIFY(wait_until([this, before] { return f->commands().mid(before).contains("//c3"); }));
}

// Cells run from 01 to 16, so 17 and 00 are the nearest numbers outside at either end. The other
// three rows have "x3" in place of a number and differ by model in whether a reason is printed.
void Tst_serial_session::layout_reply_off_the_grid_is_refused_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<bool>("printed");
    const QByteArray no_digits("//FF01B01FF02B02FF03Bx3FF04B04\n");
    QTest::newRow("cell 17") << QByteArray("Nelo") << QByteArray("//FF01B17FF02B02FF03B03FF04B04\n") << false;
    QTest::newRow("cell 00") << QByteArray("Quor") << QByteArray("//FF01B01FF02B00FF03B03FF04B04\n") << false;
    // The Vasq window reads a cell number without digits as a cell off the
    // grid and says why on standard output; the others pass the error on.
    QTest::newRow("no digits Vasq") << QByteArray("Vasq") << no_digits << true;
    QTest::newRow("no digits Nelo") << QByteArray("Nelo") << no_digits << false;
    QTest::newRow("no digits Quor") << QByteArray("Quor") << no_digits << false;
}

void Tst_serial_session::layout_reply_off_the_grid_is_refused()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, layout);
    QFETCH(bool, printed);
    start(model);
    Switch_simulator::State state = f->simulator.state();
    state.cells = {5, 6, 7, 8};
    f->simulator.set_state(state);
    // The refresh gets this layout for an answer in place of the simulator's own, and the other
    // answers stay good. The layout alone is then the reason for the error box.
    f->simulator.script("//BP", {{0, layout}}, true);
    // The reason is printed during the parse, so the redirection has to last until the box has
    // been seen. Ending it right after the click would miss the text.
    const QByteArray output = standard_output_of([this] {
        f->find<QPushButton>("pushButton_Refresh")->click();
        QVERIFY(wait_until([this] { return !f->driver.messages.isEmpty(); }, 3000));
    });
    QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    QCOMPARE(output.contains("Invalid argument: "), printed);
    if (printed)
        QVERIFY2(output.contains("\n"), output.constData());
    // The grid keeps its last layout whole.
    auto *table = f->find<QTableWidget>("tableWidget");
    // One bad cell refuses the whole layout. Channels 1 and 2 may have been decoded well, yet
    // nothing moves, and the command built from the grid is still that of the default row.
    for (int column = 0; column < 4; ++column)
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    QVERIFY(!table->item(1, 0));
    QCOMPARE(f->window->get_topology_command(), QStringLiteral("//FF01B01FF02B02FF03B03FF04B04"));
}

void Tst_serial_session::custom_setting_submit_and_refresh()
{
    start();
    auto *selector = f->find<QComboBox>("comboBox_number_of_setting");
    // Choosing a setting copies its stored values into the three fields: index 2 is the third
    // setting, with 300 and "FAST". The typed values below have to come after that.
    selector->setCurrentIndex(2);
    QCOMPARE(f->find<QLineEdit>("lineEdit_Mouse_Movement_X")->text(), QStringLiteral("300"));
    QCOMPARE(f->find<QLineEdit>("lineEdit_Mouse_Movement_Name")->text(), QStringLiteral("FAST"));
    f->find<QLineEdit>("lineEdit_Mouse_Movement_Name")->setText(QStringLiteral("Quick"));
    f->find<QLineEdit>("lineEdit_Mouse_Movement_X")->setText(QStringLiteral("120"));
    f->find<QLineEdit>("lineEdit_Mouse_Movement_Y")->setText(QStringLiteral("45"));
    const int before = f->simulator.command_count();
    const qint64 submitted_ms = steady_ms();
    f->find<QPushButton>("pushButton_Submit_Custom_Mouse_Movement_Settings")->click();
    QVERIFY(f->driver.messages.isEmpty());
    // The name items follow the typed name at once.
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(f->find<QComboBox>(
                     QByteArray("comboBox_mouse_movement_resolution_setting_" + QByteArray::number(k)))
                     ->itemText(11),
                 QStringLiteral("Quick"));
    QVERIFY(f->wait_for_commands(before + 1));
    // The blank between the name and the carriage return is part of the submit form.
    QCOMPARE(f->simulator.received().at(before).bytes, QByteArray("//MM C3 120 45 Quick \r"));
    // One submit causes four commands: the setting and then a query set to read back what the
    // switch stored. The list is compared whole, so a name item that changed and sent its own
    // command would be noticed.
    QVERIFY(received_after(*f, before, QList<QByteArray>{"//MM C3 120 45 Quick "} + query_set(), 3000));
    const qint64 refresh_at = f->simulator.received().at(before + 1).steady_ms;
    QVERIFY_DELAY("custom setting refresh", refresh_at - submitted_ms, 800);
    // The switch's record replaces the typed name.
    auto *labels = f->find<QLabel>("label_Custom_3");
    // "045" instead of the typed "45" shows that the label now holds the switch's answer, which
    // fills numbers up to three digits. The typed text alone could not produce it.
    QVERIFY(wait_until([labels] { return labels->text() == QStringLiteral("120 045 Quick"); }, 3000));
    // The refresh takes the old custom names away before the parse appends the new ones, so there
    // are 13 items again.
    QCOMPARE(f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_1")->count(), 13);
}

// The checks run in a fixed order and the first failure gives the message: name, X, Y, clash with
// another name, then range. With both name and X empty the name is asked for. Names are compared
// without regard to case, so "4k" clashes with "4K".
void Tst_serial_session::custom_setting_input_checks_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("message");
    QTest::newRow("name and X empty") << 0 << "" << "" << "5" << "Enter name of setting";
    QTest::newRow("X empty") << 0 << "A" << "" << "5" << "Enter X for setting";
    QTest::newRow("Y empty") << 0 << "A" << "5" << "" << "Enter Y for setting";
    QTest::newRow("clash with another setting's name") << 0 << "turbo" << "5" << "5"
                                                       << "This custom name already exists";
    QTest::newRow("clash with a fixed item") << 0 << "4k" << "5" << "5"
                                             << "This custom name already exists";
    QTest::newRow("X 0") << 0 << "A" << "0" << "5" << "Mouse Speed Range is between 1-500";
    QTest::newRow("X 501") << 0 << "A" << "501" << "5" << "Mouse Speed Range is between 1-500";
    QTest::newRow("Y abc") << 0 << "A" << "5" << "abc" << "Mouse Speed Range is between 1-500";
    // A setting may keep its own name, so index 3 passes with "turbo" where index 0 was refused.
    // The numbers 1 and 500 are the ends of the range and are both accepted.
    QTest::newRow("own name passes") << 3 << "turbo" << "1" << "500" << "";
    QTest::newRow("1080p passes") << 0 << "1080p" << "1" << "1" << "";
}

void Tst_serial_session::custom_setting_input_checks()
{
    QFETCH(int, setting);
    QFETCH(QString, name);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, message);
    start();
    // The setting is chosen first because that fills the fields with its stored values. In the
    // other order the texts under test would be overwritten before the click.
    f->find<QComboBox>("comboBox_number_of_setting")->setCurrentIndex(setting);
    f->find<QLineEdit>("lineEdit_Mouse_Movement_Name")->setText(name);
    f->find<QLineEdit>("lineEdit_Mouse_Movement_X")->setText(x);
    f->find<QLineEdit>("lineEdit_Mouse_Movement_Y")->setText(y);
    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Submit_Custom_Mouse_Movement_Settings")->click();
    // An empty message marks the rows that must be sent. The command then names the setting from
    // 1, so index 3 goes out as "//MM C4 ".
    if (message.isEmpty()) {
        QVERIFY(f->driver.messages.isEmpty());
        QVERIFY(f->wait_for_commands(before + 1));
        QVERIFY(f->commands().at(before).startsWith("//MM C" + QByteArray::number(setting + 1) + ' '));
    } else {
        QCOMPARE(f->driver.texts(), QStringList{message});
        QTest::qWait(200);
        QCOMPARE(f->simulator.command_count(), before);
    }
}

void Tst_serial_session::selector_on_a_short_label_keeps_the_program()
{
    // A fixture of its own, since start() would wait for a label that no answer will ever fill and
    // then fail the test.
    Window_fixture fixture;
    // No answer at all: the labels stay empty.
    fixture.simulator.set_dead(true);
    fixture.start("Nelo");
    auto *name = fixture.find<QLineEdit>("lineEdit_Mouse_Movement_Name");
    // The name field is given a text so that "empty" means something afterwards: choosing a
    // setting whose label holds no values must clear the field, not leave the old name standing.
    name->setText(QStringLiteral("stale"));
    fixture.find<QComboBox>("comboBox_number_of_setting")->setCurrentIndex(1);
    QVERIFY(name->text().isEmpty());
    QVERIFY(fixture.find<QLineEdit>("lineEdit_Mouse_Movement_X")->text().isEmpty());
}

void Tst_serial_session::layout_drag_and_submit()
{
    start();
    auto *ports = f->find<QComboBox>("comboBox_Select_active_port");
    const int before_ports = f->simulator.command_count();
    ports->setCurrentIndex(0);
    QVERIFY(received_after(*f, before_ports, {"//D2"}));
    auto *table = f->find<QTableWidget>("tableWidget");
    // Channel 4 goes from the end of row 0 to the cell below channel 3. Row 1, column 2 is cell 1
    // * 4 + 2 + 1 = 7, which is the "FF04B07" expected below, and the four displays still touch.
    drag_item(table, 0, 3, 1, 2);
    QVERIFY(!table->item(0, 3));
    // The item keeps its gray and its "INACTIVE" line on the new cell, because two ports are
    // active. A move must not make a channel look active.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Channel 4\nINACTIVE"));
    QCOMPARE(table->item(1, 2)->background(), QBrush(Qt::gray, Qt::SolidPattern));

    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButtonSubmit")->click();
    QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Display topology has been updated")});
    QCOMPARE(f->driver.messages.first().icon, QMessageBox::Information);
    // All four ports are made active for the write, then the setting is restored.
    QVERIFY(received_after(*f, before, {"//D4", "//FF01B01FF02B02FF03B03FF04B07", "//D2"}));
    // The passing "//D4" and "//D2" belong to the write and mustn't show in the box or on the
    // grid.
    QCOMPARE(ports->currentIndex(), 0);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Channel 3\nINACTIVE"));
    QCOMPARE(f->simulator.state().cells, (std::array<int, 4>{1, 2, 3, 7}));

    // With all four ports active the topology command goes alone.
    ports->setCurrentIndex(2);
    // The extra 1 steps over the "//D4" sent by the port change in the line above, so that the
    // comparison begins with the topology command.
    const int after_ports = f->simulator.command_count() + 1;
    f->find<QPushButton>("pushButtonSubmit")->click();
    QVERIFY(received_after(*f, after_ports, {"//FF01B01FF02B02FF03B03FF04B07"}));
}

void Tst_serial_session::layout_drop_onto_a_channel_is_undone()
{
    start();
    auto *table = f->find<QTableWidget>("tableWidget");
    // Channel 2 is dropped on channel 3, whose item the table deletes. The window has to rebuild
    // the grid from the layout it remembers, since the table no longer knows about channel 3.
    drag_item(table, 0, 1, 0, 2);
    for (int column = 0; column < 4; ++column)
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    // The color is checked too: a rebuilt item has to get its channel's own brush, green for
    // channel 2, and not just its text.
    QCOMPARE(table->item(0, 1)->background(), QBrush(Qt::green, Qt::SolidPattern));
}

void Tst_serial_session::layout_submit_refuses_apart_displays()
{
    start();
    auto *table = f->find<QTableWidget>("tableWidget");
    // Channel 4 in the far corner touches none of the other three, which still form a row. One
    // display apart is enough to refuse the submit.
    drag_item(table, 0, 3, 3, 3);
    QVERIFY(table->item(3, 3));
    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButtonSubmit")->click();
    QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Failed to update, connect all displays")});
    QCOMPARE(f->driver.messages.first().icon, QMessageBox::Warning);
    QTest::qWait(200);
    QCOMPARE(f->simulator.command_count(), before);
}

void Tst_serial_session::port_change_and_off_on()
{
    start("Nelo", 2);
    auto *ports = f->find<QComboBox>("comboBox_SelectPort");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->currentIndex(), 0);
    // Six commands are the two query sets of a start. The second port has none yet, which shows
    // that opening one port doesn't write to the other.
    QVERIFY(f->simulator.commands(1).size() >= 6);
    QVERIFY(f->simulator.commands(2).isEmpty());

    ports->setCurrentIndex(1);
    // A port change sends one query set to the newly chosen port, hence at least 3. After Off and
    // On the same port has at least 6.
    QVERIFY(wait_until([this] { return f->simulator.commands(2).size() >= 3; }));
    QVERIFY(f->wait_until_filled());
    QVERIFY(wait_until([this] {
        return f->find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green");
    }));

    auto *on = f->find<QPushButton>("pushButton_ON_Connection");
    auto *off = f->find<QPushButton>("pushButton_OFF_Connection");
    off->click();
    QVERIFY(on->isEnabled());
    QVERIFY(!f->find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    // Nothing goes out while the link is off.
    const int before = f->simulator.command_count();
    // The button is disabled and would ignore a click, so its slot is called directly. That
    // reaches the sending code with the port closed, where the command must be dropped.
    QMetaObject::invokeMethod(f->window.get(), "on_pushButton_Soft_Reset_clicked");
    // Off twice: the second time there is no port.
    QMetaObject::invokeMethod(f->window.get(), "on_pushButton_OFF_Connection_clicked");
    QTest::qWait(200);
    QCOMPARE(f->simulator.command_count(), before);

    on->click();
    QVERIFY(wait_until([this] { return f->simulator.commands(2).size() >= 6; }));
    QVERIFY(wait_until([on] { return !on->isEnabled(); }));
}

void Tst_serial_session::port_change_empties_the_receive_buffer()
{
    start("Nelo", 2);
    // Text of the old port that no parse has taken yet.
    auto *terminal = f->find<QTextEdit>("textEdit_Main_Terminal");
    // The last argument sends the text through the first port alone. A lookup takes the first
    // occurrence of a key, so if this line survived the port change, the parking fields would show
    // 11 and 22 instead of the new port's 50.
    f->simulator.send_unasked("Current parking location: X=11 Y=22\n", 0, 1);
    QVERIFY(wait_until([terminal] { return terminal->toPlainText().contains("X=11 Y=22"); }));
    set_hotkey_trigger(f->simulator, "Pause");

    f->find<QComboBox>("comboBox_SelectPort")->setCurrentIndex(1);
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    // The trigger was changed after the old port had answered, so "Pause" can only come from the
    // second port.
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    // Only the new port's answers were parsed.
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_x")->text(), QStringLiteral("50"));
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_y")->text(), QStringLiteral("50"));
    QCOMPARE(f->driver.texts(), QStringList());
}

void Tst_serial_session::unplugged_adapter()
{
    start();
    f->simulator.close_pty();
    // The lost port is closed and shown as such, not read in a busy loop.
    auto *indicator = f->find<QPushButton>("pushButton_Connection_Indicator");
    QVERIFY(wait_until([indicator] { return indicator->styleSheet().contains("red"); }, 2000));
    // std::clock() counts processor time, not time passed. A program that keeps reading a closed
    // device would use close to the full second of the wait, while an idle one stays far below the
    // limit of 0.5.
    const std::clock_t cpu_before = std::clock();
    QTest::qWait(1000);
    const double cpu_seconds = double(std::clock() - cpu_before) / CLOCKS_PER_SEC;
    QVERIFY2(cpu_seconds < 0.5, qPrintable(QString::number(cpu_seconds)));
    QVERIFY(read_log().contains("Serial port lost: "));
    // Commands to a port whose device is gone neither crash nor raise boxes.
    f->find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(3);
    f->find<QPushButton>("pushButton_Soft_Reset")->click();
    f->find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(1500);
    // The wait of 1500 ms covers the time in which a parse would be due. The refresh got no
    // answer, so there must be no box about data that can't be decoded.
    QVERIFY(f->driver.messages.isEmpty());
    // Off and On with the device gone: opening the port again has to fail quietly too.
    f->find<QPushButton>("pushButton_OFF_Connection")->click();
    f->find<QPushButton>("pushButton_ON_Connection")->click();
    QTest::qWait(300);
    QVERIFY(f->driver.messages.isEmpty());
}

void Tst_serial_session::quor_query_set_ends_with_audio_query()
{
    start("Quor");
    // The first four commands are the first of the two query sets of the start, so "//QA" has to
    // close that set and not follow the second one alone.
    QVERIFY(f->commands().mid(0, 4) == (query_set() + QList<QByteArray>{"//QA"}));
    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(received_after(*f, before, query_set() + QList<QByteArray>{"//QA"}));
    // The simulator routes audio to all channels: its answer to "//QA" ticks ALL.
    QVERIFY(wait_until([this] { return f->find<QCheckBox>("checkBox_ALL")->isChecked(); }));
}

// Each model runs through the port change and through Off and On, as both open a serial port.
// Emptied means that the terminal is blank at once, before new text arrives.
void Tst_serial_session::opening_a_serial_link_empties_the_terminal_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("emptied");
    // Only the Quor window empties the terminal when a serial port opens; the
    // Vasq window does so for its UDP link alone, the Nelo window never.
    QTest::newRow("Nelo") << QByteArray("Nelo") << false;
    QTest::newRow("Vasq") << QByteArray("Vasq") << false;
    QTest::newRow("Quor") << QByteArray("Quor") << true;
}

void Tst_serial_session::opening_a_serial_link_empties_the_terminal()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, emptied);
    start(model, 2);
    auto *terminal = f->find<QTextEdit>("textEdit_Main_Terminal");
    const QString before = terminal->toPlainText();
    QVERIFY(before.contains(QStringLiteral("Channels resolution:")));

    // The new port's answers come later: right after the change the terminal
    // shows only what the opening left of it.
    f->find<QComboBox>("comboBox_SelectPort")->setCurrentIndex(1);
    // Compared without running the event loop after the change, so nothing received from the new
    // port can have reached the terminal yet. Where the terminal isn't emptied, the text must be
    // exactly the old one.
    QCOMPARE(terminal->toPlainText(), emptied ? QString() : before);

    // On opens the port again.
    QVERIFY(wait_until([terminal] { return terminal->toPlainText().contains("Channels resolution:"); }));
    auto *off = f->find<QPushButton>("pushButton_OFF_Connection");
    // Off is enabled once the new port's answer has confirmed the link; a click before that would
    // do nothing.
    QVERIFY(wait_until([off] { return off->isEnabled(); }));
    off->click();
    // Read again after Off, because the port change has added the second port's answers to what
    // was there.
    const QString after_change = terminal->toPlainText();
    auto *on = f->find<QPushButton>("pushButton_ON_Connection");
    QVERIFY(on->isEnabled());
    on->click();
    QCOMPARE(terminal->toPlainText(), emptied ? QString() : after_change);
}

// The two delays lie on either side of the 1000 ms and leave some room for the link: 930 must
// still be in time, 1100 must be too late.
void Tst_serial_session::parse_waits_1000_ms_data()
{
    QTest::addColumn<int>("layout_delay_ms");
    QTest::addColumn<bool>("parsed");
    // The layout answer comes that long after the first answer.
    QTest::newRow("930 ms: inside the parse window") << 930 << true;
    QTest::newRow("1100 ms: after the parse") << 1100 << false;
}

void Tst_serial_session::parse_waits_1000_ms()
{
    QFETCH(int, layout_delay_ms);
    QFETCH(bool, parsed);
    start();
    Switch_simulator::State state = f->simulator.state();
    state.hotkey_trigger = "Pause";
    // Cells 5 to 8 form the second row. If the layout is parsed, channel 1 is at row 1, column 0;
    // if it comes too late, it stays at row 0, column 0, and an error box tells why.
    state.cells = {5, 6, 7, 8};
    f->simulator.set_state(state);
    f->simulator.script("//BP", {{layout_delay_ms, f->simulator.default_answer("//BP")}}, true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    // The trigger is in the answer that comes at once, so it changes in both rows and shows that
    // the parse has run. The 400 ms after it give a late layout time to arrive and to do no harm.
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    QTest::qWait(400);
    auto *table = f->find<QTableWidget>("tableWidget");
    if (parsed) {
        QCOMPARE(f->driver.texts(), QStringList());
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Channel 1"));
    } else {
        QCOMPARE(f->driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Channel 1"));
    }
}

void Tst_serial_session::parse_and_layout_re_read_timers()
{
    // The receive step run on the GUI thread: the clock is read before the
    // chunk that arms each timer and when the timer's slot changes the pages.
    Modal_driver driver;
    // This simulator opens no port. It is used to put together the answers for its state, which
    // the test then hands to the window itself, so no link delay enters the measurement.
    Switch_simulator answers;
    Switch_simulator::State state;
    state.cells = {5, 6, 7, 8};
    answers.set_state(state);
    Probe_window window;
    auto *resolution = find_widget<QComboBox>(&window, "comboBox_mouse_movement_resolution_setting_1");
    auto *table = find_widget<QTableWidget>(&window, "tableWidget");
    qint64 parsed_ms = -1;
    // The parse changes the pages inside a timer slot that a test can't hook into. Its first
    // visible effect on this model, the insertion of the custom names, serves as its clock, and
    // later insertions leave the time alone.
    connect(resolution->model(), &QAbstractItemModel::rowsInserted, &window, [&parsed_ms] {
        if (parsed_ms < 0)
            parsed_ms = steady_ms();
    });

    // The parse appends the custom names that the refresh took away.
    window.refresh_UI();
    QCOMPARE(resolution->count(), 9);
    // Read before the chunk goes in, so the measured time includes all of the timer's wait and
    // can't come out shorter than it.
    const qint64 answers_ms = steady_ms();
    window.take_serial_chunk(answers.default_answer("//rl") + answers.default_answer("//??")
                             + answers.default_answer("//BP"));
    // Taking in the chunk parses nothing by itself. The names are still missing directly after it,
    // although the answers are complete.
    QCOMPARE(resolution->count(), 9);
    QVERIFY(wait_until([&parsed_ms] { return parsed_ms >= 0; }, 2000));
    QVERIFY_DELAY("parse of the answers", parsed_ms - answers_ms, 1000);
    QCOMPARE(resolution->count(), 13);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Channel 1"));

    // The notice and, in a later chunk, the layout it asks for.
    state.cells = {9, 10, 11, 12};
    answers.set_state(state);
    QTest::qWait(100);
    qint64 decoded_ms = -1;
    // Connected after the first parse has filled the grid, so those changes aren't taken for the
    // re-read. As above, the first signal alone sets the time.
    connect(table->model(), &QAbstractItemModel::dataChanged, &window, [&decoded_ms] {
        if (decoded_ms < 0)
            decoded_ms = steady_ms();
    });
    const qint64 notice_ms = steady_ms();
    window.take_serial_chunk("Saving horizontal dimension as 4\n");
    // The layout comes in a chunk of its own, as it would from a switch that answers "//BP" after
    // the notice. It has to stay in the buffer until the timer fires.
    window.take_serial_chunk(answers.default_answer("//BP"));
    QVERIFY(wait_until([&decoded_ms] { return decoded_ms >= 0; }, 2000));
    QVERIFY_DELAY("layout read again", decoded_ms - notice_ms, 1000);
    QVERIFY(wait_until([table] { return table->item(2, 0) != nullptr; }, 500));
    // Row 2 belongs to cells 9 to 12. The second row from the first part of the test would mean
    // that the older layout was decoded again.
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("Channel 1"));
    QCOMPARE(driver.texts(), QStringList());
}

void Tst_serial_session::slot_commands_from_the_other_state_data()
{
    QTest::addColumn<QByteArray>("combo_box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("Absolute Mode") << QByteArray("comboBox_Select_Display_Mode") << 0 << QByteArray("//ks");
    QTest::newRow("Cursor Rolling On") << QByteArray("comboBox_Enable_or_Disable_Cursor_Roll") << 1
                                       << QByteArray("//o1");
    QTest::newRow("Ports 1, 2, 3, and 4") << QByteArray("comboBox_Select_active_port") << 2
                                          << QByteArray("//D4");
}

void Tst_serial_session::slot_commands_from_the_other_state()
{
    QFETCH(QByteArray, combo_box);
    QFETCH(int, index);
    QFETCH(QByteArray, command);
    // The switch starts from the other value, so the choice is a change.
    f = std::make_unique<Window_fixture>();
    // Each value is the opposite of the one the start normally shows, and it is set before the
    // window is built so that the first answers already carry it.
    Switch_simulator::State state;
    state.relative_mouse = true;
    state.cursor_rolling = false;
    state.port_limit = 2;
    f->simulator.set_state(state);
    f->start("Nelo");
    QVERIFY(f->wait_until_filled());
    QTest::qWait(100);
    auto *combo = f->find<QComboBox>(combo_box.constData());
    // Guards the test itself: if the box already showed the index, setting it would send nothing,
    // and the failure would look like a missing command.
    QVERIFY(combo->currentIndex() != index);
    const int before = f->simulator.command_count();
    combo->setCurrentIndex(index);
    QVERIFY(received_after(*f, before, {command}));
    QCOMPARE(f->simulator.received().last().bytes, command + '\r');
}

void Tst_serial_session::usb_key_with_or_without_colon_data()
{
    QTest::addColumn<bool>("colon");
    QTest::newRow("Current USB Control: 3") << true;
    QTest::newRow("Current USB Control 3") << false;
}

void Tst_serial_session::usb_key_with_or_without_colon()
{
    QFETCH(bool, colon);
    // The notice handler reads the key with its colon, the information
    // parser the key without it: either way the switch's channel is shown.
    f = std::make_unique<Window_fixture>();
    Switch_simulator::State state;
    state.usb_channel = 3;
    f->simulator.set_state(state);
    f->simulator.set_usb_key_colon(colon);
    f->start("Nelo");
    QVERIFY(f->wait_until_filled());
    QTest::qWait(100);
    QCOMPARE(f->find<QComboBox>("comboBox_USB_Control")->currentIndex(), 2);
    // Two query sets and nothing more: showing channel 3 in the box must not send a "//u3" back to
    // the switch that reported it.
    QCOMPARE(f->simulator.command_count(), 6);
}

void Tst_serial_session::parking_line_of_the_information_answer_data()
{
    QTest::addColumn<QByteArray>("line"); // in place of the simulator's parking line
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    // y is the rest of the line, blanks and all; x the word after "X=".
    QTest::newRow("blanks around y") << QByteArray("Current parking location: X=10 Y= 60 \n") << "10"
                                     << " 60 ";
    // x is read as a word, and a blank right after "X=" makes that word empty, which gives "0".
    // The 10 further on is not looked for.
    QTest::newRow("blank right after X=") << QByteArray("Current parking location: X= 10 Y=60\n") << "0"
                                          << "60";
    QTest::newRow("no parking line") << QByteArray() << "0" << "0";
}

void Tst_serial_session::parking_line_of_the_information_answer()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, x);
    QFETCH(QString, y);
    start();
    set_hotkey_trigger(f->simulator, "Pause");
    QByteArray answer = f->simulator.default_answer("//??");
    const qsizetype at = answer.indexOf("Current parking location: ");
    QVERIFY(at > 0);
    // The answer is cut where its parking line begins, and the row's own line takes that place.
    // With an empty line both keys are missing and the fields fall back to "0" without an error
    // box.
    answer = answer.left(at) + line;
    f->simulator.script("//??", {{0, answer}}, true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_x")->text(), x);
    QCOMPARE(f->find<QLineEdit>("lineEdit_MouseParking_y")->text(), y);
    QCOMPARE(f->driver.texts(), QStringList());
}

namespace {

// Makes initial_data public, so that a test can see which text the window kept as its initial
// answer.
class Confirmation_probe : public Probe_window
{
public:
    using Main_window::initial_data;
};

// A Nelo window whose awaited-answer flags a test sets itself.
class Notice_probe : public Probe_window
{
public:
    using Main_window::information_requested;
    using Main_window::initial_requested;
    using Main_window::layout_requested;
};

// Compared character by character with the window's style sheet, so a change to the indicator's
// size or color in the window has to be made here as well.
const QString green_style =
    QStringLiteral("background-color: green; border-radius: 10px; height: 20px; width: 20px;");
const QString red_style =
    QStringLiteral("background-color: red; border-radius: 10px; height: 20px; width: 20px;");

} // namespace

// The link counts as confirmed when a text holds "//RL" or "KM" in capitals, at any place, even
// inside a word such as "xSKMy". Neither the lower case nor the separated letters of the last two
// rows confirm it.
void Tst_serial_session::link_confirmation_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("confirms");
    QTest::newRow("//RL alone") << QByteArray("//RL") << true;
    QTest::newRow("KM alone") << QByteArray("KM") << true;
    QTest::newRow("KM inside a word") << QByteArray("xSKMy\n") << true;
    QTest::newRow("lower case") << QByteArray("//rl km\n") << false;
    QTest::newRow("K and M apart") << QByteArray("K M //R L\n") << false;
}

// Takes a window without a link through one text and compares the whole display of the link:
// color, the On and Off buttons and two controls that depend on it. A second text that does
// confirm then shows what is kept as the initial answer.
void Tst_serial_session::link_confirmation()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, confirms);
    Confirmation_probe window;
    auto *indicator = find_widget<QPushButton>(&window, "pushButton_Connection_Indicator");
    auto *on = find_widget<QPushButton>(&window, "pushButton_ON_Connection");
    auto *off = find_widget<QPushButton>(&window, "pushButton_OFF_Connection");
    auto *soft_reset = find_widget<QPushButton>(&window, "pushButton_Soft_Reset");
    auto *km = find_widget<QComboBox>(&window, "comboBox_KM_Control");
    QCOMPARE(indicator->styleSheet(), red_style);
    window.take_serial_chunk(text);
    QCOMPARE(indicator->styleSheet(), confirms ? green_style : red_style);
    QCOMPARE(on->isEnabled(), !confirms);
    QCOMPARE(off->isEnabled(), confirms);
    QCOMPARE(soft_reset->isEnabled(), confirms);
    QCOMPARE(km->isEnabled(), confirms);
    QCOMPARE(window.initial_data, confirms ? text : QByteArray());
    // Once confirmed, a later confirming text is not the initial answer.
    window.take_serial_chunk("//RL\nKM Port Limit: 3\n");
    // A window that was confirmed by the first text keeps that one. If the first text didn't
    // confirm, the second becomes the initial answer alone, without the earlier text in front of
    // it.
    QCOMPARE(window.initial_data, confirms ? text : QByteArray("//RL\nKM Port Limit: 3\n"));
    QCOMPARE(indicator->styleSheet(), green_style);
}

// Controls that send to the switch are off until the link is confirmed; those that only choose or
// type something are usable from the start. A new control that sends belongs in the first list.
void Tst_serial_session::link_dependent_controls()
{
    Confirmation_probe window;
    const QStringList group{"pushButton_Create_Settings_File", "pushButton_Load_Settings_File",
                            "pushButton_Refresh", "pushButtonSubmit",
                            "pushButton_Submit_Custom_Mouse_Movement_Settings",
                            "pushButton_Apply_mouse_parking", "pushButton_Factory_Reset",
                            "pushButton_Soft_Reset", "pushButton_ON_Beep", "pushButton_OFF_Beep",
                            "pushButton_Mouse_Speed_Settings", "TopologyAndDisplayBtn",
                            "comboBox_KM_Control", "comboBox_USB_Control",
                            "comboBox_Select_Display_Mode", "comboBox_Select_active_port",
                            "comboBox_Enable_or_Disable_Cursor_Roll",
                            "comboBox_mouse_movement_resolution_setting_1",
                            "comboBox_mouse_movement_resolution_setting_2",
                            "comboBox_mouse_movement_resolution_setting_3",
                            "comboBox_mouse_movement_resolution_setting_4"};
    const QStringList neither{"ConfigurationBtn", "comboBox_SelectPort", "comboBox_number_of_setting",
                              "lineEdit_MouseParking_x", "lineEdit_Mouse_Movement_Name", "tableWidget"};
    // Returns the names that are enabled, in the order given. Comparing the result with the whole
    // list shows that none is missing, and a failure names the first that differs.
    const auto enabled = [&window](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            if (find_widget<QWidget>(&window, name.toLatin1().constData())->isEnabled())
                result.append(name);
        return result;
    };
    // Without a link every control of the groups is off, the others on.
    QCOMPARE(enabled(group), QStringList());
    QCOMPARE(enabled(neither), neither);
    window.take_serial_chunk("//RL\n");
    QCOMPARE(enabled(group), group);
    QCOMPARE(enabled(neither), neither);
}

// A refresh that gets no answer leaves the window waiting. Off has to end that state completely,
// with the indicator red and the controls disabled, and On must be able to link again once the
// switch answers.
void Tst_serial_session::off_after_an_unanswered_refresh_disconnects()
{
    start();
    f->simulator.set_dead(true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(300);
    f->find<QPushButton>("pushButton_OFF_Connection")->click();
    auto *on = f->find<QPushButton>("pushButton_ON_Connection");
    QCOMPARE(f->find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), red_style);
    QVERIFY(on->isEnabled());
    QVERIFY(!f->find<QPushButton>("pushButton_OFF_Connection")->isEnabled());
    QVERIFY(!f->find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(!f->find<QComboBox>("comboBox_KM_Control")->isEnabled());
    f->simulator.set_dead(false);
    on->click();
    QVERIFY(wait_until([on] { return !on->isEnabled(); }, 3000));
    QCOMPARE(f->find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), green_style);
}

// Filling the pages must not send commands, so a refresh holds back sending on change for a while.
// If it waited for an answer before allowing it again, a silent switch would leave the combo boxes
// without effect.
void Tst_serial_session::change_sent_while_a_refresh_is_unanswered()
{
    start();
    f->simulator.set_dead(true);
    const int at_refresh = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(received_after(*f, at_refresh, query_set()));
    // The refresh ends with sending on change set again, answer or none.
    const int before = f->simulator.command_count();
    f->find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(2);
    QVERIFY(received_after(*f, before, {"//c3"}));
}

void Tst_serial_session::notices_after_a_lone_initial_query_follow_the_switch()
{
    start();
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    auto *usb = f->find<QComboBox>("comboBox_USB_Control");
    // "Create Settings File" asks for "//rl" alone; the file name is refused.
    const int before = f->simulator.command_count();
    // The key press for the file dialog is prepared before the click, because the click doesn't
    // return while that dialog is open.
    f->driver.escape_next();
    f->find<QPushButton>("pushButton_Create_Settings_File")->click();
    QVERIFY(received_after(*f, before, {"//rl"}));
    QTest::qWait(200);
    f->simulator.send_unasked("**C3\n");
    QVERIFY(wait_until([km] { return km->currentIndex() == 2; }));
    // The user's own choice stays when another notice comes.
    km->setCurrentIndex(0);
    f->simulator.send_unasked("**U2\n");
    QVERIFY(wait_until([usb] { return usb->currentIndex() == 1; }));
    QTest::qWait(100);
    QCOMPARE(km->currentIndex(), 0);
    // The latest notice wins.
    f->simulator.send_unasked("**C4\n");
    QVERIFY(wait_until([km] { return km->currentIndex() == 3; }));
    f->simulator.send_unasked("**C2\n");
    QVERIFY(wait_until([km] { return km->currentIndex() == 1; }));
    QCOMPARE(f->driver.texts(), QStringList());
}

void Tst_serial_session::notices_while_the_answers_are_awaited_follow_the_switch()
{
    start();
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    const QByteArray answers = f->simulator.default_answer("//rl")
        + f->simulator.default_answer("//??") + f->simulator.default_answer("//BP");
    // One query triggers the whole sequence: the answers at once, then two notices at 250 and 450
    // ms. The parse is due about 1000 ms after the answers, so both notices fall into the wait for
    // it.
    f->simulator.script("//rl", {{0, answers}, {250, "**C3\n"}, {450, "**C2\n"}}, true);
    f->simulator.silence("//??", true);
    f->simulator.silence("//BP", true);
    QElapsedTimer clock;
    clock.start();
    f->find<QPushButton>("pushButton_Refresh")->click();
    // The buffer is kept for the parse, but its "Current KM Control: 1" and
    // "**C3" were applied already: the latest notice shows.
    QVERIFY(wait_until([km] { return km->currentIndex() == 1; }, 900));
    // Less than 950 ms have passed, so the index was set by the notice itself as it came and not
    // by the parse.
    QVERIFY2(clock.elapsed() < 950, qPrintable(QString::number(clock.elapsed())));
    // Both notices came after the answers: the parse does not undo them.
    QTest::qWait(1200);
    QCOMPARE(km->currentIndex(), 1);
    QCOMPARE(f->driver.texts(), QStringList());
}

void Tst_serial_session::notices_in_the_parse_window_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("usb_colon"); // "Current USB Control: " or "Current USB Control "
    QTest::addColumn<int>("answers_ms"); // after the command, all answers in one write
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<int>("notice_ms"); // after "//rl" came
    // KM and USB index after the parse; the answers hold channel 1 for both.
    QTest::addColumn<int>("km_index");
    QTest::addColumn<int>("usb_index");
    QTest::addColumn<QByteArray>("audio_box"); // Quor: the one audio box ticked after the parse

    // The answer to "//QA" routes the audio to all channels.
    for (const QByteArray model : {QByteArray("Nelo"), QByteArray("Vasq"), QByteArray("Quor")})
        QTest::newRow(model + ": **C 400 ms after the answers")
            << model << true << 0 << QByteArray("**C2\n") << 400 << 1 << 0 << QByteArray("checkBox_ALL");
    QTest::newRow("**U after the answers, USB key without colon")
        << QByteArray("Nelo") << false << 0 << QByteArray("**U3\n") << 400 << 0 << 2 << QByteArray();
    QTest::newRow("**U after the answers, USB key with colon")
        << QByteArray("Nelo") << true << 0 << QByteArray("**U3\n") << 400 << 0 << 2 << QByteArray();
    // "**M4" sets KM and USB to channel 4, index 3 in both boxes, and in the Quor window the audio
    // too: channel 4 is ticked in place of the ALL from the answers.
    QTest::newRow("**M after the answers") << QByteArray("Quor") << false << 0 << QByteArray("**M4\n")
                                           << 400 << 3 << 3 << QByteArray("checkBox_ch4");
    QTest::newRow("KM line after the answers")
        << QByteArray("Vasq") << true << 0 << QByteArray("Current KM Control: 3\n") << 400 << 2 << 0 << QByteArray();
    QTest::newRow("USB line after the answers")
        << QByteArray("Vasq") << false << 0 << QByteArray("Current USB Control: 4\n") << 400 << 0 << 3 << QByteArray();
    // 900 ms is still before the parse, so the notice has to be shown again after it. At 1300 ms
    // in the next row the parse is over and the notice acts on its own.
    QTest::newRow("**C just inside the window's end")
        << QByteArray("Nelo") << true << 0 << QByteArray("**C4\n") << 900 << 3 << 0 << QByteArray();
    QTest::newRow("**C after the parse") << QByteArray("Nelo") << true << 0 << QByteArray("**C2\n")
                                         << 1300 << 1 << 0 << QByteArray();
    // The switch answered after the notice: its answer is the latest word.
    QTest::newRow("**C before the answers") << QByteArray("Nelo") << true << 400
                                            << QByteArray("**C2\n") << 100 << 0 << 0 << QByteArray();
    // "**M3" comes at 100 ms and the answers at 400. Everything the notice had set, KM, USB and
    // audio, has to give way to the channel 1 and the ALL of the newer answers.
    QTest::newRow("**M before the answers, USB key without colon")
        << QByteArray("Quor") << false << 400 << QByteArray("**M3\n") << 100 << 0 << 0
        << QByteArray("checkBox_ALL");
}

// The answers are parsed 1000 ms after the first text that follows the query
// set; a notice that came after them in that time shows after the parse.
void Tst_serial_session::notices_in_the_parse_window()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, usb_colon);
    QFETCH(int, answers_ms);
    QFETCH(QByteArray, notice);
    QFETCH(int, notice_ms);
    QFETCH(int, km_index);
    QFETCH(int, usb_index);
    QFETCH(QByteArray, audio_box);
    start(model);
    f->simulator.set_usb_key_colon(usb_colon);
    set_hotkey_trigger(f->simulator, "Pause");
    // One text with all answers gives them a single arrival time, so that a notice lies clearly
    // before or after them. The queries other than "//rl" are then silenced, as their text is
    // already included.
    QByteArray answers;
    for (const QByteArray command : {QByteArray("//rl"), QByteArray("//??"), QByteArray("//BP"), QByteArray("//QA")})
        answers += f->simulator.default_answer(command);
    // Checks the test's own material: a changed simulator that no longer named channel 1 would
    // make the expected indexes meaningless.
    QVERIFY(answers.contains("Current KM Control: 1\n"));
    QVERIFY(answers.contains(usb_colon ? "Current USB Control: 1\n" : "Current USB Control 1\n"));
    f->simulator.script("//rl", {{answers_ms, answers}}, true);
    for (const QByteArray command : {QByteArray("//??"), QByteArray("//BP"), QByteArray("//QA")})
        f->simulator.silence(command, true);
    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Refresh")->click();
    f->simulator.send_unasked(notice, notice_ms);
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    // The parse and the notice can come in either order, depending on the row, so both are waited
    // for. At 1300 ms the trigger has long changed when the notice arrives.
    QVERIFY(wait_until([&] {
        return f->find<QTextEdit>("textEdit_Main_Terminal")->toPlainText().contains(QString::fromUtf8(notice));
    }, 2000));
    QTest::qWait(200);
    QCOMPARE(f->find<QComboBox>("comboBox_KM_Control")->currentIndex(), km_index);
    QCOMPARE(f->find<QComboBox>("comboBox_USB_Control")->currentIndex(), usb_index);
    if (model == "Quor") {
        // Goes through all six boxes, so that a box left ticked from the answers is found as well
        // as a missing one.
        for (const char *box : {"checkBox_ALL", "checkBox_FOLLOW", "checkBox_ch1", "checkBox_ch2",
                                "checkBox_ch3", "checkBox_ch4"})
            QVERIFY2(f->find<QCheckBox>(box)->isChecked() == (audio_box == box), box);
    }
    // Shown again, not sent: the switch said it.
    QCOMPARE(f->commands().mid(before), query_set() + (model == "Quor" ? QList<QByteArray>{"//QA"} : QList<QByteArray>{}));
    QCOMPARE(f->driver.texts(), QStringList());
}

void Tst_serial_session::chunks_while_an_error_box_is_open_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("layout_re_read");
    for (const QByteArray model : {QByteArray("Nelo"), QByteArray("Quor")}) {
        QTest::newRow(model + ": the answers cannot be parsed") << model << false;
        QTest::newRow(model + ": the re-read layout cannot be decoded") << model << true;
    }
}

// What comes while the error box of a parse is open is taken by the time it
// closes, and the link reads on after it.
void Tst_serial_session::chunks_while_an_error_box_is_open()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, layout_re_read);
    const QString error = QStringLiteral("Setting data from Dralo error");
    start(model);
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    auto *usb = f->find<QComboBox>("comboBox_USB_Control");
    auto *terminal = f->find<QTextEdit>("textEdit_Main_Terminal");
    QCOMPARE(km->currentIndex(), 0);
    QCOMPARE(usb->currentIndex(), 0);
    // The driver leaves the error box open for 400 ms and calls the function while it stands
    // there. The notice is thus sent to a window whose parse hasn't returned yet.
    f->driver.hold_boxes_with_text(error, 400, [&] { f->simulator.send_unasked("**C3\n"); });
    if (layout_re_read) {
        f->simulator.script("//BP", {{0, "no layout here\n"}}, true);
        f->simulator.send_unasked("Saving horizontal dimension as 4\n");
    } else {
        // The "//RL" keeps the text recognizable as an answer, and the rest gives the parse
        // nothing to read, so it fails. The other path above fails on a layout without a single
        // "//FF".
        f->simulator.script("//rl", {{0, "//RL\nno answer here\n"}}, true);
        for (const QByteArray command : {QByteArray("//??"), QByteArray("//BP"), QByteArray("//QA")})
            f->simulator.silence(command, true);
        f->find<QPushButton>("pushButton_Refresh")->click();
    }
    QVERIFY(wait_until([&] { return f->driver.saw(error); }, 3000));
    // Two conditions, as the driver's answer and the end of the box aren't the same moment: the
    // count says that it was answered, the empty pointer that it is gone.
    QVERIFY(wait_until([&] { return f->driver.held_boxes_answered == 1 && !f->driver.find(error)->box; }, 3000));
    QVERIFY2(wait_until([km] { return km->currentIndex() == 2; }, 1000),
             "the text that came while the box was open was not read");
    QVERIFY(terminal->toPlainText().endsWith("**C3\n"));

    f->simulator.send_unasked("**U2\n");
    QVERIFY2(wait_until([usb] { return usb->currentIndex() == 1; }, 1000),
             "the link read nothing after the box");
    // Both texts stand in the terminal, complete and in the order they were sent, so nothing was
    // lost or doubled around the box.
    QVERIFY(terminal->toPlainText().endsWith("**C3\n**U2\n"));
    QCOMPARE(km->currentIndex(), 2);
    QCOMPARE(f->driver.texts(), QStringList{error});
}

// A parse that fails shows its box after the notices that came after the
// answers are shown again; one that comes while the box is open is newer.
void Tst_serial_session::notices_around_a_failed_parse()
{
    const QString error = QStringLiteral("Setting data from Dralo error");
    start("Nelo");
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    QByteArray answers = f->simulator.default_answer("//rl") + f->simulator.default_answer("//??")
        + f->simulator.default_answer("//BP");
    // The answer to "//rl" stops at its third custom setting.
    const qsizetype c3 = answers.indexOf("C3\t");
    QVERIFY(c3 > 0);
    // Takes out one line together with its line feed, from "C3" to the start of the line after it.
    // The settings before it can be read, and the parse fails at the missing third one.
    answers.remove(c3, answers.indexOf('\n', c3) + 1 - c3);
    QVERIFY(answers.contains("Current KM Control: 1\n"));
    f->simulator.script("//rl", {{0, answers}, {400, "**C2\n"}}, true);
    f->simulator.silence("//??", true);
    f->simulator.silence("//BP", true);
    int km_when_shown = -1;
    f->driver.hold_boxes_with_text(error, 400, [&] {
        // Read at the moment the box appears, which is the one chance to see the state between the
        // failed parse and the next notice.
        km_when_shown = km->currentIndex();
        f->simulator.send_unasked("**C4\n");
    });
    f->find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(wait_until([&] { return f->driver.held_boxes_answered == 1; }, 3000));
    // The answers say channel 1 and "**C2" came after them, so index 1 has to be shown although
    // the parse broke off.
    QCOMPARE(km_when_shown, 1);
    QTest::qWait(200);
    // "**C4" came while the box was open and is the newest. Showing the earlier notice again after
    // the box would put 1 here.
    QCOMPARE(km->currentIndex(), 3);
    QCOMPARE(f->driver.texts(), QStringList{error});
}

// Each step changes something away from what the answers hold, since a choice equal to the old
// value could not show whether it survives. The commands are the ones the step sends at once.
void Tst_serial_session::changes_in_the_parse_window_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("step_ms"); // after Refresh; the answers come at once
    QTest::addColumn<QByteArray>("command");
    for (const QByteArray model : {QByteArray("Nelo"), QByteArray("Quor")})
        QTest::newRow(model + ": KM Control") << model << QByteArray("km") << 300 << QByteArray("//c3");
    QTest::newRow("USB Control") << QByteArray("Vasq") << QByteArray("usb") << 300 << QByteArray("//u4");
    QTest::newRow("ports") << QByteArray("Nelo") << QByteArray("ports") << 300 << QByteArray("//D2");
    QTest::newRow("cursor rolling") << QByteArray("Nelo") << QByteArray("cursor") << 300 << QByteArray("//o0");
    QTest::newRow("mouse mode") << QByteArray("Quor") << QByteArray("mode") << 300 << QByteArray("//km");
    // Index 5 on channel 2 is sent as "//CE 2 6", counted from 1.
    QTest::newRow("resolution") << QByteArray("Nelo") << QByteArray("resolution") << 300
                                << QByteArray("//CE 2 6");
    QTest::newRow("parking") << QByteArray("Vasq") << QByteArray("parking") << 300
                             << QByteArray("//MP 20 30");
    QTest::newRow("beep") << QByteArray("Nelo") << QByteArray("beep") << 300 << QByteArray("//B0");
    // Channel 4 under channel 1: a chain of four.
    QTest::newRow("layout") << QByteArray("Quor") << QByteArray("layout") << 300
                            << QByteArray("//FF01B01FF02B02FF03B03FF04B05");
    QTest::newRow("just before the parse") << QByteArray("Nelo") << QByteArray("km") << 900
                                           << QByteArray("//c3");
}

// The answers are parsed 1000 ms after they came; what the user sent the
// switch in that time is newer than they are and stays on the page.
void Tst_serial_session::changes_in_the_parse_window()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, step);
    QFETCH(int, step_ms);
    QFETCH(QByteArray, command);
    start(model);
    // The parse reads USB Control only from the key without a colon.
    f->simulator.set_usb_key_colon(false);
    set_hotkey_trigger(f->simulator, "Pause");
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    auto *usb = f->find<QComboBox>("comboBox_USB_Control");
    auto *ports = f->find<QComboBox>("comboBox_Select_active_port");
    auto *cursor = f->find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll");
    auto *mode = f->find<QComboBox>("comboBox_Select_Display_Mode");
    auto *resolution = f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_2");
    auto *x = f->find<QLineEdit>("lineEdit_MouseParking_x");
    auto *y = f->find<QLineEdit>("lineEdit_MouseParking_y");
    auto *beep_on = f->find<QPushButton>("pushButton_ON_Beep");
    auto *table = f->find<QTableWidget>("tableWidget");
    const int before = f->simulator.command_count();
    f->find<QPushButton>("pushButton_Refresh")->click();
    // The event loop runs during this wait, so the answers arrive and the parse timer is started
    // before the user's step.
    QTest::qWait(step_ms);
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    // On a slow machine the parse might already have run. The step would then come after it and
    // the test would pass without having tested anything.
    QVERIFY2(hotkey->text() != QStringLiteral("Pause"), "parsed before the step");
    if (step == "km")
        km->setCurrentIndex(2);
    else if (step == "usb")
        usb->setCurrentIndex(3);
    else if (step == "ports")
        ports->setCurrentIndex(0);
    else if (step == "cursor")
        cursor->setCurrentIndex(0);
    else if (step == "mode")
        mode->setCurrentIndex(1);
    else if (step == "resolution")
        resolution->setCurrentIndex(5);
    else if (step == "parking") {
        // Both fields are filled in before Apply, which sends them in one command. The typed
        // numbers have to remain although the answers in the buffer still carry the old parking
        // place.
        x->setText(QStringLiteral("20"));
        y->setText(QStringLiteral("30"));
        f->find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    } else if (step == "beep") {
        f->find<QPushButton>("pushButton_OFF_Beep")->click();
    } else if (step == "layout") {
        drag_item(table, 0, 3, 1, 0);
        f->find<QPushButton>("pushButtonSubmit")->click();
    }
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 2000));
    QTest::qWait(200);
    // The step's command comes once, behind the query set. Putting the user's choice back on the
    // page after the parse must not send it again.
    QList<QByteArray> expected = query_set();
    if (model == "Quor")
        expected.append("//QA");
    expected.append(command);
    QCOMPARE(f->commands().mid(before), expected);
    // What the switch holds now, and the page with it.
    const Switch_simulator::State held = f->simulator.state();
    // The page is compared with what the simulator holds after carrying out the command. Settings
    // the step didn't touch are compared as well, so a parse that was skipped altogether would not
    // pass unnoticed.
    QCOMPARE(km->currentIndex() + 1, held.km_channel);
    QCOMPARE(usb->currentIndex() + 1, held.usb_channel);
    QCOMPARE(ports->currentIndex() + 2, held.port_limit);
    QCOMPARE(cursor->currentIndex() == 1, held.cursor_rolling);
    QCOMPARE(mode->currentIndex() == 1, held.relative_mouse);
    QCOMPARE(resolution->currentIndex() + 1, held.resolution[1]);
    QCOMPARE(x->text(), QString::number(held.parking_x));
    QCOMPARE(y->text(), QString::number(held.parking_y));
    QCOMPARE(!beep_on->isEnabled(), held.buzzer);
    // Channels 3 and 4 gray with two ports.
    const std::array<int, 4> cells = held.cells;
    for (int k = 0; k < 4; ++k) {
        // Turns a cell number into row and column: cell 5 gives (5 - 1) / 4 = 1 and (5 - 1) % 4 =
        // 0.
        QTableWidgetItem *item = table->item((cells[k] - 1) / 4, (cells[k] - 1) % 4);
        QVERIFY(item);
        QVERIFY(item->text().startsWith(QStringLiteral("Channel %1").arg(k + 1)));
        // Channels 3 and 4 gray with two ports.
        QCOMPARE(item->text().contains("INACTIVE"), k + 1 > held.port_limit);
    }
    // The submit of a layout confirms itself with a box; the other steps must stay silent.
    const QStringList texts = step == "layout" ? QStringList{QStringLiteral("Display topology has been updated")}
                                               : QStringList();
    QCOMPARE(f->driver.texts(), texts);
}

// The switch's own layout, read again after its notice, is newer than one
// the user submitted before.
void Tst_serial_session::layout_re_read_after_a_submit()
{
    start("Vasq");
    auto *table = f->find<QTableWidget>("tableWidget");
    drag_item(table, 0, 3, 1, 0);
    f->find<QPushButton>("pushButtonSubmit")->click();
    // Waits until the simulator has stored the submitted layout. If its state were replaced before
    // that, the late command would move channel 4 to cell 5 again.
    QVERIFY(wait_until([this] { return f->simulator.state().cells[3] == 5; }));
    Switch_simulator::State state = f->simulator.state();
    state.cells = {9, 10, 11, 12};
    f->simulator.set_state(state);
    f->simulator.send_unasked("Saving horizontal dimension as 4\n");
    QVERIFY(wait_until([table] { return table->item(2, 0) != nullptr; }, 2500));
    for (int column = 0; column < 4; ++column)
        QCOMPARE(table->item(2, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    // Channel 4 was submitted to row 1, column 0. An item there would mean that the submitted
    // layout was put back over the one read later.
    QVERIFY(!table->item(1, 0));
}

void Tst_serial_session::channel_notices_by_text_data()
{
    QTest::addColumn<bool>("udp");
    QTest::addColumn<bool>("awaited"); // the answer to "//??" is awaited
    QTest::addColumn<QByteArrayList>("chunks");
    QTest::addColumn<int>("km_index");
    QTest::addColumn<int>("usb_index");

    // These rows run once for each way in, as serial and UDP text are taken by different functions
    // that must read notices alike. Cases in which a notice is split between chunks follow below
    // for serial text alone.
    for (const bool udp : {false, true}) {
        const char *path = udp ? "UDP" : "serial";
        // A text holding "**CE" applies no "**C" and no KM line of its own.
        QTest::addRow("%s: **C before **CE in one text", path)
            << udp << false << QByteArrayList{"**C2\n**CE 1 3\n"} << 0 << 0;
        QTest::addRow("%s: KM line before **CE in one text", path)
            << udp << false << QByteArrayList{"Current KM Control: 2\n**CE 1 3\n"} << 0 << 0;
        // The "**CE" text does not hide what comes in a later one.
        QTest::addRow("%s: **C in a later text", path)
            << udp << false << QByteArrayList{"**CE 1 3\n", "**C3\n"} << 2 << 0;
        QTest::addRow("%s: KM line in a later text", path)
            << udp << false << QByteArrayList{"**CE 1 3\n", "Current KM Control: 4\n"} << 3 << 0;
        QTest::addRow("%s: **C inside the **CE text stays unread", path)
            << udp << false << QByteArrayList{"**CE 1 3\n**C2\n", "**U2\n"} << 0 << 1;
        // "0" is no channel: never applied.
        QTest::addRow("%s: KM and USB lines of 0", path)
            << udp << false << QByteArrayList{"Current KM Control: 0\nCurrent USB Control: 0\n"} << 0 << 0;
        // A notice and a line of one channel in one text: the later one wins.
        QTest::addRow("%s: KM line, then **C", path)
            << udp << false << QByteArrayList{"Current KM Control: 4\n**C3\n"} << 2 << 0;
        QTest::addRow("%s: **C, then the KM line", path)
            << udp << false << QByteArrayList{"**C3\nCurrent KM Control: 4\n"} << 3 << 0;
        QTest::addRow("%s: USB line, then **U", path)
            << udp << false << QByteArrayList{"Current USB Control: 2\n**U3\n"} << 0 << 2;
        // Of two notices of one kind, or "**M" and a channel's own, the later wins.
        QTest::addRow("%s: two **U", path) << udp << false << QByteArrayList{"**U3\n**U2\n"} << 0 << 1;
        QTest::addRow("%s: two KM lines around **C", path)
            << udp << false << QByteArrayList{"Current KM Control: 2\n**C4\nCurrent KM Control: 3\n"} << 2 << 0;
        // "**M2" sets both channels to 2, then "**C3" changes KM alone, so the indexes end at 2
        // and 1. In the reverse order of the next row both end at 1.
        QTest::addRow("%s: **M, then **C", path) << udp << false << QByteArrayList{"**M2\n**C3\n"} << 2 << 1;
        QTest::addRow("%s: **C, then **M", path) << udp << false << QByteArrayList{"**C3\n**M2\n"} << 1 << 1;
        QTest::addRow("%s: USB line, then **M, then **U", path)
            << udp << false << QByteArrayList{"Current USB Control: 4\n**M2\n**U3\n"} << 1 << 2;
        // The "**CE" hides the "**C3" in its text but not the "**M2", which sets both boxes.
        QTest::addRow("%s: **M after a **CE text's **C", path)
            << udp << false << QByteArrayList{"**C3\n**CE 1 3\n**M2\n"} << 1 << 1;
        // The later notice without its value yet: the earlier is taken now.
        QTest::addRow("%s: the second **C without its value", path)
            << udp << false << QByteArrayList{"**C3\n**C"} << 2 << 0;
    }
    // A text in which no notice was applied stays in the buffer.
    QTest::newRow("serial: key and value in two chunks")
        << false << false << QByteArrayList{"Hello\n", "**U", "2\n"} << 0 << 1;
    // The buffer is kept for the parse: a notice whose key ends one chunk
    // and whose value begins the next is read once, when it is whole.
    QTest::newRow("serial, awaited: key and value in two chunks")
        << false << true << QByteArrayList{"**U2\n**M", "3\n"} << 2 << 2;
    QTest::newRow("serial, awaited: **M read once, the later **U wins")
        << false << true << QByteArrayList{"**M3\n**U", "2\n"} << 2 << 1;
    // "**U4" is applied right away although its line end is missing. When that comes with the next
    // chunk, reading the notice again would put USB back to 4, where "**M3" has to win.
    QTest::newRow("serial, awaited: a value without its line end is not read again")
        << false << true << QByteArrayList{"**U4", "\n**M3\n"} << 2 << 2;
    QTest::newRow("serial, awaited: KM line cut after its key")
        << false << true << QByteArrayList{"**U2\nCurrent KM Control: ", "2\n"} << 1 << 1;
    QTest::newRow("serial, awaited: **C after a **CE text")
        << false << true << QByteArrayList{"**CE 1 3\n", "**C3\n"} << 2 << 0;
    // The layout notice empties the buffer; notices in its text are read first.
    QTest::newRow("serial: **U and the layout notice in one text")
        << false << false << QByteArrayList{"**U4\nSaving horizontal dimension as 4\n", "Hello\n"} << 0 << 3;
    QTest::newRow("serial: the layout notice, then **C in one text")
        << false << false << QByteArrayList{"Saving horizontal dimension as 4\n**C3\n", "**U2\n"} << 2 << 1;
    QTest::newRow("serial, awaited: **M and the layout notice, then **U")
        << false << true << QByteArrayList{"**M3\nSaving horizontal dimension as 4\n", "**U2\n"} << 2 << 1;
}

void Tst_serial_session::channel_notices_by_text()
{
    QFETCH(bool, udp);
    QFETCH(bool, awaited);
    QFETCH(QByteArrayList, chunks);
    QFETCH(int, km_index);
    QFETCH(int, usb_index);
    // The chunks go directly into the window, without a port or a delay, so each row has exactly
    // the division into texts that it lists.
    Notice_probe window;
    // A new window's flags depend on how it starts, so they are set here. With no answer awaited
    // the buffer is emptied after a notice; with information_requested set it is kept for the
    // parse, which is the harder case for reading notices once.
    window.initial_requested = false;
    window.layout_requested = false;
    window.information_requested = awaited;
    auto *km = find_widget<QComboBox>(&window, "comboBox_KM_Control");
    auto *usb = find_widget<QComboBox>(&window, "comboBox_USB_Control");
    QCOMPARE(km->currentIndex(), 0);
    QCOMPARE(usb->currentIndex(), 0);
    // as_const keeps the loop from detaching the list, which QFETCH shares with the test table.
    for (const QByteArray &chunk : std::as_const(chunks)) {
        if (udp)
            window.take_udp_chunk(chunk);
        else
            window.take_serial_chunk(chunk);
    }
    QCOMPARE(km->currentIndex(), km_index);
    QCOMPARE(usb->currentIndex(), usb_index);
}

void Tst_serial_session::notice_during_a_layout_re_read_data()
{
    QTest::addColumn<int>("answer_ms"); // after "//BP" arrived
    QTest::addColumn<int>("notice_ms"); // -1: in the same chunk as the answer
    QTest::newRow("notice 200 ms after the answer") << 0 << 200;
    QTest::newRow("notice in the same chunk as the answer") << 0 << -1;
    // Both times count from the arrival of "//BP", so the notice comes 150 ms after the answer and
    // still before the layout is decoded.
    QTest::newRow("answer 600 ms late, then the notice") << 600 << 750;
}

void Tst_serial_session::notice_during_a_layout_re_read()
{
    QFETCH(int, answer_ms);
    QFETCH(int, notice_ms);
    start();
    auto *table = f->find<QTableWidget>("tableWidget");
    auto *km = f->find<QComboBox>("comboBox_KM_Control");
    QCOMPARE(km->currentIndex(), 0);
    Switch_simulator::State state = f->simulator.state();
    state.cells = {9, 10, 11, 12};
    f->simulator.set_state(state);
    // Taken after the state was set, so the text holds cells 9 to 12. The check below makes sure
    // of it before the answer is scripted.
    const QByteArray layout = f->simulator.default_answer("//BP");
    QVERIFY(layout.contains("//FF01B09FF02B10FF03B11FF04B12"));
    if (notice_ms < 0)
        f->simulator.script("//BP", {{answer_ms, layout + "**C2\n"}}, true);
    else
        f->simulator.script("//BP", {{answer_ms, layout}, {notice_ms, "**C2\n"}}, true);
    const int before = f->simulator.command_count();
    f->simulator.send_unasked("Saving horizontal dimension as 4\n");
    // The notice "**C2" would normally empty the buffer once it is read. Here the buffer also
    // holds the layout that is waiting to be decoded, and losing it would end in an error box and
    // an unchanged grid.
    QVERIFY(received_after(*f, before, {"//BP"}));
    // The notice is applied when it comes, and the layout decoded at 1000 ms.
    QVERIFY(wait_until([km] { return km->currentIndex() == 1; }, 1500));
    QVERIFY(wait_until([table] { return table->item(2, 0) != nullptr; }, 2500));
    for (int column = 0; column < 4; ++column) {
        // The old row has to be cleared as the new one is filled, or a channel would stand on the
        // grid twice.
        QVERIFY(!table->item(0, column));
        QCOMPARE(table->item(2, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    }
    QCOMPARE(f->window->get_topology_command(), QStringLiteral("//FF01B09FF02B10FF03B11FF04B12"));
    QTest::qWait(200);
    QCOMPARE(f->driver.texts(), QStringList());
    QCOMPARE(km->currentIndex(), 1);
}

void Tst_serial_session::change_before_the_answers_arrive_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("usb"); // else KM
    QTest::addColumn<QByteArray>("notice"); // "" none
    QTest::addColumn<int>("notice_ms"); // after the change; the answer comes 250 ms after it
    QTest::addColumn<int>("expected"); // channel the page and the switch end on
    QTest::newRow("Nelo: KM") << QByteArray("Nelo") << false << QByteArray() << 0 << 3;
    QTest::newRow("Quor: USB") << QByteArray("Quor") << true << QByteArray() << 0 << 4;
    // A line the switch sends after the change is its latest word, before
    // its answer or after it.
    QTest::newRow("Vasq: KM, then a KM line") << QByteArray("Vasq") << false
                                              << QByteArray("Current KM Control: 2\n") << 550 << 2;
    QTest::newRow("Nelo: USB, then a USB line") << QByteArray("Nelo") << true
                                                << QByteArray("Current USB Control: 1\n") << 550 << 1;
    // The line comes 100 ms after the change, the old answer at about 250. The answer, which says
    // channel 1, must override neither the change nor this line.
    QTest::newRow("Nelo: KM, then a KM line before the answer")
        << QByteArray("Nelo") << false << QByteArray("Current KM Control: 2\n") << 100 << 2;
}

// The switch builds its answer to "//??" when the command arrives: a channel
// the user picks after the query set went out and before the answer arrives
// is newer than the answer's "Current ... Control: " line.
void Tst_serial_session::change_before_the_answers_arrive()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, usb);
    QFETCH(QByteArray, notice);
    QFETCH(int, notice_ms);
    QFETCH(int, expected);
    start(model);
    f->simulator.set_usb_key_colon(true);
    set_hotkey_trigger(f->simulator, "Pause");
    auto *combo = f->find<QComboBox>(usb ? "comboBox_USB_Control" : "comboBox_KM_Control");
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QCOMPARE(combo->currentIndex(), 0);
    // Built before the user picks a channel and sent later, like the answer of a switch that was
    // already on its way. It says channel 1, which is out of date when it arrives.
    const QByteArray answer = f->simulator.default_answer("//??");
    QVERIFY(answer.contains(usb ? "Current USB Control: 1" : "Current KM Control: 1"));
    // The answer takes 400 ms and the pick is made after 150, so about 250 ms lie between them.
    f->simulator.script("//??", {{400, answer}}, true);
    f->find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(150);
    const int picked = usb ? 4 : 3;
    combo->setCurrentIndex(picked - 1);
    // The simulator's own state is changed together with the notice. Without that it would still
    // hold the user's channel, and the page and the switch couldn't be compared at the end.
    if (!notice.isEmpty())
        f->simulator.send_unasked(notice, notice_ms, Switch_simulator::all_links, [usb, expected](Switch_simulator::State &s) {
            (usb ? s.usb_channel : s.km_channel) = expected;
        });
    auto *terminal = f->find<QTextEdit>("textEdit_Main_Terminal");
    QVERIFY(wait_until([terminal] { return terminal->toPlainText().contains("Current Hotkey Trigger: Pause"); }, 1500));
    QTest::qWait(50);
    // The answer has arrived but isn't parsed yet. A notice at 100 ms is already shown, one at 550
    // ms isn't, so until then the user's pick has to stand.
    QCOMPARE(combo->currentIndex(), notice_ms > 0 && notice_ms < 250 ? expected - 1 : picked - 1);
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 2000));
    QTest::qWait(400);
    const Switch_simulator::State held = f->simulator.state();
    QCOMPARE(usb ? held.usb_channel : held.km_channel, expected);
    // After the parse the page agrees with the switch: the latest word counts, whether it was the
    // pick or the notice.
    QCOMPARE(combo->currentIndex(), expected - 1);
    QCOMPARE(f->driver.texts(), QStringList());
}

// A cancelled load 300 ms after a Refresh's answers sends a query set whose
// answers come 900 ms late: the Refresh's parse, due before they come, must
// not take the newer query set's place, or its answers are never parsed.
void Tst_serial_session::refresh_inside_the_parse_window()
{
    start("Quor");
    auto *hotkey = f->find<QLabel>("label_Current_Hotkey_Trigger_Data");
    f->find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(300);
    // Changed after the Refresh has been answered, so the old trigger is in the first answers and
    // "Pause" in the later ones. Which of the two query sets was parsed can be told from the
    // label.
    set_hotkey_trigger(f->simulator, "Pause");
    Switch_simulator::State state = f->simulator.state();
    state.custom[1].name = "SECOND";
    f->simulator.set_state(state);
    // The answers are built here with the new state and held back for 900 ms. The parse of the
    // first query set is due about 700 ms from now, before they come.
    for (const char *command : {"//rl", "//??", "//BP", "//QA"})
        f->simulator.script(command, {{900, f->simulator.default_answer(command)}}, true);
    const int before = f->simulator.command_count();
    // Closes the file dialog, which cancels the load. Even a cancelled load sends a new query set,
    // and that is the one this test needs.
    f->driver.close_next();
    f->find<QPushButton>("pushButton_Load_Settings_File")->click();
    QVERIFY(wait_until([this, before] { return f->commands().mid(before).contains("//??"); }, 1000));
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    // Item 10 is the second custom name, behind nine fixed items and the first name. It shows that
    // the answer to "//rl" was parsed too, not just the one with the trigger.
    QCOMPARE(f->find<QComboBox>("comboBox_mouse_movement_resolution_setting_1")->itemText(10),
             QStringLiteral("SECOND"));
    QTest::qWait(300);
    QCOMPARE(f->driver.texts(), QStringList());
}

int main(int argc, char **argv)
{
    // Made before the application object exists, so its constructor must not create widgets. The
    // windows are built inside the tests.
    Tst_serial_session test;
    // CTest runs the suite in two parts side by side ("--all-but").
    return child_or_test_main(argc, argv, test, {});
}
#include "tst_serial_session.moc"
