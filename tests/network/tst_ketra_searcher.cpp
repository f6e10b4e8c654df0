/*
 * Runs real discoveries of Ketra_searcher over UDP against simulated modules on loopback
 * addresses. A test scripts the modules, starts the simulator and calls search_Ketra(), which
 * blocks through a pause and a collection second and returns 1 or -1. It then compares the
 * collected replies and their senders, two lists that must match index for index, and often the
 * packets the simulator received. The searches take real time, and the searcher's fixed port 4242
 * rules out running two at once.
 */
#include "network/ketra_searcher.h"

#include "app/log.h"
#include "network/ketra_packets.h"
#include "tests/network/ketra_fixture.h"
#include "tests/support/modal_driver.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

using namespace ketra_fixture;
using Script = Ketra_module_simulator::Script;

namespace {

// Takes the bytes from the simulator's own reply maker, so the expected text follows the module's
// address and name without a second copy of the packet layout.
QString reply_hex(const Module &module)
{
    return ketra::bytes_to_hex(Ketra_module_simulator::discovery_reply(module));
}

QList<QHostAddress> addresses(std::initializer_list<const char *> dotted)
{
    QList<QHostAddress> result;
    for (const char *address : dotted)
        result.append(QHostAddress(QString::fromLatin1(address)));
    return result;
}

} // namespace

// The slots initTestCase, init and cleanup are called by Qt Test by name: the first once, the
// other two around each test or data row.
class Tst_ketra_searcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void one_module_answers();
    void answers_in_order_of_arrival_data();
    void answers_in_order_of_arrival();
    void wrong_length_discards_the_attempt_data();
    void wrong_length_discards_the_attempt();
    void attempts_are_bounded_data();
    void attempts_are_bounded();
    void answer_delay_data();
    void answer_delay();
    void new_search_starts_empty();
    void bind_failure_keeps_the_lists();

private:
    // Lives for one test or row, so messages recorded by one search cannot be counted against the
    // next.
    std::unique_ptr<Modal_driver> driver;
};

// If this slot fails, Qt Test runs none of the tests, so the loopback check comes before any
// search can send.
void Tst_ketra_searcher::initTestCase()
{
    // Nothing of these tests may leave the machine.
    QVERIFY(platform::broadcast_address().isLoopback());
    start_log();
}

void Tst_ketra_searcher::init()
{
    driver = std::make_unique<Modal_driver>();
}

void Tst_ketra_searcher::cleanup()
{
    // No path of the discovery shows a box except the unexpected-failure one.
    QCOMPARE(driver->texts(), QStringList());
    driver.reset();
}

void Tst_ketra_searcher::one_module_answers()
{
    const Module module = module_at(2, "Ketra-Module-001");
    auto simulator = start_simulator({module});
    QVERIFY(simulator);

    // The searcher is made after the simulator is running, because the search sends its request at
    // once and a module that starts later would miss it.
    Ketra_searcher searcher;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(searcher.search_Ketra(), 1);
    // Only a lower bound is checked, as a loaded machine may take longer but never less.
    QVERIFY2(timer.elapsed() >= 1500, "the pause and the collection second");

    QCOMPARE(searcher.get_replies(), QStringList{reply_hex(module)});
    QCOMPARE(searcher.get_addresses(), addresses({"127.0.0.2"}));
    QCOMPARE(ketra::name_from_reply(searcher.get_replies().at(0)), QStringLiteral("Ketra-Module-001"));

    const QList<Ketra_module_simulator::Packet> packets = simulator->packets();
    // One good round is enough: the request is not repeated as long as the answers have the right
    // length.
    QCOMPARE(packets.size(), 1);
    QCOMPARE(packets.at(0).bytes, discovery_request_bytes());
    // The request leaves from port 4242, the same port the bind test below occupies.
    QCOMPARE(packets.at(0).sender_port, quint16(4242));
}

void Tst_ketra_searcher::answers_in_order_of_arrival_data()
{
    QTest::addColumn<int>("answers_of_first");
    QTest::addColumn<int>("replies");
    QTest::newRow("two modules") << 1 << 2;
    // Two answers of the first module and one of the second make three replies.
    QTest::newRow("first module answers twice") << 2 << 3;
}

void Tst_ketra_searcher::answers_in_order_of_arrival()
{
    QFETCH(int, answers_of_first);
    QFETCH(int, replies);
    Module first = module_at(2, "First");
    first.script.discovery_answers = answers_of_first;
    const Module second = module_at(3, "Second");
    auto simulator = start_simulator({first, second});
    QVERIFY(simulator);

    Ketra_searcher searcher;
    // The result says that something usable was found, not how much: it is 1 for two replies and
    // for three.
    QCOMPARE(searcher.search_Ketra(), 1);

    // Duplicates stay; the dialog thins its list itself.
    QStringList expected_replies;
    QList<QHostAddress> expected_senders;
    // Builds both lists in step, one sender for each reply, since a reader of the searcher pairs
    // them by index.
    for (int i = 0; i < answers_of_first; ++i) {
        expected_replies.append(reply_hex(first));
        expected_senders.append(QHostAddress(first.address));
    }
    expected_replies.append(reply_hex(second));
    expected_senders.append(QHostAddress(second.address));
    QCOMPARE(searcher.get_replies().size(), replies);
    QCOMPARE(searcher.get_replies(), expected_replies);
    QCOMPARE(searcher.get_addresses(), expected_senders);
}

void Tst_ketra_searcher::wrong_length_discards_the_attempt_data()
{
    QTest::addColumn<int>("length");
    // A right reply has 36 bytes. The rows take one that is longer, one that is a single byte
    // short and one as short as the request itself.
    QTest::newRow("40 bytes") << 40;
    QTest::newRow("35 bytes") << 35;
    QTest::newRow("4 bytes") << 4;
}

void Tst_ketra_searcher::wrong_length_discards_the_attempt()
{
    QFETCH(int, length);
    Module odd = module_at(2, "Odd");
    // Only the first discovery is answered with the wrong length, so the second attempt succeeds
    // with both modules.
    odd.script.wrong_length_discoveries = 1;
    odd.script.wrong_length = length;
    const Module good = module_at(3, "Good");
    auto simulator = start_simulator({odd, good});
    QVERIFY(simulator);

    Ketra_searcher searcher;
    QCOMPARE(searcher.search_Ketra(), 1);
    // Only the new attempt's answers: the odd one and its neighbour are gone.
    QCOMPARE(searcher.get_replies(), (QStringList{reply_hex(odd), reply_hex(good)}));
    QCOMPARE(searcher.get_addresses(), addresses({"127.0.0.2", "127.0.0.3"}));
    // Two requests show that the whole attempt was repeated, not merely the odd answer skipped.
    QCOMPARE(packet_bytes(*simulator),
             (QList<QByteArray>{discovery_request_bytes(), discovery_request_bytes()}));
}

void Tst_ketra_searcher::attempts_are_bounded_data()
{
    QTest::addColumn<bool>("with_good_module");
    QTest::addColumn<int>("result");
    QTest::newRow("beside a good answer") << true << 1;
    QTest::newRow("alone") << false << -1;
}

void Tst_ketra_searcher::attempts_are_bounded()
{
    QFETCH(bool, with_good_module);
    QFETCH(int, result);
    Module odd = module_at(2, "Odd");
    // Far more wrong answers than there are attempts, so the search can end only through its own
    // limit.
    odd.script.wrong_length_discoveries = 1000;
    odd.script.wrong_length = 40;
    const Module good = module_at(3, "Good");
    QList<Module> modules{odd};
    if (with_good_module)
        modules.append(good);
    auto simulator = start_simulator(modules);
    QVERIFY(simulator);

    Ketra_searcher searcher;
    // With the good module the last attempt still counts as a success; with the odd one alone
    // there is nothing usable and the result is -1.
    QCOMPARE(searcher.search_Ketra(), result);
    QCOMPARE(simulator->packets().size(), Ketra_searcher::max_attempts);
    // The last attempt keeps the usable answers with their senders, nothing else.
    if (with_good_module) {
        QCOMPARE(searcher.get_replies(), QStringList{reply_hex(good)});
        QCOMPARE(searcher.get_addresses(), addresses({"127.0.0.3"}));
    } else {
        QCOMPARE(searcher.get_replies(), QStringList());
        QCOMPARE(searcher.get_addresses(), QList<QHostAddress>());
    }
}

void Tst_ketra_searcher::answer_delay_data()
{
    QTest::addColumn<int>("delay_ms");
    QTest::addColumn<int>("result");
    // The pause lasts about half a second and the collection a second after it. An answer after
    // 200 ms waits in the socket, one after 900 ms falls into the collection, and one after 1800
    // ms comes when the 1.5 s are over.
    QTest::newRow("during the pause: queued") << 200 << 1;
    QTest::newRow("within the second") << 900 << 1;
    QTest::newRow("after the second: lost") << 1800 << -1;
}

void Tst_ketra_searcher::answer_delay()
{
    QFETCH(int, delay_ms);
    QFETCH(int, result);
    Module module = module_at(2);
    module.script.discovery_delay_ms = delay_ms;
    auto simulator = start_simulator({module});
    QVERIFY(simulator);

    Ketra_searcher searcher;
    QCOMPARE(searcher.search_Ketra(), result);
    QCOMPARE(searcher.get_replies().size(), result == 1 ? 1 : 0);
    QCOMPARE(searcher.get_addresses().size(), result == 1 ? 1 : 0);
}

void Tst_ketra_searcher::new_search_starts_empty()
{
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);

    Ketra_searcher searcher;
    QCOMPARE(searcher.search_Ketra(), 1);
    // The same searcher is used again, so its first result is still stored when the second search
    // begins. The silence makes sure that nothing new can replace it.
    Script silent;
    silent.silent = true;
    simulator->set_script(0, silent);
    QCOMPARE(searcher.search_Ketra(), -1);
    // A search that got as far as listening clears both lists even if nobody answers. The next
    // test shows the other case.
    QCOMPARE(searcher.get_replies(), QStringList());
    QCOMPARE(searcher.get_addresses(), QList<QHostAddress>());
}

void Tst_ketra_searcher::bind_failure_keeps_the_lists()
{
    const Module module = module_at(2);
    auto simulator = start_simulator({module});
    QVERIFY(simulator);
    Ketra_searcher searcher;
    QCOMPARE(searcher.search_Ketra(), 1);

    // Holds the port without sharing so that the searcher's own bind must fail. That this bind
    // succeeds also shows that the first search has given the port back.
    QUdpSocket holder;
    if (!holder.bind(QHostAddress::AnyIPv4, 4242, QAbstractSocket::DontShareAddress))
        QSKIP("port 4242 is held elsewhere");
    // Has to be set before the search. It keeps the expected line out of the log, and the test
    // fails if the line does not come.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Error binding to port: .+")));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(searcher.search_Ketra(), -1);
    // Less than the pause alone, so the search gave up at the bind and did not wait for answers.
    QVERIFY(timer.elapsed() < 500);
    // A search that could not start leaves the former result in place, so after -1 the lists may
    // be either empty or old.
    QCOMPARE(searcher.get_replies(), QStringList{reply_hex(module)});
    QCOMPARE(searcher.get_addresses(), addresses({"127.0.0.2"}));
    // Still the one request of the first search: nothing was sent after the failed bind.
    QCOMPARE(simulator->packets().size(), 1);
}

// Makes an application object first, which the sockets and the modal driver need.
QTEST_MAIN(Tst_ketra_searcher)
#include "tst_ketra_searcher.moc"
