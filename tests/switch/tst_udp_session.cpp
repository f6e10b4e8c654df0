// End to end over the network link: the Vasq and Quor windows' UDP socket to
// the switch simulator on loopback, port 23. The connection set-up is not run
// here: the window is built with its set-up dialog closed, told the module's
// address, and linked by On.

#include "app/brisalon_korvane_quor.h"
#include "app/brisalon_korvane_vasq.h"
#include "tests/support/child_process.h"
#include "tests/support/delay_check.h"
#include "tests/support/find_widget.h"
#include "tests/support/modal_driver.h"
#include "tests/support/switch_simulator.h"
#include "tests/support/udp_window.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// A loopback address of its own. The simulator listens on it, the window gets it as the module's
// address, and main_road() expects it in the IP label.
const QString switch_address = QStringLiteral("127.0.9.1");
// The indicator's colour is read from its style sheet, so these strings have to match the window's
// own character for character.
const QString green_style =
    QStringLiteral("background-color: green; border-radius: 10px; height: 20px; width: 20px;");
const QString red_style =
    QStringLiteral("background-color: red; border-radius: 10px; height: 20px; width: 20px;");

// The rows of a test run once in each window that has the UDP link.
void both_network_models()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Vasq") << QByteArray("Vasq");
    QTest::newRow("Quor") << QByteArray("Quor");
}

// Everything one test needs. Members are destroyed in reverse order, so the window goes while the
// driver and the simulator still exist. The access pointer owns nothing: it is another view of the
// object that window holds.
struct Rig
{
    Switch_simulator simulator;
    Modal_driver driver;
    std::unique_ptr<Main_window> window;
    Udp_access *access = nullptr;

    // The window without a link: its set-up dialog is closed.
    void build(const QByteArray &model)
    {
        simulator.set_model(model == "Quor" ? Switch_simulator::Model::quor
                                            : Switch_simulator::Model::vasq);
        // The driver is told before the window is made, so that it is ready when the set-up dialog
        // comes up.
        driver.close_next();
        window = make_udp_window(model, &access);
        window->show();
        access->set_module_address(switch_address);
    }

    // On, and the GUI thread kept busy while the answers arrive, so that
    // whatever the switch sent is pending together at the first readyRead.
    void press_on()
    {
        find<QPushButton>("pushButton_ON_Connection")->click();
        // msleep() runs no events, unlike QTest::qWait(), which would let the socket read the
        // datagrams one by one as they come.
        QThread::msleep(300);
    }

    // The simulator listens before On is pressed, so that the first query finds it. False means
    // that the address could not be bound or that the pages were not filled in time.
    bool start(const QByteArray &model)
    {
        if (!simulator.listen_udp(QHostAddress(switch_address)))
            return false;
        build(model);
        press_on();
        return filled();
    }

    // The hotkey label stands for the whole page: it shows "0" until answers have been parsed,
    // then the simulator's trigger. A test that changes the simulator's state before start() has
    // to leave hotkey_trigger alone, or this wait runs out.
    bool filled()
    {
        auto *hotkey = find<QLabel>("label_Current_Hotkey_Trigger_Data");
        return wait_until([hotkey] { return hotkey->text() == QStringLiteral("Scroll Lock"); }, 3000);
    }

    QList<QByteArray> commands() const
    {
        QList<QByteArray> result;
        for (QByteArray command : simulator.commands(Switch_simulator::udp_link)) {
            // The last byte is the terminator. Without it a command compares equal to plain text
            // such as "//rl".
            command.chop(1);
            result.append(command);
        }
        return result;
    }

    QString terminal() const { return find<QTextEdit>("textEdit_Main_Terminal")->toPlainText(); }

    template <class T>
    T *find(const char *object_name) const
    {
        return find_widget<T>(window.get(), object_name);
    }
};

// The queries in the order the window sends them after On, a Refresh or a cancelled load. "//rl"
// has to stay first: change_before_the_answers_came() scripts that one and silences the rest with
// mid(1).
QList<QByteArray> query_set(const QByteArray &model)
{
    QList<QByteArray> set{"//rl", "//??", "//BP"};
    if (model == "Quor")
        set.append("//QA");
    return set;
}

} // namespace

// The tests drive a real window against the simulator: they change or script its answers, press
// buttons or send unasked datagrams, then compare the commands received, the widgets and the
// message boxes. An empty driver.texts() stands for a run without an error box. Scenarios timed
// from the press of On run in a child process, because the window may end the process after its
// message.
class Tst_udp_session : public QObject
{
    Q_OBJECT
private slots:
    void main_road_data();
    void main_road();
    void notice_order_data();
    void notice_order();
    void datagrams_pending_together_are_read_in_order();
    void empty_datagram_is_no_answer();
    void datagram_before_confirmation_is_not_shown();
    void saved_layout_is_read_alone_data();
    void saved_layout_is_read_alone();
    void refresh_after_a_saved_layout_fills_the_pages();
    void cancelled_load_takes_the_new_initial_answer_data();
    void cancelled_load_takes_the_new_initial_answer();
    void off_after_an_unanswered_refresh_disconnects();
    void writer_gates();
    void link_wait_and_check_timings_data();
    void link_wait_and_check_timings();
    void off_disarms_the_link_check();
    void datagrams_while_an_error_box_is_open_data();
    void datagrams_while_an_error_box_is_open();
    void change_before_the_answers_came_data();
    void change_before_the_answers_came();
    void custom_names_holding_layout_keys_data();
    void custom_names_holding_layout_keys();
};

void Tst_udp_session::main_road_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("datagram_per_answer");
    QTest::newRow("Vasq, one datagram") << QByteArray("Vasq") << false;
    QTest::newRow("Vasq, one datagram per answer") << QByteArray("Vasq") << true;
    QTest::newRow("Quor, one datagram") << QByteArray("Quor") << false;
    QTest::newRow("Quor, one datagram per answer") << QByteArray("Quor") << true;
}

void Tst_udp_session::main_road()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, datagram_per_answer);
    Rig rig;
    // Set before start(), since the answers to On are already sent in this form.
    rig.simulator.set_udp_datagram_per_answer(datagram_per_answer);
    QVERIFY(rig.start(model));
    // Gives surplus commands and late message boxes time to show up before the lists are compared.
    QTest::qWait(200);
    QCOMPARE(rig.commands(), query_set(model));
    QCOMPARE(rig.driver.texts(), QStringList());
    QCOMPARE(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), green_style);
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.9.1"));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(), QStringLiteral("  Name: "));
    // The list of ports starts at 2: a port limit of 4 is index 2, and a limit of 3 is index 1.
    QCOMPARE(rig.find<QComboBox>("comboBox_Select_active_port")->currentIndex(), 2);
    QCOMPARE(rig.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    QCOMPARE(rig.find<QLineEdit>("lineEdit_MouseParking_y")->text(), QStringLiteral("50"));
    auto *table = rig.find<QTableWidget>("tableWidget");
    for (int column = 0; column < 4; ++column)
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    QVERIFY(rig.terminal().contains("KM Port Limit: 4"));
    QVERIFY(rig.terminal().contains("Current parking location: X=50 Y=50"));
}

void Tst_udp_session::notice_order_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("km_index");
    QTest::addColumn<int>("usb_index");
    // The two models run their handlers in different orders; in either the
    // notice the switch sent later in the datagram wins.
    for (const char *model : {"Vasq", "Quor"}) {
        // A notice's number is one more than the index it selects. **C moves the KM box alone and
        // **M moves both boxes. So **M2 sets both to 1, then **C3 sets KM to 2 and leaves USB at
        // 1.
        QTest::addRow("%s: **M, then **C", model) << QByteArray(model) << QByteArray("**M2\n**C3\n") << 2 << 1;
        QTest::addRow("%s: **C, then **M", model) << QByteArray(model) << QByteArray("**C3\n**M2\n") << 1 << 1;
        // **U4 would put USB at 3, but the later **M2 takes both boxes to 1. The KM line then
        // moves KM alone, to 2.
        QTest::addRow("%s: **U, then **M, then the KM line", model)
            << QByteArray(model) << QByteArray("**U4\n**M2\nCurrent KM Control: 3\n") << 2 << 1;
        // USB stays at its starting 0, because **C does not touch it.
        QTest::addRow("%s: two **C", model) << QByteArray(model) << QByteArray("**C3\n**C4\n") << 3 << 0;
    }
}

void Tst_udp_session::notice_order()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, text);
    QFETCH(int, km_index);
    QFETCH(int, usb_index);
    Rig rig;
    QVERIFY(rig.start(model));
    // Both boxes have to start at 0, or an expected index could be there already without the
    // notice having done anything.
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 0);
    QCOMPARE(rig.find<QComboBox>("comboBox_USB_Control")->currentIndex(), 0);
    const int before = int(rig.commands().size());
    rig.simulator.send_unasked(text, 0, Switch_simulator::udp_link);
    // The end of the terminal text is the sign that the datagram was read. The boxes are compared
    // right after it, without a wait of their own.
    QVERIFY(wait_until([&rig, &text] { return rig.terminal().endsWith(QString::fromUtf8(text)); }));
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), km_index);
    QCOMPARE(rig.find<QComboBox>("comboBox_USB_Control")->currentIndex(), usb_index);
    QTest::qWait(100);
    // A notice is not sent back to the switch.
    QCOMPARE(int(rig.commands().size()), before);
}

void Tst_udp_session::datagrams_pending_together_are_read_in_order()
{
    Rig rig;
    QVERIFY(rig.start("Vasq"));
    rig.simulator.send_unasked("**C2\n", 0, Switch_simulator::udp_link);
    // Sent 5 ms after the first, so the order of arrival is settled. The sleep keeps the GUI
    // thread from reading either until both are pending.
    rig.simulator.send_unasked("**C3\n", 5, Switch_simulator::udp_link);
    QThread::msleep(300);
    QVERIFY(wait_until([&rig] { return rig.terminal().endsWith("**C2\n**C3\n"); }));
    // Read in their order: the switch's latest word wins.
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 2);

    // The same behind answers that came as several datagrams, which are
    // taken together as the answers.
    Switch_simulator::State state = rig.simulator.state();
    // A trigger other than the one on the page marks the new answers: when the label turns to
    // "Pause", the Refresh has been parsed.
    state.hotkey_trigger = "Pause";
    rig.simulator.set_state(state);
    QList<Switch_simulator::Chunk> chunks;
    for (const QByteArray query : {QByteArray("//rl"), QByteArray("//??"), QByteArray("//BP")})
        chunks.append({0, rig.simulator.default_answer(query)});
    chunks.append({0, "**C4\n"});
    // Makes sure that the test can fail: the answers themselves name channel 1, index 0, so index
    // 3 at the end can only come from the **C4 behind them.
    QVERIFY(chunks.at(1).bytes.contains("Current KM Control: 1\n"));
    // The reply to "//rl" carries all three answers and then the notice, each as a chunk of its
    // own. The other two queries are silenced, so that nothing follows **C4 and sets the KM box
    // again.
    rig.simulator.script("//rl", chunks, true);
    rig.simulator.silence("//??", true);
    rig.simulator.silence("//BP", true);
    rig.find<QPushButton>("pushButton_Refresh")->click();
    QThread::msleep(300);
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }));
    QTest::qWait(100);
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 3);
    QCOMPARE(rig.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    QVERIFY(rig.terminal().endsWith("**C4\n"));
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::empty_datagram_is_no_answer()
{
    Rig rig;
    QVERIFY(rig.start("Vasq"));
    Switch_simulator::State state = rig.simulator.state();
    state.hotkey_trigger = "Pause";
    rig.simulator.set_state(state);
    // Put together after set_state(), so that the text holds the new trigger.
    const QByteArray answers = rig.simulator.default_answer("//rl")
        + rig.simulator.default_answer("//??") + rig.simulator.default_answer("//BP");
    rig.simulator.silence("//rl", true);
    rig.simulator.silence("//??", true);
    rig.simulator.silence("//BP", true);
    rig.find<QPushButton>("pushButton_Refresh")->click();
    // Comes while the answers to the Refresh are awaited. Taken for them, it would hold no layout
    // and bring up the error box, and the real answers would then no longer be awaited.
    rig.simulator.send_unasked("", 100, Switch_simulator::udp_link);
    QTest::qWait(400);
    QCOMPARE(rig.driver.texts(), QStringList());
    // The answers still awaited are taken from the next text.
    rig.simulator.send_unasked(answers, 0, Switch_simulator::udp_link);
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }));
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::datagram_before_confirmation_is_not_shown()
{
    Rig rig;
    QVERIFY(rig.simulator.listen_udp(QHostAddress(switch_address)));
    // The reply lacks the "//RL" that confirms the link, so the first datagram is a notice and
    // nothing else.
    rig.simulator.script("//rl", {{0, "**C3\n"}}, true);
    rig.simulator.silence("//??", true);
    rig.simulator.silence("//BP", true);
    // build() and press_on() are called singly, because start() would wait for a hotkey label that
    // this reply cannot fill.
    rig.build("Vasq");
    rig.press_on();
    QVERIFY(wait_until([&rig] { return !rig.driver.messages.isEmpty(); }, 3000));
    QTest::qWait(100);
    // Taken as the awaited answers all the same: it holds no layout.
    QCOMPARE(rig.driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    QCOMPARE(rig.find<QLabel>("label_Current_Hotkey_Trigger_Data")->text(), QStringLiteral("0"));
    // And searched for notices.
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 2);
    // Text that comes before the confirmation is handled but not shown, and the indicator stays
    // red.
    QCOMPARE(rig.terminal(), QString());
    QCOMPARE(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), red_style);

    // The confirmation may come late and unasked. It is the first text the terminal shows, and it
    // switches the indicator and the buttons to the linked state.
    rig.simulator.send_unasked("//RL\n", 0, Switch_simulator::udp_link);
    QVERIFY(wait_until([&rig] { return rig.terminal() == QStringLiteral("//RL\n"); }));
    QCOMPARE(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), green_style);
    QVERIFY(!rig.find<QPushButton>("pushButton_ON_Connection")->isEnabled());
    QVERIFY(rig.find<QPushButton>("pushButton_OFF_Connection")->isEnabled());
    QVERIFY(rig.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
}

void Tst_udp_session::saved_layout_is_read_alone_data()
{
    // Each model reads its notices in its own order.
    both_network_models();
}

void Tst_udp_session::saved_layout_is_read_alone()
{
    QFETCH(QByteArray, model);
    Rig rig;
    QVERIFY(rig.start(model));
    // The user's choice since the last full parse; a full parse would put the
    // stored answer's "Current KM Control: 1" back.
    auto *km = rig.find<QComboBox>("comboBox_KM_Control");
    km->setCurrentIndex(3);
    // The command has to reach the switch before the commands are counted below, or it would turn
    // up among those that follow the saved layout.
    QVERIFY(wait_until([&rig] { return rig.commands().contains("//c4"); }));
    Switch_simulator::State state = rig.simulator.state();
    // Cells count from 1, four to a row. Cells 5 to 8 therefore put channels 1 to 4 into row 1,
    // columns 0 to 3.
    state.cells = {5, 6, 7, 8};
    rig.simulator.set_state(state);
    const int before = int(rig.commands().size());
    // This line from the switch makes the window ask for the layout, and only for that: "//BP"
    // without the rest of the query set.
    rig.simulator.send_unasked("Saving horizontal dimension as 4\n", 0, Switch_simulator::udp_link);
    QVERIFY(wait_until([&rig, before] { return rig.commands().mid(before) == QList<QByteArray>{"//BP"}; }));
    auto *table = rig.find<QTableWidget>("tableWidget");
    // An empty cell has no item at all, so the first item in row 1 shows that the new layout was
    // drawn. Row 0 has to be without items afterwards.
    QVERIFY(wait_until([table] { return table->item(1, 0) != nullptr; }, 2000));
    for (int column = 0; column < 4; ++column) {
        QVERIFY(!table->item(0, column));
        QCOMPARE(table->item(1, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    }
    // Still the user's choice: the datagram with the layout was not parsed together with the
    // stored answers.
    QCOMPARE(km->currentIndex(), 3);
    QCOMPARE(rig.driver.texts(), QStringList());
    // The re-read is over: the next datagram is no layout.
    rig.simulator.send_unasked("**U3\n", 0, Switch_simulator::udp_link);
    QVERIFY(wait_until([&rig] { return rig.find<QComboBox>("comboBox_USB_Control")->currentIndex() == 2; }));
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Channel 1"));
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::refresh_after_a_saved_layout_fills_the_pages()
{
    Rig rig;
    QVERIFY(rig.start("Vasq"));
    Switch_simulator::State state = rig.simulator.state();
    state.cells = {5, 6, 7, 8};
    rig.simulator.set_state(state);
    rig.simulator.send_unasked("Saving horizontal dimension as 4\n", 0, Switch_simulator::udp_link);
    auto *table = rig.find<QTableWidget>("tableWidget");
    QVERIFY(wait_until([table] { return table->item(1, 0) != nullptr; }, 2000));

    // The re-read is over: the answers to a Refresh are parsed whole again.
    state.hotkey_trigger = "Pause";
    // Channel, cursor rolling and cells all differ from what the page shows. If the window still
    // took the next datagram for a layout alone, the first two would keep their old values.
    state.km_channel = 3;
    state.cursor_rolling = false;
    state.cells = {9, 10, 11, 12};
    rig.simulator.set_state(state);
    const int before = int(rig.commands().size());
    rig.find<QPushButton>("pushButton_Refresh")->click();
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    QCOMPARE(rig.commands().mid(before), query_set("Vasq"));
    QCOMPARE(rig.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 2);
    QCOMPARE(rig.find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll")->currentIndex(), 0);
    QCOMPARE(rig.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    // Cells 9 to 12 are row 2, and row 1 from the layout before has to be emptied.
    for (int column = 0; column < 4; ++column) {
        QVERIFY(!table->item(1, column));
        QCOMPARE(table->item(2, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
    }
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::cancelled_load_takes_the_new_initial_answer_data()
{
    both_network_models();
}

// A load that chose no file reads the switch again as a refresh does: the
// link is confirmed afresh, so the new answer to "//rl" is the one parsed.
// On this link nothing else stores that answer.
void Tst_udp_session::cancelled_load_takes_the_new_initial_answer()
{
    QFETCH(QByteArray, model);
    // A native file dialog is no Qt widget that the driver could find and reject. The attribute
    // holds for the whole application and stays set after this test.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    Rig rig;
    QVERIFY(rig.start(model));
    auto *rolling = rig.find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll");
    QCOMPARE(rolling->currentIndex(), 1);
    Switch_simulator::State state = rig.simulator.state();
    state.hotkey_trigger = "Pause";
    state.cursor_rolling = false;
    state.port_limit = 3;
    rig.simulator.set_state(state);

    const int before = int(rig.commands().size());
    // Registered before the click, because the click returns only once the dialog is closed.
    rig.driver.on_next_dialog([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    rig.find<QPushButton>("pushButton_Load_Settings_File")->click();
    // Nothing left to do means that the dialog did come up and was rejected. Without this check a
    // load button that opened nothing could pass unnoticed.
    QCOMPARE(rig.driver.pending_actions(), 0);
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 3000));
    QCOMPARE(rig.commands().mid(before), query_set(model));
    // Rolling was 1 and the port index 2 before. Both follow the changed state, so the old stored
    // answer was not parsed again.
    QCOMPARE(rolling->currentIndex(), 0);
    QCOMPARE(rig.find<QComboBox>("comboBox_Select_active_port")->currentIndex(), 1);
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::off_after_an_unanswered_refresh_disconnects()
{
    Rig rig;
    QVERIFY(rig.start("Vasq"));
    // The simulator falls silent before the Refresh, so the window is still waiting for answers
    // when Off is pressed.
    rig.simulator.set_dead(true);
    rig.find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(300);
    rig.find<QPushButton>("pushButton_OFF_Connection")->click();
    // Compared without a wait: Off has to take effect within the click, whatever is still awaited.
    QCOMPARE(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), red_style);
    QVERIFY(rig.find<QPushButton>("pushButton_ON_Connection")->isEnabled());
    QVERIFY(!rig.find<QPushButton>("pushButton_OFF_Connection")->isEnabled());
    QVERIFY(!rig.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(!rig.find<QComboBox>("comboBox_KM_Control")->isEnabled());
    // And On links again.
    rig.simulator.set_dead(false);
    rig.press_on();
    auto *on = rig.find<QPushButton>("pushButton_ON_Connection");
    // A disabled On button is the sign of a confirmed link here. The hotkey label would not do, as
    // it may still show the text of the first link.
    QVERIFY(wait_until([on] { return !on->isEnabled(); }, 3000));
    QCOMPARE(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet(), green_style);
}

void Tst_udp_session::writer_gates()
{
    // The Vasq window on a serial link, RS232 chosen.
    Rig rig;
    const QString path = rig.simulator.open_pty();
    // The variable hands the pseudo-terminal's path to the window, so it is set before the window
    // is made. It is emptied again below, so that windows made later in this process do not find
    // the port.
    qputenv("BRISALON_SERIAL_PORTS", path.toUtf8());
    rig.simulator.set_model(Switch_simulator::Model::vasq);
    rig.driver.on_next_dialog(&Window_fixture::choose_rs232);
    auto *vasq = new Udp_window<Brisalon_Korvane_VASQ>;
    vasq->set_tcp_ip(false);
    rig.access = vasq;
    // From here on the rig owns the window, and access points to the same object, as after
    // build().
    rig.window.reset(vasq);
    rig.window->show();
    qputenv("BRISALON_SERIAL_PORTS", "");
    QVERIFY(rig.filled());
    // Lets the rest of the start-up commands arrive before they are counted.
    QTest::qWait(200);
    auto *soft_reset = rig.find<QPushButton>("pushButton_Soft_Reset");
    const int before = rig.simulator.command_count();

    // TCP/IP chosen, no socket: the old serial port gets nothing.
    rig.access->set_tcp_ip(true);
    soft_reset->click();
    rig.access->set_tcp_ip(false);
    // Writing disabled.
    rig.access->set_write_enabled(false);
    soft_reset->click();
    QTest::qWait(300);
    // One count covers both clicks, the one with TCP/IP chosen and the one with writing disabled:
    // neither reached the switch.
    QCOMPARE(rig.simulator.command_count(), before);

    rig.access->set_write_enabled(true);
    soft_reset->click();
    // The same button now sends, so the silence before was the gates' doing. Exactly one more
    // command also shows that the earlier clicks were not kept and sent late.
    QVERIFY(wait_until([&rig, before] { return rig.simulator.command_count() == before + 1; }));
    // The raw bytes, with the carriage return that ends a command on the wire.
    QCOMPARE(rig.simulator.received().last().bytes, QByteArray("//R\r"));
    QCOMPARE(rig.simulator.received().last().link, 1);
}

namespace {

// The child's clock starts when On is pressed; every message box is printed
// with the milliseconds since then.
QElapsedTimer since_on;

void print_timed_messages(Modal_driver &driver)
{
    driver.message_observer = [](const Modal_driver::Message &message) {
        std::printf("MESSAGE %lld %s|%s\n", static_cast<long long>(since_on.elapsed()),
                    qPrintable(message.title), qPrintable(message.text));
        // Output to a pipe is buffered in blocks. The flush gets the line to the parent even if
        // the process ends right after the box.
        std::fflush(stdout);
    };
}

// The time printed with the message, -1 when it did not come.
qint64 message_time(const QByteArray &output, const QByteArray &text)
{
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("MESSAGE ") || !line.endsWith(text))
            continue;
        // The number starts behind the 8 characters of "MESSAGE ". In "MESSAGE 7012 |No
        // connection" the next space is at 12, so 12 - 8 = 4 characters are taken: 7012. The first
        // line that matches decides.
        return line.mid(8, line.indexOf(' ', 8) - 8).toLongLong();
    }
    return -1;
}

} // namespace

void Tst_udp_session::link_wait_and_check_timings_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("earliest_ms");
    QTest::addColumn<int>("latest_ms");
    // A socket that cannot connect fails at once; the wait ends within 3000 ms.
    QTest::newRow("no connection") << "no-connection" << QByteArray(" |No connection") << 0
                                   << int(3000 + delay_slack_ms);
    // The clock starts before the click that arms the check.
    QTest::newRow("link never confirmed")
        << "never-confirmed" << QByteArray(" |Check if the device is on the same network as the PC")
        << 7000 << int(7000 + delay_slack_ms);
}

void Tst_udp_session::link_wait_and_check_timings()
{
    QFETCH(QString, scenario);
    QFETCH(QByteArray, message);
    QFETCH(int, earliest_ms);
    QFETCH(int, latest_ms);
    const Child_result result = run_child(scenario, child_environment({}));
    // The scenarios themselves return 0 or 98, so 1 shows that the window ended the process after
    // its message.
    QCOMPARE(result.exit_code, 1);
    const qint64 at = message_time(result.output, message);
    qInfo("%s after %lld ms (%d to %d)", message.constData(), static_cast<long long>(at), earliest_ms,
          latest_ms);
    // A message that never came gives -1, which is below even the earliest time of 0.
    QVERIFY2(at >= earliest_ms && at <= latest_ms,
             qPrintable(QString::number(at) + "\n" + QString::fromUtf8(result.output)));
}

void Tst_udp_session::off_disarms_the_link_check()
{
    const Child_result result = run_child(QStringLiteral("off-after-confirmation"), child_environment({}));
    // A child that never got its link returns 97 and fails here. Silence alone would not prove
    // that Off stopped the check.
    QVERIFY2(result.exit_code == 0, result.output.constData());
    QVERIFY2(!result.output.contains("MESSAGE"), result.output.constData());
}

void Tst_udp_session::change_before_the_answers_came_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("combo_box");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("command");
    // Each row picks a value that the answers contradict: they hold rolling at index 1, the ports
    // at 2 and KM at 0. If the answers overwrote the user's change, the box would show it.
    QTest::newRow("Vasq: cursor rolling") << QByteArray("Vasq")
                                          << QByteArray("comboBox_Enable_or_Disable_Cursor_Roll") << 0
                                          << QByteArray("//o0");
    QTest::newRow("Quor: ports") << QByteArray("Quor") << QByteArray("comboBox_Select_active_port") << 1
                                 << QByteArray("//D3");
    QTest::newRow("Quor: KM Control") << QByteArray("Quor") << QByteArray("comboBox_KM_Control") << 3
                                      << QByteArray("//c4");
}

// The switch answered the query set before it took the user's change, which
// the answers' datagram then overtook: the change stays on the page.
void Tst_udp_session::change_before_the_answers_came()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, combo_box);
    QFETCH(int, index);
    QFETCH(QByteArray, command);
    Rig rig;
    QVERIFY(rig.start(model));
    Switch_simulator::State state = rig.simulator.state();
    state.hotkey_trigger = "Pause";
    rig.simulator.set_state(state);
    // Collected before the change is made, so the text still carries the old value of the box.
    QByteArray answers;
    for (const QByteArray &query : query_set(model))
        answers += rig.simulator.default_answer(query);
    // The answers leave 300 ms after "//rl" and the change is made after about 100 ms, so it falls
    // between the query and the answers.
    rig.simulator.script("//rl", {{300, answers}}, true);
    for (const QByteArray &query : query_set(model).mid(1))
        rig.simulator.silence(query, true);
    const int before = int(rig.commands().size());
    rig.find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(100);
    auto *changed = rig.find<QComboBox>(combo_box.constData());
    changed->setCurrentIndex(index);
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 2000));
    QTest::qWait(100);
    // The change is sent once, behind the queries. Nothing is sent again when the answers are
    // parsed.
    QCOMPARE(rig.commands().mid(before), query_set(model) + QList<QByteArray>{command});
    QCOMPARE(changed->currentIndex(), index);
    QCOMPARE(rig.driver.texts(), QStringList());
}

void Tst_udp_session::datagrams_while_an_error_box_is_open_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("layout_re_read");
    for (const QByteArray model : {QByteArray("Vasq"), QByteArray("Quor")}) {
        QTest::newRow(model + ": the answers cannot be parsed") << model << false;
        QTest::newRow(model + ": the re-read layout cannot be decoded") << model << true;
    }
}

// The error box is shown from inside the socket's read slot. What comes while
// it is open is taken by the time it closes, and the link reads on after it.
void Tst_udp_session::datagrams_while_an_error_box_is_open()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, layout_re_read);
    const QString error = QStringLiteral("Setting data from Dralo error");
    Rig rig;
    QVERIFY(rig.start(model));
    auto *km = rig.find<QComboBox>("comboBox_KM_Control");
    auto *usb = rig.find<QComboBox>("comboBox_USB_Control");
    QCOMPARE(km->currentIndex(), 0);
    QCOMPARE(usb->currentIndex(), 0);

    // Ok is pressed 400 ms after the datagram was sent; it is read while the
    // box is still open, before anything the window may send meanwhile.
    int km_while_open = -1;
    rig.driver.hold_boxes_with_text(error, 400, [&] {
        rig.simulator.send_unasked("**C3\n", 0, Switch_simulator::udp_link);
        QTimer::singleShot(300, [&] {
            // The box is looked up again at 300 ms, because it may be gone by then. In that case
            // km_while_open stays -1 and the comparison below fails.
            if (rig.driver.find(error)->box)
                km_while_open = km->currentIndex();
        });
    });
    if (layout_re_read) {
        // The saved layout makes the window ask "//BP", and the reply holds nothing it could
        // decode.
        rig.simulator.script("//BP", {{0, "no layout here\n"}}, true);
        rig.simulator.send_unasked("Saving horizontal dimension as 4\n", 0, Switch_simulator::udp_link);
    } else {
        // "//RL" confirms the link, so only the parsing fails and the terminal goes on showing
        // text.
        rig.simulator.script("//rl", {{0, "//RL\nno answer here\n"}}, true);
        rig.simulator.silence("//??", true);
        rig.simulator.silence("//BP", true);
        // Only the Quor window sends this query. In the Vasq row the line has no effect.
        rig.simulator.silence("//QA", true);
        rig.find<QPushButton>("pushButton_Refresh")->click();
    }
    // The message has to exist before the next wait looks it up and reads its box.
    QVERIFY(wait_until([&] { return rig.driver.saw(error); }, 3000));
    QVERIFY(wait_until([&] { return rig.driver.held_boxes_answered == 1 && !rig.driver.find(error)->box; }, 3000));
    QCOMPARE(km_while_open, 2);
    QVERIFY2(wait_until([km] { return km->currentIndex() == 2; }, 1000),
             "the datagram that came while the box was open was not read");
    QVERIFY(rig.terminal().endsWith("**C3\n"));

    // Sent only after the box has closed, to show that the return from the read slot left the
    // socket reading.
    rig.simulator.send_unasked("**U2\n", 0, Switch_simulator::udp_link);
    QVERIFY2(wait_until([usb] { return usb->currentIndex() == 1; }, 1000),
             "the link read nothing after the box");
    QVERIFY(rig.terminal().endsWith("**C3\n**U2\n"));
    QCOMPARE(km->currentIndex(), 2);
    // One box in all: neither notice was taken for an answer and brought up a second.
    QCOMPARE(rig.driver.texts(), QStringList{error});
}

namespace {

// Nothing listens in this scenario. The final return is reached only if the window did not end the
// process, and the parent then sees 0 instead of 1.
int no_connection()
{
    Rig rig;
    print_timed_messages(rig.driver);
    rig.build("Vasq");
    // The network set-up never got as far as a module address.
    rig.access->set_module_address(QString());
    since_on.start();
    rig.find<QPushButton>("pushButton_ON_Connection")->click();
    return 0;
}

int never_confirmed()
{
    Rig rig;
    if (!rig.simulator.listen_udp(QHostAddress(switch_address)))
        return 98;
    // The simulator holds the port but does not answer, so the socket can send while the link is
    // never confirmed.
    rig.simulator.set_dead(true);
    print_timed_messages(rig.driver);
    rig.build("Vasq");
    since_on.start();
    rig.find<QPushButton>("pushButton_ON_Connection")->click();
    // The condition is never met, so this runs the event loop for 9000 ms, long enough for the
    // check at 7000 ms. A plain sleep would keep its timer from firing.
    wait_until([] { return false; }, 9000);
    return 0;
}

int off_after_confirmation()
{
    Rig rig;
    print_timed_messages(rig.driver);
    // Started before start(), which presses On. A message printed later then carries a time
    // counted from before the click.
    since_on.start();
    if (!rig.start("Vasq"))
        return 97;
    QTest::qWait(500);
    rig.find<QPushButton>("pushButton_OFF_Connection")->click();
    // Past the 7000 ms after On.
    wait_until([] { return false; }, 8000);
    return 0;
}

} // namespace

void Tst_udp_session::custom_names_holding_layout_keys_data()
{
    both_network_models();
}

void Tst_udp_session::custom_names_holding_layout_keys()
{
    // The answers come in one datagram, the custom names before the layout.
    QFETCH(QByteArray, model);
    Rig rig;
    Switch_simulator::State state = rig.simulator.state();
    // The names look like pieces of a layout: "01B16" reads as channel 1 in cell 16. They come
    // first in the datagram, so a search that takes the first match would find them instead of the
    // real layout.
    state.custom[0].name = "VB02B";
    state.custom[2].name = "01B16";
    state.cells = {5, 6, 7, 8};
    rig.simulator.set_state(state);
    // The state was changed before On, so the very first answers hold the names.
    QVERIFY(rig.start(model));
    QTest::qWait(200);
    QCOMPARE(rig.driver.texts(), QStringList());
    // Each group is FF, the channel, B and the cell, with two digits each. Channel 1 in cell 5
    // gives FF01B05 and channel 4 in cell 8 gives FF04B08.
    QCOMPARE(rig.window->get_topology_command(), QStringLiteral("//FF01B05FF02B06FF03B07FF04B08"));
    auto *resolution = rig.find<QComboBox>("comboBox_mouse_movement_resolution_setting_1");
    // Custom names follow nine other entries: custom[0] is item 9 and custom[2] is item 11.
    QCOMPARE(resolution->itemText(9), QStringLiteral("VB02B"));
    QCOMPARE(resolution->itemText(11), QStringLiteral("01B16"));
}

int main(int argc, char **argv)
{
    Tst_udp_session test;
    // The same program serves as test and as child. The names here have to equal those given to
    // run_child(), and each function's return value becomes the exit code the parent compares,
    // unless the window ends the process first.
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("no-connection"), no_connection},
                               {QStringLiteral("never-confirmed"), never_confirmed},
                               {QStringLiteral("off-after-confirmation"), off_after_confirmation}});
}

#include "tst_udp_session.moc"
