// What the walk adds to the switch simulator: notices that change the switch
// as they go out, answers built when they are sent and cut into pieces, and
// the record of what it sent.

#include "tests/support/modal_driver.h"
#include "tests/support/switch_simulator.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QSerialPort>
#include <QTest>
#include <QUdpSocket>

namespace {

using State = Switch_simulator::State;

// A high port: no namespace needed.
const QHostAddress udp_address("127.0.0.1");
constexpr quint16 udp_port = 40023;

// Returns what follows the first key, up to the line break: with "Current KM Control: 4\n" in the
// text it gives "4". A missing key gives "<absent>", so a failed comparison tells it from an empty
// value.
QByteArray value_after(const QByteArray &key, const QByteArray &text)
{
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return "<absent>";
    const QByteArray rest = text.mid(at + key.size());
    return rest.left(rest.indexOf('\n'));
}

// Gathers all that arrives on the port into data, across as many reads as it takes. That happens
// only while the event loop runs, so a test has to wait before it looks.
struct Serial_client
{
    QSerialPort port;
    QByteArray data;

    bool open(const QString &path)
    {
        port.setPortName(path);
        // Connected before the port opens, so the first bytes are not missed. The lambda holds
        // this, so the client must stay where it is while the port lives.
        QObject::connect(&port, &QSerialPort::readyRead, [this] { data += port.readAll(); });
        return port.open(QIODevice::ReadWrite);
    }
    void send(const QByteArray &bytes)
    {
        port.write(bytes);
        port.flush();
    }
};

// Keeps the order of sending and drops times and links, so a whole exchange compares with a plain
// list.
QList<QByteArray> sent_bytes(const Switch_simulator &simulator)
{
    QList<QByteArray> result;
    for (const auto &s : simulator.sent())
        result.append(s.bytes);
    return result;
}

} // namespace

class Tst_walk_simulator : public QObject
{
    Q_OBJECT
private slots:
    void notice_changes_the_switch_as_it_goes_out();
    void answer_built_when_sent_data();
    void answer_built_when_sent();
    void cut_answer_goes_in_its_pieces();
    void notice_waits_for_a_cut_answer_under_way();
};

void Tst_walk_simulator::notice_changes_the_switch_as_it_goes_out()
{
    Switch_simulator simulator;
    Serial_client client;
    QVERIFY(client.open(simulator.open_pty()));
    simulator.send_unasked("**C3\n", 300, Switch_simulator::all_links, [](State &s) { s.km_channel = 3; });
    QTest::qWait(150);
    // Halfway through the 300 ms delay the notice is still queued and the channel unchanged: the
    // lambda runs with the sending, not with the call that queues it.
    QCOMPARE(simulator.state().km_channel, 1);
    QVERIFY(simulator.output_pending());
    QVERIFY(wait_until([&client] { return client.data == "**C3\n"; }, 2000));
    QCOMPARE(simulator.state().km_channel, 3);
    QVERIFY(!simulator.output_pending());
    const QList<Switch_simulator::Sent> sent = simulator.sent();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().bytes, QByteArray("**C3\n"));
    QVERIFY(sent.first().answer_to.isEmpty());
    QCOMPARE(sent.first().link, 1);
}

void Tst_walk_simulator::answer_built_when_sent_data()
{
    QTest::addColumn<bool>("when_sent");
    QTest::addColumn<QByteArray>("km");
    // The merged datagram leaves 30 ms after the commands; the notice changes
    // the switch 10 ms after them.
    QTest::newRow("built when it goes out") << true << QByteArray("4");
    QTest::newRow("built when the command came") << false << QByteArray("1");
}

void Tst_walk_simulator::answer_built_when_sent()
{
    QFETCH(bool, when_sent);
    QFETCH(QByteArray, km);
    Switch_simulator simulator;
    simulator.set_answers_when_sent(when_sent);
    QVERIFY(simulator.listen_udp(udp_address, udp_port));
    QUdpSocket client;
    QVERIFY(client.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // A command without an answer makes the switch know where to send notices.
    client.writeDatagram("//R\r", udp_address, udp_port);
    // The notice below goes to the address learnt from this command, so the command must have been
    // taken in first.
    QVERIFY(wait_until([&simulator] { return simulator.command_count() == 1; }, 2000));
    // Both commands share a datagram and their answers leave merged, so with the notice exactly
    // two datagrams are due.
    client.writeDatagram("//??\r//BP\r", udp_address, udp_port);
    simulator.send_unasked("**C4\n", 10, Switch_simulator::udp_link, [](State &s) { s.km_channel = 4; });
    QByteArrayList datagrams;
    QVERIFY(wait_until(
        [&] {
            while (client.hasPendingDatagrams())
                datagrams.append(client.receiveDatagram().data());
            return datagrams.size() == 2;
        },
        2000));
    // The notice, due at 10 ms, overtakes the answer due at 30 ms. The answer then shows channel 4
    // if built on sending, or 1 if built on arrival.
    QCOMPARE(datagrams.first(), QByteArray("**C4\n"));
    QCOMPARE(value_after("Current KM Control: ", datagrams.last()), km);
    QVERIFY(datagrams.last().contains("//FF01B01"));
    QCOMPARE(simulator.sent().last().answer_to, QByteArray("//?? //BP"));
}

void Tst_walk_simulator::cut_answer_goes_in_its_pieces()
{
    Switch_simulator simulator;
    Serial_client client;
    QVERIFY(client.open(simulator.open_pty()));
    const QByteArray answer = simulator.default_answer("//??");
    // The third piece finds nothing left and is not sent.
    simulator.script_pieces("//??", {{0, 10}, {150, -1}, {250, 5}}, true);
    client.send("//??\r");
    QVERIFY(wait_until([&] { return client.data.size() == answer.size(); }, 2000));
    // Runs past the third piece's 250 ms, so stray bytes from it would show in the comparisons
    // below.
    QTest::qWait(200);
    QCOMPARE(client.data, answer);
    const QList<Switch_simulator::Sent> sent = simulator.sent();
    QCOMPARE(sent_bytes(simulator), (QList<QByteArray>{answer.left(10), answer.mid(10)}));
    QCOMPARE(sent.at(0).answer_to, QByteArray("//??"));
    QCOMPARE(sent.at(0).piece, 0);
    QVERIFY(!sent.at(0).last_piece);
    QCOMPARE(sent.at(1).piece, 1);
    const qint64 gap = sent.at(1).steady_ms - sent.at(0).steady_ms;
    // The pieces are planned 150 ms apart; the range leaves 10 ms for early timers and 100 ms for
    // a busy machine.
    QVERIFY2(gap >= 140 && gap <= 250, qPrintable(QString::number(gap)));
    // Once: the next "//??" is answered whole.
    client.data.clear();
    client.send("//??\r");
    QVERIFY(wait_until([&] { return client.data == answer; }, 2000));
}

void Tst_walk_simulator::notice_waits_for_a_cut_answer_under_way()
{
    Switch_simulator simulator;
    // With answers built on arrival the old channel would show in any case, and the check below
    // would prove nothing about the first piece.
    simulator.set_answers_when_sent(true);
    Serial_client client;
    QVERIFY(client.open(simulator.open_pty()));
    simulator.script_pieces("//??", {{0, 30}, {300, -1}}, true);
    client.send("//??\r");
    QVERIFY(wait_until([&] { return !client.data.isEmpty(); }, 2000));
    // Due between the two pieces: it follows the answer, and the answer is the
    // one built before the notice changed the switch.
    simulator.send_unasked("**C2\n", 50, Switch_simulator::all_links, [](State &s) { s.km_channel = 2; });
    QTest::qWait(150);
    // The notice was due 100 ms ago but is held back, and its change to the switch with it.
    QCOMPARE(simulator.state().km_channel, 1);
    QVERIFY(wait_until([&] { return client.data.endsWith("**C2\n"); }, 2000));
    // Takes off the five bytes of the notice, leaving both pieces of the answer joined.
    const QByteArray answer = client.data.chopped(5);
    QCOMPARE(value_after("Current KM Control: ", answer), QByteArray("1"));
    QCOMPARE(simulator.state().km_channel, 2);
    const QList<Switch_simulator::Sent> sent = simulator.sent();
    // Two pieces and the notice, in that order. Their times may be equal, since the notice can
    // follow the last piece within the same millisecond.
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(1).last_piece);
    QVERIFY(sent.at(2).steady_ms >= sent.at(1).steady_ms);
}

QTEST_MAIN(Tst_walk_simulator)
#include "tst_walk_simulator.moc"
