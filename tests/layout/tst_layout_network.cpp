// Submit in the Vasq and Quor windows on the network link: the topology
// command goes to the module's switch as a datagram of its own, between the
// two active-port commands. The link is made by On without the set-up, as
// only the link matters here.

#include "tests/support/udp_window.h"
#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// An address of this suite's own: two simulators cannot share one.
constexpr int module_octet = 12;

QList<QByteArray> udp_commands(const Switch_simulator &simulator)
{
    QList<QByteArray> result;
    for (QByteArray command : simulator.commands(Switch_simulator::udp_link)) {
        command.chop(1);
        result.append(command);
    }
    return result;
}

} // namespace

class Tst_layout_network : public QObject
{
    Q_OBJECT
private slots:
    void submit_over_the_module_data();
    void submit_over_the_module();
};

void Tst_layout_network::submit_over_the_module_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Vasq") << QByteArray("Vasq");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_layout_network::submit_over_the_module()
{
    QFETCH(QByteArray, model);
    const QString module_address = QStringLiteral("127.0.0.%1").arg(module_octet);
    Switch_simulator simulator;
    simulator.set_model(model == "Quor" ? Switch_simulator::Model::quor : Switch_simulator::Model::vasq);
    QVERIFY(simulator.listen_udp(QHostAddress(module_address)));
    // No serial port at all: only the network link can carry anything.
    qputenv("BRISALON_SERIAL_PORTS", "");

    Modal_driver driver;
    driver.close_next(); // the connection method dialog
    Udp_access *access = nullptr;
    std::unique_ptr<Main_window> window = make_udp_window(model, &access);
    access->set_module_address(module_address);
    window->show();
    find_widget<QPushButton>(window.get(), "pushButton_ON_Connection")->click();
    auto *hotkey = find_widget<QLabel>(window.get(), "label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return !hotkey->text().isEmpty(); }, 6000));
    QVERIFY(driver.texts().isEmpty());
    QTest::qWait(200);

    auto *ports = find_widget<QComboBox>(window.get(), "comboBox_Select_active_port");
    ports->setCurrentIndex(0);
    QVERIFY(wait_until([&simulator] { return udp_commands(simulator).contains("//D2"); }));
    // Channel 4 under channel 3: one chain of four.
    auto *table = find_widget<QTableWidget>(window.get(), "tableWidget");
    QMetaObject::invokeMethod(window.get(), "on_tableWidget_cellPressed", Q_ARG(int, 0), Q_ARG(int, 3));
    table->setItem(1, 2, table->takeItem(0, 3));

    const int before = int(simulator.commands(Switch_simulator::udp_link).size());
    find_widget<QPushButton>(window.get(), "pushButtonSubmit")->click();
    QCOMPARE(driver.texts(), QStringList{QStringLiteral("Display topology has been updated")});
    QVERIFY(wait_until([&simulator, before] { return udp_commands(simulator).size() >= before + 3; }));
    QTest::qWait(200);
    QCOMPARE(udp_commands(simulator).mid(before),
             (QList<QByteArray>{"//D4", "//FF01B01FF02B02FF03B03FF04B07", "//D2"}));
    QCOMPARE(simulator.commands(Switch_simulator::udp_link).at(before + 1),
             QByteArray("//FF01B01FF02B02FF03B03FF04B07\r"));
    QCOMPARE(simulator.state().cells, (std::array<int, 4>{1, 2, 3, 7}));
    window.reset();
}

QTEST_MAIN(Tst_layout_network)
#include "tst_layout_network.moc"
