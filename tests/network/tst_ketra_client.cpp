/*
 * Runs the Ketra client against a module simulator on loopback addresses and checks what it
 * returns, which dialogs it raises, what it logs and the exact packets it sends. Most tests start
 * a simulator, build a client for its address, call the client and compare the recorded packets
 * byte for byte with ones built by the fixture. The dialog driver is shared by the tests but made
 * anew for each data row, so the list of texts always starts empty. Packets and module state
 * arrive apart from the client's return, so tests that send changes wait for them before
 * comparing.
 */
#include "network/ketra_client.h"

#include "app/log.h"
#include "tests/network/ketra_fixture.h"
#include "tests/support/modal_driver.h"

#include <QFile>
#include <QHostAddress>
#include <QTest>
#include <QUdpSocket>

#include <mutex>

using namespace ketra_fixture;
using Script = Ketra_module_simulator::Script;

namespace {

// True if the client searched for modules but sent nothing else. An empty list gives false, so a
// client that sent no packet at all does not pass by accident.
bool only_discoveries(const Ketra_module_simulator &simulator)
{
    const QList<QByteArray> packets = packet_bytes(simulator);
    return !packets.isEmpty()
           && packets.count(discovery_request_bytes()) == packets.size();
}

// Selects which client call a row of the table test makes, so that one test body can serve several
// entry points.
enum class Operation { allocation, static_IP, setup, change };

} // namespace

// addColumn and QFETCH carry the value through QMetaType, which needs this declaration. The macro
// specialises a Qt template, so it has to stand at global scope, after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(Operation)

class Tst_ketra_client : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots by name: initTestCase once at the start, init and cleanup
    // around each data row, and a slot ending in _data to fill the table of the slot it is named
    // after. Renaming one of a pair without the other cuts the test off from its rows.
    void initTestCase();
    void init();
    void cleanup();

    void getters_read_the_module_once_data();
    void getters_read_the_module_once();
    void bad_credentials_data();
    void bad_credentials();
    void module_that_never_answers_fails_data();
    void module_that_never_answers_fails();
    void nothing_is_sent_that_names_no_module_data();
    void nothing_is_sent_that_names_no_module();
    void later_reply_with_the_address_wins();
    void address_change_is_found_again_by_MAC_data();
    void address_change_is_found_again_by_MAC();
    void setup_refuses_addresses_that_do_not_convert_data();
    void setup_refuses_addresses_that_do_not_convert();
    void name_and_credential_change();
    void change_refuses_texts_longer_than_their_fields_data();
    void change_refuses_texts_longer_than_their_fields();
    void failed_change_keeps_the_credentials();
    void module_not_found_after_change();
    void failed_search_finds_nothing();
    void unchanged_name_keeps_the_module_bytes();

private:
    // Lives from init to cleanup of a single data row. Tests compare the whole list of texts, so a
    // driver kept longer would carry dialogs of one row into the next.
    std::unique_ptr<Modal_driver> driver;
};

// A failed check here makes Qt Test skip all test functions, so a broadcast address outside
// loopback stops the run before any client is built.
void Tst_ketra_client::initTestCase()
{
    // Nothing of these tests may leave the machine.
    QVERIFY(platform::broadcast_address().isLoopback());
    start_log();
}

void Tst_ketra_client::init()
{
    driver = std::make_unique<Modal_driver>();
}

// Qt Test calls this even after a failed check has left the test function early, so the driver is
// gone before the next row makes its own.
void Tst_ketra_client::cleanup()
{
    driver.reset();
}

// The client reports the allocation mode as the hex text of one byte: "80" for a static address,
// "00" for DHCP.
void Tst_ketra_client::getters_read_the_module_once_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("allocation");
    QTest::newRow("static") << false << "80";
    QTest::newRow("DHCP") << true << "00";
}

// The first getter triggers one discovery and one settings read, and the others answer from that
// result. Eight getter calls therefore leave exactly two packets.
void Tst_ketra_client::getters_read_the_module_once()
{
    QFETCH(bool, dhcp);
    QFETCH(QString, allocation);
    Module module = module_at(2, "Ketra-Module-001");
    module.dhcp = dhcp;
    auto simulator = start_simulator({module});
    // QVERIFY returns from the test on failure, so the simulator is not dereferenced below if it
    // did not start.
    QVERIFY(simulator);

    Ketra_client client(module.address, QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.get_ip_allocation(), allocation);
    // The dialogs ask each address twice; the first read serves them all.
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(client.get_static_IP(), QStringLiteral("127.0.0.2"));
        QCOMPARE(client.get_subnet_mask(), QStringLiteral("255.0.0.0"));
        QCOMPARE(client.get_gateway(), QStringLiteral("127.0.0.1"));
    }
    QCOMPARE(client.get_name(), QStringLiteral("Ketra-Module-001"));
    QCOMPARE(driver->texts(), QStringList());

    const QList<Ketra_module_simulator::Packet> packets = simulator->packets();
    // Comparing the complete list proves both the order and that no getter sent anything more.
    // Command 0x03 is the settings read, and it carries the credentials given to the client.
    QCOMPARE(packet_bytes(*simulator),
             (QList<QByteArray>{discovery_request_bytes(),
                                short_command('\x03', module, "admin", "secret")}));
    // The discovery goes out from port 4242, the read from an ephemeral port.
    QCOMPARE(packets.at(0).sender_port, quint16(4242));
    // Linux lists the lowest and highest ephemeral port here, so the check follows the setting of
    // the machine instead of fixed numbers.
    QFile range_file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    QVERIFY(range_file.open(QIODevice::ReadOnly));
    // The two numbers are separated by a tab and followed by a newline. simplified() turns this
    // into single spaces and trims the end, so "32768\t60999\n" splits into exactly two parts.
    const QList<QByteArray> range = range_file.readAll().simplified().split(' ');
    QCOMPARE(range.size(), 2);
    QVERIFY2(packets.at(1).sender_port >= range.at(0).toInt() && packets.at(1).sender_port <= range.at(1).toInt(),
             qPrintable(QString::number(packets.at(1).sender_port)));
}

// The number of reads the simulator leaves unanswered before it replies. With 1, the refusal comes
// only in answer to the second request.
void Tst_ketra_client::bad_credentials_data()
{
    QTest::addColumn<int>("ignored_reads");
    QTest::newRow("first attempt") << 0;
    QTest::newRow("repeated attempt") << 1;
}

// A refusal ends the attempts and is shown as its own dialog in place of the getter's error text.
// Later getters find no settings and fall back to their own texts.
void Tst_ketra_client::bad_credentials()
{
    QFETCH(int, ignored_reads);
    Module module = module_at(2);
    module.script.ignored_settings_reads = ignored_reads;
    auto simulator = start_simulator({module});
    QVERIFY(simulator);
    // Set before the client acts, so that since() covers only what this row logs.
    const Log_mark log;

    Ketra_client client(module.address, QStringLiteral("admin"), QStringLiteral("wrong"));
    QCOMPARE(client.get_ip_allocation(), QStringLiteral("-1"));
    QCOMPARE(driver->texts(), QStringList{"Bad credentials"});
    // The refusal is shown but not logged, unlike the getter errors, which the end of this test
    // expects in the log.
    QVERIFY(!log.since().contains("Bad credentials"));
    // Each ignored read costs one repetition and the refused one is the last: 0 ignored gives 1
    // request, 1 ignored gives 2.
    QCOMPARE(packet_bytes(*simulator).count(short_command('\x03', module, "admin", "wrong")),
             ignored_reads + 1);

    // The refusal is no settings reply: the other getters fail with their own texts.
    QCOMPARE(client.get_static_IP(), QStringLiteral("-1"));
    QCOMPARE(client.get_ip_allocation(), QStringLiteral("-1"));
    QCOMPARE(driver->texts(),
             (QStringList{"Bad credentials", "Get static IP error", "Get ip allocation error"}));
    QVERIFY(log.since().contains("Get static IP error"));
}

// With -1 the simulator answers no read at all, so the reply length of that row has no effect. The
// other row answers at once, but with a length the client must not accept.
void Tst_ketra_client::module_that_never_answers_fails_data()
{
    QTest::addColumn<int>("ignored_reads");
    QTest::addColumn<int>("reply_length");
    QTest::newRow("no answer") << -1 << 260;
    // Such an answer holds bytes at every field position, yet it is no reply.
    QTest::newRow("answers of 300 bytes") << 0 << 300;
}

void Tst_ketra_client::module_that_never_answers_fails()
{
    QFETCH(int, ignored_reads);
    QFETCH(int, reply_length);
    Module module = module_at(2);
    module.script.ignored_settings_reads = ignored_reads;
    module.script.settings_reply_length = reply_length;
    auto simulator = start_simulator({module});
    QVERIFY(simulator);
    const Log_mark log;

    Ketra_client client(module.address, QStringLiteral("admin"), QStringLiteral("secret"));
    // Keeps the run short and makes the packet count predictable. Each attempt starts with a
    // discovery of its own, so two attempts give the four packets compared below.
    client.set_settings_attempts(2);
    QCOMPARE(client.get_ip_allocation(), QStringLiteral("-1"));
    QCOMPARE(driver->texts(), QStringList{"Get ip allocation error"});
    QVERIFY(log.since().contains("Get ip allocation error"));
    const QByteArray request = short_command('\x03', module, "admin", "secret");
    QCOMPARE(packet_bytes(*simulator),
             (QList<QByteArray>{discovery_request_bytes(), request, discovery_request_bytes(),
                                request}));

    // The failed read is not repeated: the next getter fails at once with its own text.
    QCOMPARE(client.get_static_IP(), QStringLiteral("-1"));
    QCOMPARE(driver->texts(), (QStringList{"Get ip allocation error", "Get static IP error"}));
    QCOMPARE(packet_bytes(*simulator).count(request), 2);
}

// Rows where the module is not found expect two dialogs, the general data error first and then
// that of the operation. In the user name rows the module is found but the request cannot be made,
// so only the operation's own error appears.
void Tst_ketra_client::nothing_is_sent_that_names_no_module_data()
{
    QTest::addColumn<QString>("module_IP");
    QTest::addColumn<QString>("username");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("messages");
    const QString data_error = QStringLiteral("Error in getting data from the Ketra");
    QTest::newRow("allocation, module not found")
        << "127.0.0.9" << "admin" << Operation::allocation
        << QStringList{data_error, "Get ip allocation error"};
    QTest::newRow("static IP, module not found")
        << "127.0.0.9" << "admin" << Operation::static_IP
        << QStringList{data_error, "Get static IP error"};
    QTest::newRow("setup, module not found") << "127.0.0.9" << "admin" << Operation::setup
                                             << QStringList{data_error, "Error in the setup of Ketra"};
    QTest::newRow("change, module not found") << "127.0.0.9" << "admin" << Operation::change
                                              << QStringList{data_error, "Error in the setup of Ketra"};
    // The limit counts UTF-8 bytes: two for the first letter, four for "dmin" and one for "x" make
    // 7. The literal is split after \xa4 because "d" is a hex digit and would otherwise be read as
    // part of the escape.
    QTest::newRow("user name of 6 characters, 7 bytes")
        << "127.0.0.2" << QString::fromUtf8("\xc3\xa4" "dmin") + u'x' << Operation::allocation
        << QStringList{"Get ip allocation error"};
    QTest::newRow("setup with that user name")
        << "127.0.0.2" << QString::fromUtf8("\xc3\xa4" "dmin") + u'x' << Operation::setup
        << QStringList{"Error in the setup of Ketra"};
}

void Tst_ketra_client::nothing_is_sent_that_names_no_module()
{
    QFETCH(QString, module_IP);
    QFETCH(QString, username);
    QFETCH(Operation, operation);
    QFETCH(QStringList, messages);
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    const Log_mark log;

    // The long constructor takes the module's present address first, then the address, mask,
    // gateway and allocation to set, and last the credentials. Getters use only what they need of
    // it, so one client serves all four operations.
    Ketra_client client(module_IP, QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("80"), username,
                        QStringLiteral("secret"));
    switch (operation) {
    case Operation::allocation:
        QCOMPARE(client.get_ip_allocation(), QStringLiteral("-1"));
        break;
    case Operation::static_IP:
        QCOMPARE(client.get_static_IP(), QStringLiteral("-1"));
        break;
    case Operation::setup:
        QCOMPARE(client.setup_Ketra(), -1);
        break;
    case Operation::change:
        QCOMPARE(client.change_username_password_and_name(QStringLiteral("root"),
                                                          QStringLiteral("pw"),
                                                          QStringLiteral("Desk")),
                 -1);
        break;
    }
    // Compares the order of the dialogs as well as their texts.
    QCOMPARE(driver->texts(), messages);
    // as_const keeps the loop from detaching the shared Qt list.
    for (const QString &message : std::as_const(messages))
        QVERIFY2(log.since().contains(message.toUtf8()), qPrintable(message));
    QVERIFY(only_discoveries(*simulator));
    // One discovery and no more: neither a module that is not found nor an unusable user name
    // leads to another search.
    QCOMPARE(packet_bytes(*simulator).size(), 1);
}

// Two modules answer from the same address with different MACs, names and modes. The client must
// take all its data from the later reply and address its read to that module, not mix the two.
void Tst_ketra_client::later_reply_with_the_address_wins()
{
    Module first = module_at(2, "First");
    Module second = module_at(2, "Second");
    second.MAC = QByteArray::fromHex("02000000bb02");
    second.dhcp = true;
    auto simulator = start_simulator({first, second});
    QVERIFY(simulator);

    Ketra_client client(first.address, QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.get_ip_allocation(), QStringLiteral("00"));
    QCOMPARE(client.get_name(), QStringLiteral("Second"));
    QCOMPARE(packet_bytes(*simulator).at(1), short_command('\x03', second, "admin", "secret"));
}

void Tst_ketra_client::address_change_is_found_again_by_MAC_data()
{
    QTest::addColumn<QString>("allocation");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("found_at");
    QTest::addColumn<QString>("found_mask");
    QTest::addColumn<QString>("found_gateway");
    QTest::newRow("static") << "80" << "127.0.0.7" << "255.255.0.0" << "127.0.0.254"
                            << "127.0.0.7" << "255.255.0.0" << "127.0.0.254";
    // In DHCP mode the texts are sent as they stand; the module takes its lease.
    QTest::newRow("DHCP") << "00" << "127.0.0.2" << "255.0.0.0" << "127.0.0.1"
                          << "127.0.0.8" << "255.0.0.0" << "127.0.0.1";
}

// Follows a whole change: setup_Ketra sends the settings, the simulated module moves,
// get_IP_after_changing searches again, and the getters must then report the new state instead of
// the old one.
void Tst_ketra_client::address_change_is_found_again_by_MAC()
{
    QFETCH(QString, allocation);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, found_at);
    QFETCH(QString, found_mask);
    QFETCH(QString, found_gateway);
    Module module = module_at(2);
    module.dhcp_address = QStringLiteral("127.0.0.8");
    auto simulator = start_simulator({module});
    QVERIFY(simulator);
    // Guards moves, which the simulator's callback writes while the test polls it.
    std::mutex mutex;
    QStringList moves;
    simulator->on_address_changed([&](int index, const QString &from, const QString &to) {
        std::lock_guard<std::mutex> lock(mutex);
        moves.append(QStringLiteral("%1: %2 -> %3").arg(index).arg(from, to));
    });

    Ketra_client client(module.address, address, mask, gateway, allocation,
                        QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.setup_Ketra(), 1);
    // The call can return before the simulator has recorded the last datagram. The three are the
    // discovery, the setup packet and the command 0x04 that follows it.
    QVERIFY(simulator->wait_for_packets(3));
    Setup expected;
    expected.allocation = allocation == QLatin1String("80") ? '\x80' : '\x00';
    expected.address = address;
    expected.gateway = gateway;
    expected.mask = mask;
    // The client was given no name. It sends back the one the module reported, so that a change of
    // address does not rename the module.
    expected.name = "Desk";
    QCOMPARE(packet_bytes(*simulator),
             (QList<QByteArray>{discovery_request_bytes(), setup_packet(module, expected),
                                short_command('\x04', module, "admin", "secret")}));
    // The module changes its address on its own time after the last command, so a search made
    // right away could still find the old one.
    QVERIFY(wait_until([&] { return simulator->module(0).address == found_at; }, 2000));
    // The simulator tells of the move after it made it.
    QVERIFY(wait_until([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !moves.isEmpty();
    }, 2000));
    {
        std::lock_guard<std::mutex> lock(mutex);
        QCOMPARE(moves, QStringList{QStringLiteral("0: 127.0.0.2 -> ") + found_at});
    }

    QCOMPARE(client.get_IP_after_changing(), found_at);
    // The old address answers no more; the MAC found before still names the module.
    QCOMPARE(client.get_static_IP(), found_at);
    QCOMPARE(client.get_subnet_mask(), found_mask);
    QCOMPARE(client.get_gateway(), found_gateway);
    QCOMPARE(client.get_ip_allocation(), allocation);
    QCOMPARE(client.get_name(), QStringLiteral("Desk"));
    QCOMPARE(driver->texts(), QStringList());
}

// Each text fails to convert for a different reason. None of them may reach the module as a partly
// filled address.
void Tst_ketra_client::setup_refuses_addresses_that_do_not_convert_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("part above 255") << "192.168.1.300";
    QTest::newRow("empty part") << "192..1.20";
    QTest::newRow("empty") << "";
}

// The module is searched for first and the address converted afterwards, so one discovery is seen
// but no setup packet.
void Tst_ketra_client::setup_refuses_addresses_that_do_not_convert()
{
    QFETCH(QString, address);
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    const Log_mark log;

    Ketra_client client(QStringLiteral("127.0.0.2"), address, QStringLiteral("255.0.0.0"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("80"),
                        QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.setup_Ketra(), -1);
    QCOMPARE(driver->texts(), QStringList{"Error in the setup of Ketra"});
    QVERIFY(log.since().contains("Error in the setup of Ketra"));
    QCOMPARE(packet_bytes(*simulator), QList<QByteArray>{discovery_request_bytes()});
}

// Makes two changes in a row with one client. The second can succeed only if the client took over
// the credentials set by the first.
void Tst_ketra_client::name_and_credential_change()
{
    const Module module = module_at(2);
    auto simulator = start_simulator({module});
    QVERIFY(simulator);

    Ketra_client client(module.address, QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("80"),
                        QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.change_username_password_and_name(QStringLiteral("root"), QStringLiteral("pw"),
                                                      QStringLiteral("Ketra-Module-001")),
             1);
    // Both the setup packet and the 0x04 command after it still carry the old credentials; the new
    // ones travel as data inside the setup packet. The name fills its 16 bytes exactly.
    QVERIFY(simulator->wait_for_packets(3));
    Setup expected;
    expected.address = QStringLiteral("127.0.0.2");
    expected.gateway = QStringLiteral("127.0.0.1");
    expected.mask = QStringLiteral("255.0.0.0");
    expected.name = "Ketra-Module-001";
    expected.new_username = "root";
    expected.new_password = "pw";
    QCOMPARE(packet_bytes(*simulator).mid(1),
             (QList<QByteArray>{setup_packet(module, expected),
                                short_command('\x04', module, "admin", "secret")}));
    // The simulator applies the change separately from the client's return. The second change
    // authorises as root, so it must not start before the module knows that user.
    QVERIFY(wait_until([&] { return simulator->module(0).username == "root"; }, 2000));
    QCOMPARE(simulator->module(0).password, QByteArray("pw"));
    QCOMPARE(simulator->module(0).name, QByteArray("Ketra-Module-001"));

    // The client now authorises with the new credentials; an empty name is 16 NUL bytes.
    simulator->clear_packets();
    QCOMPARE(client.change_username_password_and_name(QStringLiteral("u2"), QStringLiteral("p2"),
                                                      QString()),
             1);
    QVERIFY(simulator->wait_for_packets(3));
    // The address, gateway and mask stay from the first comparison; only the credentials, the new
    // ones and the name differ.
    expected.username = "root";
    expected.password = "pw";
    expected.name = "";
    expected.new_username = "u2";
    expected.new_password = "p2";
    QCOMPARE(packet_bytes(*simulator).at(1), setup_packet(module, expected));
    QCOMPARE(packet_bytes(*simulator).at(2), short_command('\x04', module, "root", "pw"));
    QVERIFY(wait_until([&] { return simulator->module(0).username == "u2"; }, 2000));
    QCOMPARE(simulator->module(0).name, QByteArray());
    QCOMPARE(driver->texts(), QStringList());
}

// All rows are one byte too long, and three of them would pass a check that counted characters.
// For the name, 15 ASCII characters and one two-byte letter make 17 bytes for a field of 16.
void Tst_ketra_client::change_refuses_texts_longer_than_their_fields_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("name");
    QTest::newRow("user name of 7 characters") << "abcdefg" << "pw" << "Desk";
    QTest::newRow("user name of 6 characters, 7 bytes")
        << QString::fromUtf8("\xc3\xa4" "bcdef") << "pw" << "Desk";
    QTest::newRow("password of 6 characters, 7 bytes")
        << "root" << QString::fromUtf8("p\xc3\xa4sswd") << "Desk";
    QTest::newRow("name of 16 characters, 17 bytes")
        << "root" << "pw" << QString::fromUtf8("Ketra-Module-00\xc3\xa9");
}

// These texts are refused before anything is sent, even a discovery, and without a dialog. This
// differs from an address that does not convert, which is noticed only after the search and does
// raise one.
void Tst_ketra_client::change_refuses_texts_longer_than_their_fields()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, name);
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);

    Ketra_client client(QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"),
                        QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("80"), QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.change_username_password_and_name(username, password, name), -1);
    QCOMPARE(driver->texts(), QStringList());
    // Waits up to 100 ms for a packet that must not come, since a look at the list right after the
    // call could miss a late one.
    QVERIFY(!simulator->wait_for_packets(1, 100));
}

// The new texts fit their fields, but the address does not convert, so the change fails on the
// way. The client may take over new credentials only after a change that went out, or it would
// lock itself out of the module.
void Tst_ketra_client::failed_change_keeps_the_credentials()
{
    const Module module = module_at(2);
    auto simulator = start_simulator({module});
    QVERIFY(simulator);

    Ketra_client client(module.address, QStringLiteral("192.168.1.300"),
                        QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("80"), QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.change_username_password_and_name(QStringLiteral("root"), QStringLiteral("pw"),
                                                      QStringLiteral("New")),
             -1);
    QCOMPARE(driver->texts(), QStringList{"Error in the setup of Ketra"});
    // The next exchange still authorises with the old credentials.
    QCOMPARE(client.get_ip_allocation(), QStringLiteral("80"));
    QCOMPARE(packet_bytes(*simulator).last(), short_command('\x03', module, "admin", "secret"));
    QCOMPARE(simulator->module(0).username, QByteArray("admin"));
}

// A silent module leaves the search without a result. That is reported as an empty text and no
// dialog, so the caller has to check for it.
void Tst_ketra_client::module_not_found_after_change()
{
    Module module = module_at(2);
    module.script.silent = true;
    auto simulator = start_simulator({module});
    QVERIFY(simulator);

    Ketra_client client(module.address, QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.get_IP_after_changing(), QString());
    QCOMPARE(driver->texts(), QStringList());
}

// The same client searches with port 4242 taken and then with it free. The last success shows that
// the taken port, not the module, was the reason for the empty result.
void Tst_ketra_client::failed_search_finds_nothing()
{
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    Ketra_client client(QStringLiteral("127.0.0.2"), QStringLiteral("admin"), QStringLiteral("secret"));
    QCOMPARE(client.get_static_IP(), QStringLiteral("127.0.0.2"));
    // The lists of that read still show the module; a search that cannot bind
    // must not answer from them.
    QUdpSocket holder;
    // DontShareAddress keeps the client's discovery from binding the port. This bind can itself
    // succeed only if the client let go of the port after its read.
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 4242, QAbstractSocket::DontShareAddress));
    QCOMPARE(client.get_IP_after_changing(), QString());
    holder.close();
    QCOMPARE(client.get_IP_after_changing(), QStringLiteral("127.0.0.2"));
}

// change_username_and_password takes no name, so the client must put the name bytes it received
// into the setup packet unaltered. The 15 ASCII bytes and the single 0xc3 fill the 16-byte field;
// a replacement character for the last byte would need three.
void Tst_ketra_client::unchanged_name_keeps_the_module_bytes()
{
    // Cut inside a two-byte character: decoding and encoding it again would
    // give 18 bytes, which no longer fit the field.
    Module module = module_at(2, QByteArray("Reception desk ") + char(0xc3));
    auto simulator = start_simulator({module});
    QVERIFY(simulator);
    Ketra_client client(module.address, QStringLiteral("127.0.0.2"), QStringLiteral("255.0.0.0"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("80"), QStringLiteral("admin"),
                        QStringLiteral("secret"));
    QCOMPARE(client.change_username_and_password(QStringLiteral("admin"), QStringLiteral("n3w")), 1);
    Setup expected;
    expected.address = QStringLiteral("127.0.0.2");
    expected.gateway = QStringLiteral("127.0.0.1");
    expected.mask = QStringLiteral("255.0.0.0");
    expected.name = module.name;
    expected.new_password = "n3w";
    QVERIFY(simulator->wait_for_packets(3));
    QCOMPARE(packet_bytes(*simulator).at(1), setup_packet(module, expected));
    QVERIFY(driver->messages.isEmpty());
}

// Supplies main() with an application object and runs the slots. The class with Q_OBJECT is
// defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(Tst_ketra_client)
#include "tst_ketra_client.moc"
