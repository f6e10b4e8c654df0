/*
 * Runs the simulated switch in-process and talks to it as a client would, over real
 * pseudo-terminals and UDP sockets, then compares the bytes received with fixed text or with the
 * simulator's own default answer. Commands and answers travel asynchronously, so the tests wait
 * for a byte count or a command count before they look at data or state. Serial links are numbered
 * from 1 in the order they are opened, and UDP is link 0. Each test builds its own simulator, so
 * no state carries over between tests or data rows.
 */
#include "tests/support/modal_driver.h"
#include "tests/support/switch_simulator.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSerialPort>
#include <QTest>
#include <QUdpSocket>

namespace {

// Far from the addresses other suites are likely to pick.
const QHostAddress udp_address("127.0.23.1");
const QHostAddress moved_address("127.0.23.2");

// The tool's lookup: the text after the first key up to the line feed.
QByteArray value_after(const QByteArray &key, const QByteArray &text)
{
    // From "KM Port Limit: 4\nKM ..." the key "KM Port Limit: " gives "4". A missing key gives
    // "<absent>", which keeps it distinct from a key with an empty value, as the "audio none" row
    // needs.
    const int at = text.indexOf(key);
    if (at < 0)
        return "<absent>";
    const QByteArray rest = text.mid(at + key.size());
    const int end = rest.indexOf('\n');
    return end < 0 ? rest : rest.left(end);
}

// Puts link number and bytes into one string, such as "1 //c2\r", so a single comparison checks
// link, content and order.
QByteArrayList described(const QList<Switch_simulator::Received> &received)
{
    QByteArrayList result;
    for (const Switch_simulator::Received &r : received)
        result.append(QByteArray::number(r.link) + " " + r.bytes);
    return result;
}

// The order counts: the UDP test expects the answers joined, or listed, in this sequence.
const QByteArrayList query_set{"//rl\r", "//??\r", "//BP\r", "//QA\r"};

// The tool's side of a serial link: 115200 8N1, every read kept with its time.
class Serial_client
{
public:
    // The read handler is connected and the clock started before the port opens, so the first
    // bytes already find both in place.
    bool open(const QString &path)
    {
        port.setPortName(path);
        port.setBaudRate(QSerialPort::Baud115200);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        QObject::connect(&port, &QSerialPort::readyRead, [this] {
            const QByteArray chunk = port.readAll();
            // Stored twice: data joins the bytes for content checks, while reads keeps the chunk
            // borders and arrival times that the split answer test looks at.
            data += chunk;
            reads.append({clock.elapsed(), chunk});
        });
        clock.start();
        return port.open(QIODevice::ReadWrite);
    }

    void send(const QByteArray &bytes)
    {
        port.write(bytes);
        // Hands the bytes to the driver at once instead of leaving them in the port's buffer until
        // the event loop runs.
        port.flush();
    }

    // Waits for at least this many bytes. Surplus bytes do not fail here; they show up in the
    // exact comparison that follows in most tests.
    bool wait_for_size(int size) { return wait_until([&] { return data.size() >= size; }, 3000); }

    QSerialPort port;
    QByteArray data;
    QList<QPair<qint64, QByteArray>> reads;
    QElapsedTimer clock;
};

// The tool's side of the network link. Datagrams are kept apart, not joined, because the tests
// check how answers are divided among them.
class Udp_client
{
public:
    bool connect_to(const QHostAddress &address)
    {
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // Has to drain the socket: Qt does not emit readyRead again for later datagrams while
            // one is left unread.
            while (socket.hasPendingDatagrams())
                datagrams.append(socket.receiveDatagram().data());
        });
        // For UDP this sends nothing. It fixes the peer, so write() needs no address and datagrams
        // from other senders are not delivered.
        socket.connectToHost(address, 23);
        return socket.waitForConnected(1000);
    }

    // Counts bytes over all datagrams, so a wait can end at the same total whether the answers
    // came merged or apart.
    int total() const
    {
        int size = 0;
        for (const QByteArray &d : datagrams)
            size += d.size();
        return size;
    }

    QUdpSocket socket;
    QByteArrayList datagrams;
};

} // namespace

// Qt Test runs a slot named like a test plus "_data" first, then the test once per row it added.
// Renaming one of the two without the other breaks the pairing.
class Tst_switch_simulator : public QObject
{
    Q_OBJECT

private slots:
    void answers_the_query_set_with_the_keys_data();
    void answers_the_query_set_with_the_keys();
    void usb_key_with_or_without_colon();
    void answers_are_built_from_the_state_data();
    void answers_are_built_from_the_state();
    void a_command_changes_the_next_answer_data();
    void a_command_changes_the_next_answer();
    void a_scripted_answer_keeps_its_split_and_delays();
    void scripts_match_prefixes_silence_and_a_dead_switch_answers_nothing();
    void udp_coalesces_the_answers_data();
    void udp_coalesces_the_answers();
    void udp_moves_records_and_sends_notices();
    void records_every_command_byte_exact_per_link();
    void closing_the_pty_unplugs_the_port();
};

// Each row looks up one key in the joined answers of a fresh simulator, so the values are the
// state it starts with.
void Tst_switch_simulator::answers_the_query_set_with_the_keys_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("port limit") << QByteArray("KM Port Limit: ") << QByteArray("4");
    QTest::newRow("cursor rolling") << QByteArray("KM Cursor Rolling: ") << QByteArray("Enabled");
    QTest::newRow("tracking") << QByteArray("KM tracking mode: ") << QByteArray("Absolute Mouse Mode");
    QTest::newRow("C1") << QByteArray("C1\t") << QByteArray("100 100 SLOW");
    QTest::newRow("C4") << QByteArray("C4\t") << QByteArray("400 400 TURBO");
    QTest::newRow("resolution") << QByteArray("Channels resolution: ") << QByteArray("1 2 C1 4");
    QTest::newRow("buzzer") << QByteArray("Buzzer: ") << QByteArray("on");
    QTest::newRow("hotkey") << QByteArray("Current Hotkey Trigger: ") << QByteArray("Scroll Lock");
    QTest::newRow("KM control") << QByteArray("Current KM Control: ") << QByteArray("1");
    QTest::newRow("USB control") << QByteArray("Current USB Control: ") << QByteArray("1");
    // The lookup runs to the end of the line, so Y is part of the value and one row covers both
    // coordinates.
    QTest::newRow("parking") << QByteArray("Current parking location: X=") << QByteArray("50 Y=50");
    QTest::newRow("layout after //FF") << QByteArray("//FF")
                                       << QByteArray("01B01FF02B02FF03B03FF04B04");
    QTest::newRow("audio") << QByteArray("**A ") << QByteArray("0");
}

void Tst_switch_simulator::answers_the_query_set_with_the_keys()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    Switch_simulator sim;
    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));
    int size = 0;
    // The queries go out back to back without waiting. They change no state, so the sizes added up
    // here still hold when the answers are made.
    for (const QByteArray &query : query_set) {
        tool.send(query);
        size += sim.default_answer(query).size();
    }
    QVERIFY(tool.wait_for_size(size));
    // The query is sent in lower case, but the answer opens with the upper-case form.
    QVERIFY(tool.data.startsWith("//RL\n"));
    QVERIFY(!tool.data.contains('\r'));
    QCOMPARE(value_after(key, tool.data), value);
}

void Tst_switch_simulator::usb_key_with_or_without_colon()
{
    Switch_simulator sim;
    // The line feeds on both sides tie the match to a whole line. default_answer needs no open
    // link, so this test has no client.
    QVERIFY(sim.default_answer("//??").contains("\nCurrent USB Control: 1\n"));
    sim.set_usb_key_colon(false);
    QVERIFY(sim.default_answer("//??").contains("\nCurrent USB Control 1\n"));
}

void Tst_switch_simulator::answers_are_built_from_the_state_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("line_end");
    QTest::addColumn<QByteArray>("answer");
    // The answers show the formatting rules: custom sizes take three digits (7 and 45 become "007
    // 045"), and an empty name still leaves the blank before it, as in "500 001 \n".
    QTest::newRow("//rl") << QByteArray("//rl\r") << QByteArray("\n")
                          << QByteArray("//RL\nKM Port Limit: 2\nKM Cursor Rolling: Disabled\n"
                                        "KM tracking mode: Relative Mouse Mode\n"
                                        "C1\t100 100 SLOW\nC2\t007 045 MY FAST\n"
                                        "C3\t300 300 FAST\nC4\t500 001 \n"
                                        "Channels resolution: 9 C4 3 C2\nBuzzer: off\n");
    QTest::newRow("//??") << QByteArray("//??\r") << QByteArray("\n")
                          << QByteArray("Current Hotkey Trigger: Ctrl\nCurrent KM Control: 4\n"
                                        "Current USB Control: 3\n"
                                        "Current parking location: X=0 Y=100\n");
    // Screen and cell take two digits each, so cells 5, 6, 10 and 16 give "01B05", "02B06",
    // "03B10" and "04B16", with "FF" before each.
    QTest::newRow("//BP") << QByteArray("//BP\r") << QByteArray("\n")
                          << QByteArray("//FF01B05FF02B06FF03B10FF04B16\n");
    QTest::newRow("//QA") << QByteArray("//QA\r") << QByteArray("\n") << QByteArray("**A 1 3\n");
    QTest::newRow("//?? CR LF") << QByteArray("//??\r") << QByteArray("\r\n")
                                << QByteArray("Current Hotkey Trigger: Ctrl\r\nCurrent KM Control: 4\r\n"
                                              "Current USB Control: 3\r\n"
                                              "Current parking location: X=0 Y=100\r\n");
}

void Tst_switch_simulator::answers_are_built_from_the_state()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, line_end);
    QFETCH(QByteArray, answer);
    Switch_simulator sim;
    Switch_simulator::State state;
    state.port_limit = 2;
    state.cursor_rolling = false;
    state.relative_mouse = true;
    // The array counts from 0 while the answer counts from 1: custom[1] appears as C2 and
    // custom[3] as C4. The entries left alone keep their defaults in the expected text.
    state.custom[1] = {7, 45, "MY FAST"};
    state.custom[3] = {500, 1, ""};
    // Values above 9 name a custom resolution, the value minus 9: 13 prints as C4 and 11 as C2, so
    // the line reads "9 C4 3 C2".
    state.resolution = {9, 13, 3, 11};
    state.buzzer = false;
    state.hotkey_trigger = "Ctrl";
    state.km_channel = 4;
    state.usb_channel = 3;
    state.parking_x = 0;
    state.parking_y = 100;
    state.cells = {5, 6, 10, 16};
    state.audio = "1 3";
    sim.set_state(state);
    sim.set_line_end(line_end);
    QCOMPARE(sim.state(), state);

    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));
    tool.send(query);
    QVERIFY(tool.wait_for_size(answer.size()));
    QCOMPARE(tool.data, answer);

    sim.set_model(Switch_simulator::Model::vasq);
    // With the other model the audio query gets no answer at all, although the state still holds
    // "1 3".
    QVERIFY(sim.default_answer("//QA").isEmpty());
}

// Commands and queries stand here without a carriage return; the test adds it. Rows marked
// "ignored" expect the starting value, which shows that a value out of range is dropped and not
// clamped.
void Tst_switch_simulator::a_command_changes_the_next_answer_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    const QByteArray km = "Current KM Control: ";
    const QByteArray resolution = "Channels resolution: ";
    QTest::newRow("KM channel") << QByteArrayList{"//c3"} << QByteArray("//??") << km << QByteArray("3");
    QTest::newRow("KM channel 5 ignored") << QByteArrayList{"//c5"} << QByteArray("//??") << km << QByteArray("1");
    QTest::newRow("USB channel") << QByteArrayList{"//u4"} << QByteArray("//??")
                                 << QByteArray("Current USB Control: ") << QByteArray("4");
    QTest::newRow("port limit") << QByteArrayList{"//D2"} << QByteArray("//rl")
                                << QByteArray("KM Port Limit: ") << QByteArray("2");
    QTest::newRow("port limit 1 ignored") << QByteArrayList{"//D1"} << QByteArray("//rl")
                                          << QByteArray("KM Port Limit: ") << QByteArray("4");
    QTest::newRow("cursor rolling off") << QByteArrayList{"//o0"} << QByteArray("//rl")
                                        << QByteArray("KM Cursor Rolling: ") << QByteArray("Disabled");
    QTest::newRow("relative mouse") << QByteArrayList{"//km"} << QByteArray("//rl")
                                    << QByteArray("KM tracking mode: ") << QByteArray("Relative Mouse Mode");
    // Absolute is the starting mode, so the row first switches to relative; otherwise a //ks
    // without effect would pass.
    QTest::newRow("absolute mouse") << QByteArrayList{"//km", "//ks"} << QByteArray("//rl")
                                    << QByteArray("KM tracking mode: ") << QByteArray("Absolute Mouse Mode");
    QTest::newRow("fixed resolution") << QByteArrayList{"//CE 3 9"} << QByteArray("//rl") << resolution
                                      << QByteArray("1 2 9 4");
    QTest::newRow("custom resolution") << QByteArrayList{"//CE 1 13"} << QByteArray("//rl") << resolution
                                       << QByteArray("C4 2 C1 4");
    QTest::newRow("resolution 14 ignored") << QByteArrayList{"//CE 1 14"} << QByteArray("//rl")
                                           << resolution << QByteArray("1 2 C1 4");
    QTest::newRow("parking") << QByteArrayList{"//MP 10 90"} << QByteArray("//??")
                             << QByteArray("Current parking location: X=") << QByteArray("10 Y=90");
    // With x missing the whole command is dropped: y stays 50 although 90 was given.
    QTest::newRow("parking without x ignored") << QByteArrayList{"//MP  90"} << QByteArray("//??")
                                               << QByteArray("Current parking location: X=")
                                               << QByteArray("50 Y=50");
    QTest::newRow("buzzer off") << QByteArrayList{"//B0"} << QByteArray("//rl") << QByteArray("Buzzer: ")
                                << QByteArray("off");
    // The marker may be written "CC2" or, as in the next row, "C3". One closing blank is taken off
    // the name, while blanks inside it stay, as in "MY FAST".
    QTest::newRow("custom, marker C2") << QByteArrayList{"//MM CC2 50 7 FOO "} << QByteArray("//rl")
                                       << QByteArray("C2\t") << QByteArray("050 007 FOO");
    QTest::newRow("custom, marker 3") << QByteArrayList{"//MM C3 5 6 MY FAST "} << QByteArray("//rl")
                                      << QByteArray("C3\t") << QByteArray("005 006 MY FAST");
    QTest::newRow("custom, no closing blank") << QByteArrayList{"//MM C4 500 1 X"} << QByteArray("//rl")
                                              << QByteArray("C4\t") << QByteArray("500 001 X");
    QTest::newRow("custom X 501 ignored") << QByteArrayList{"//MM C1 501 1 X "} << QByteArray("//rl")
                                          << QByteArray("C1\t") << QByteArray("100 100 SLOW");
    // The channels come back in ascending order, not in the order they were sent.
    QTest::newRow("audio channels") << QByteArrayList{"//a 3 1"} << QByteArray("//QA") << QByteArray("**A ")
                                    << QByteArray("1 3");
    QTest::newRow("audio follow") << QByteArrayList{"//a f"} << QByteArray("//QA") << QByteArray("**A ")
                                  << QByteArray("F");
    // An empty value, not an absent key: the switch still answers with "**A ".
    QTest::newRow("audio none") << QByteArrayList{"//a x"} << QByteArray("//QA") << QByteArray("**A ")
                                << QByteArray("");
    // Audio starts at "0", so channel 2 is chosen first to make the second command cause a visible
    // change.
    QTest::newRow("audio all") << QByteArrayList{"//a 2", "//a 0"} << QByteArray("//QA")
                               << QByteArray("**A ") << QByteArray("0");
    QTest::newRow("topology") << QByteArrayList{"//FF01B05FF02B06FF03B10FF04B14"} << QByteArray("//BP")
                              << QByteArray("//FF") << QByteArray("01B05FF02B06FF03B10FF04B14");
    // One bad cell rejects the whole layout: the valid cell 5 for screen 1 is not applied either.
    QTest::newRow("topology with cell 17 ignored") << QByteArrayList{"//FF01B05FF02B17"} << QByteArray("//BP")
                                                   << QByteArray("//FF")
                                                   << QByteArray("01B01FF02B02FF03B03FF04B04");
    QTest::newRow("soft reset keeps the state") << QByteArrayList{"//c2", "//R"} << QByteArray("//??")
                                                << km << QByteArray("2");
    // The row shows just the port limit; the test compares the complete state with a new one when
    // the last command is //F.
    QTest::newRow("factory reset") << QByteArrayList{"//c2", "//B0", "//D3", "//F"} << QByteArray("//rl")
                                   << QByteArray("KM Port Limit: ") << QByteArray("4");
    QTest::newRow("unknown command ignored") << QByteArrayList{"//zz", "c2"} << QByteArray("//??") << km
                                             << QByteArray("1");
}

void Tst_switch_simulator::a_command_changes_the_next_answer()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    Switch_simulator sim;
    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));
    for (const QByteArray &command : commands)
        tool.send(command + '\r');
    tool.send(query + '\r');
    // Ignored commands are recorded too, so the count is the number sent plus one for the query.
    // Waiting for it first means that default_answer below is built from the final state and its
    // size matches the answer on its way.
    QVERIFY(wait_until([&] { return sim.command_count() == commands.size() + 1; }));
    QVERIFY(tool.wait_for_size(sim.default_answer(query).size()));
    QCOMPARE(value_after(key, tool.data), value);
    if (commands.last() == "//F")
        QCOMPARE(sim.state(), Switch_simulator::State());
}

void Tst_switch_simulator::a_scripted_answer_keeps_its_split_and_delays()
{
    Switch_simulator sim;
    const QByteArray first = "Current KM Control: 2";
    const QByteArray second = "\nCurrent USB Control: 3\n";
    // Each chunk is a delay in milliseconds and its bytes. The final true makes the script serve
    // one query only.
    sim.script("//??", {{0, first}, {400, second}}, true);
    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));
    // Restarted here so the read times count from the moment of sending and not from opening the
    // port.
    tool.clock.restart();
    tool.send("//??\r");
    QVERIFY(tool.wait_for_size(first.size() + second.size()));
    QCOMPARE(tool.data, first + second);
    // The first read holding exactly the first chunk shows that the split survived the way through
    // the terminal.
    QCOMPARE(tool.reads.first().second, first);
    QVERIFY2(tool.reads.first().first < 400, "the first chunk came late");
    QVERIFY2(tool.reads.last().first >= 400, "the second chunk came early");

    // Once: the next "//??" gets the default answer again.
    tool.data.clear();
    tool.send("//??\r");
    QVERIFY(tool.wait_for_size(sim.default_answer("//??").size()));
    QCOMPARE(tool.data, sim.default_answer("//??"));
}

void Tst_switch_simulator::scripts_match_prefixes_silence_and_a_dead_switch_answers_nothing()
{
    Switch_simulator sim;
    const QByteArray notice = "Saving horizontal dimension as 2\n";
    // Without the third argument a script stays in force. The star matches the start of a command,
    // so both layouts below get this notice whatever cells they name.
    sim.script("//FF*", {{0, notice}});
    sim.silence("//??");
    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));

    // A persistent prefix script answers every topology, which still applies.
    tool.send("//FF01B05FF02B06FF03B07FF04B08\r");
    tool.send("//FF01B09FF02B10FF03B11FF04B12\r");
    QVERIFY(tool.wait_for_size(2 * notice.size()));
    QCOMPARE(tool.data, notice + notice);
    // These are the cells of the second layout: a scripted answer replaces only the reply, not the
    // effect of the command.
    QCOMPARE(sim.state().cells, (std::array<int, 4>{9, 10, 11, 12}));

    // Answers go out in order, so the layout answer proves "//??" got nothing.
    tool.data.clear();
    tool.send("//??\r");
    tool.send("//BP\r");
    QVERIFY(tool.wait_for_size(sim.default_answer("//BP").size()));
    QCOMPARE(tool.data, sim.default_answer("//BP"));

    // Dead: recorded, not obeyed, not answered.
    sim.set_dead(true);
    tool.data.clear();
    const int before = sim.command_count();
    tool.send("//c3\r");
    tool.send("//rl\r");
    // Both commands must be recorded before the switch is revived, or one of them could arrive
    // when it obeys again. The count is the only sign to wait for, as nothing is answered.
    QVERIFY(wait_until([&] { return sim.command_count() == before + 2; }));
    sim.set_dead(false);
    sim.clear_scripts();
    tool.send("//??\r");
    QVERIFY(tool.wait_for_size(sim.default_answer("//??").size()));
    QCOMPARE(tool.data, sim.default_answer("//??"));
    // Still channel 1, so the //c3 sent to the dead switch was not carried out later either.
    QCOMPARE(value_after("Current KM Control: ", tool.data), QByteArray("1"));
}

// A window of -1 leaves the simulator's own setting alone. Answers come apart in two ways: with a
// window of 0, or with one datagram per answer while the default window stays.
void Tst_switch_simulator::udp_coalesces_the_answers_data()
{
    QTest::addColumn<int>("window_ms");
    QTest::addColumn<bool>("merged");
    QTest::addColumn<bool>("apart");
    QTest::newRow("default window") << -1 << true << false;
    QTest::newRow("window 0") << 0 << false << false;
    QTest::newRow("one datagram per answer") << -1 << false << true;
}

void Tst_switch_simulator::udp_coalesces_the_answers()
{
    QFETCH(int, window_ms);
    QFETCH(bool, merged);
    QFETCH(bool, apart);
    Switch_simulator sim;
    // Port 23 is a privileged port, so a normal user's run skips this test and does not report a
    // failure.
    if (!sim.listen_udp(udp_address))
        QSKIP("cannot bind UDP port 23 on 127.0.23.1 (needs root, or the address is taken)");
    if (window_ms >= 0)
        sim.set_udp_coalesce_ms(window_ms);
    sim.set_udp_datagram_per_answer(apart);
    Udp_client tool;
    QVERIFY(tool.connect_to(udp_address));
    QByteArrayList answers;
    for (const QByteArray &query : query_set) {
        tool.socket.write(query);
        answers.append(sim.default_answer(query));
    }
    const int size = answers.join().size();
    QVERIFY(wait_until([&] { return tool.total() >= size; }, 3000));
    // Merged means one datagram with all four answers in query order, which needs the four writes
    // to fall within one window. Otherwise there is exactly one datagram for each query.
    if (merged)
        QCOMPARE(tool.datagrams, QByteArrayList{answers.join()});
    else
        QCOMPARE(tool.datagrams, answers);
}

void Tst_switch_simulator::udp_moves_records_and_sends_notices()
{
    Switch_simulator sim;
    // The second call moves the switch; it does not add a second address.
    if (!sim.listen_udp(udp_address) || !sim.listen_udp(moved_address))
        QSKIP("cannot bind UDP port 23 on 127.0.23.1 and .2 (needs root, or the address is taken)");

    // The old address is free again once the switch moved; staying put is no move.
    QUdpSocket old_place;
    // This bind succeeds only if the switch has let go of its old address.
    QVERIFY(old_place.bind(udp_address, 23));
    QVERIFY(sim.listen_udp(moved_address));

    Udp_client tool;
    QVERIFY(tool.connect_to(moved_address));
    tool.socket.write("//??\r");
    tool.socket.write("//c2"); // no carriage return: recorded, not obeyed
    const QByteArray answer = sim.default_answer("//??");
    // The datagram without a carriage return counts as a received command, so the count reaches 2.
    // On a serial link such bytes wait for the rest of the command instead.
    QVERIFY(wait_until([&] { return tool.total() >= answer.size() && sim.command_count() == 2; }));
    QCOMPARE(described(sim.received()), (QByteArrayList{"0 //??\r", "0 //c2"}));
    QCOMPARE(sim.raw_received(Switch_simulator::udp_link), QByteArray("//??\r//c2"));
    QCOMPARE(sim.state().km_channel, 1);

    sim.send_unasked("**M 3\n");
    // The notice reaches the client that sent the earlier commands, and as a datagram of its own,
    // since the answer had already arrived.
    QVERIFY(wait_until([&] { return tool.datagrams.size() == 2; }));
    QCOMPARE(tool.datagrams, (QByteArrayList{answer, "**M 3\n"}));
}

void Tst_switch_simulator::records_every_command_byte_exact_per_link()
{
    Switch_simulator sim;
    Serial_client first;
    Serial_client second;
    QVERIFY(first.open(sim.open_pty()));
    QVERIFY(second.open(sim.open_pty()));

    first.send("//c");
    // Waiting until the first half has been read makes sure the command really arrives in two
    // pieces and has to be put together.
    QVERIFY(wait_until([&] { return sim.raw_received(1) == "//c"; }));
    first.send("2\r");
    // The literal is broken before B because a hex escape takes every hex digit that follows, and
    // B is one.
    first.send("//MM C1 100 100 \xc3\x84" "B \r");
    first.send("hello\r");
    first.send("//BP");
    // The second link starts only after the first one's bytes have been read, which fixes the
    // order of the shared record compared below.
    QVERIFY(wait_until([&] { return sim.raw_received(1).endsWith("//BP"); }));
    second.send("//rl\r");
    QVERIFY(second.wait_for_size(sim.default_answer("//rl").size()));

    const QByteArrayList expected{"1 //c2\r", "1 //MM C1 100 100 \xc3\x84" "B \r", "1 hello\r",
                                  "2 //rl\r"};
    // The unknown "hello" is recorded, but the unfinished "//BP" is not: it appears only in the
    // raw bytes.
    QCOMPARE(described(sim.received()), expected);
    QCOMPARE(sim.command_count(), 4);
    QCOMPARE(sim.commands(2), QByteArrayList{"//rl\r"});
    QCOMPARE(sim.raw_received(1), QByteArray("//c2\r//MM C1 100 100 \xc3\x84" "B \rhello\r//BP"));
    QCOMPARE(sim.state().km_channel, 2);
    QCOMPARE(sim.state().custom[0].name, QByteArray("\xc3\x84" "B"));
    QVERIFY2(first.data.isEmpty(), "an answer went to the wrong link");

    // Clearing the record keeps a half-received command.
    sim.clear_received();
    QCOMPARE(sim.command_count(), 0);
    QVERIFY(sim.raw_received(1).isEmpty());
    // The lone carriage return completes the "//BP" sent before the record was cleared, and the
    // new record holds the whole command, earlier bytes included.
    first.send("\r");
    QVERIFY(first.wait_for_size(sim.default_answer("//BP").size()));
    QCOMPARE(described(sim.received()), QByteArrayList{"1 //BP\r"});
}

void Tst_switch_simulator::closing_the_pty_unplugs_the_port()
{
    Switch_simulator sim;
    Serial_client tool;
    QVERIFY(tool.open(sim.open_pty()));
    sim.close_pty();
    QVERIFY(sim.pty_path(1).isEmpty());
    // On Linux the hung-up port reports ReadError over and over until it is closed.
    QVERIFY(wait_until([&] { return tool.port.error() != QSerialPort::NoError; }, 3000));
    // The client closes its side itself before another port is opened, which ends the repeated
    // errors.
    tool.port.close();

    // A new adapter: a new link number, and the switch answers there.
    Serial_client again;
    QVERIFY(again.open(sim.open_pty()));
    // Link numbers are not reused: the closed terminal was 1, so the new one is 2.
    QVERIFY(!sim.pty_path(2).isEmpty());
    again.send("//BP\r");
    QVERIFY(again.wait_for_size(sim.default_answer("//BP").size()));
    QCOMPARE(sim.commands(2), QByteArrayList{"//BP\r"});
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(Tst_switch_simulator)
#include "tst_switch_simulator.moc"
