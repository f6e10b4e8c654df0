// The dialogs of the network set-up on their own, against the module
// simulator: the login and administration checks, the discovery list, and
// Apply IP of the IP settings dialog with its wait box and its timers.

#include "app/application.h"
#include "app/log.h"
#include "app/main_window.h"
#include "network/change_setting_for_ketra_dialog.h"
#include "network/credentials_dialog.h"
#include "network/ip_settings_dialog.h"
#include "network/select_hardware_dialog.h"
#include "tests/network/ketra_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/delay_check.h"
#include "tests/support/find_widget.h"
#include "tests/support/modal_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTest>

using namespace ketra_fixture;
using Script = Ketra_module_simulator::Script;

namespace {

// These are compared whole with the texts the driver recorded, so a change of wording in a dialog
// has to be repeated here.
const QString wait_text = QStringLiteral("Please wait for changes to be made");
const QString success_text = QStringLiteral("The IP was applied successfully");
const QString apply_error = QStringLiteral("Error in applying IP");
const QString setup_error = QStringLiteral("Error in the setup of Ketra");
const QString not_found_text = QStringLiteral("The Ketra module was not found at a new address");

// Widgets are found by the object names of the forms. A renamed widget still compiles and shows up
// only when the test runs.
template <class T>
T *child(QWidget *dialog, const char *object_name)
{
    return find_widget<T>(dialog, object_name);
}

// Picks packets by their first bytes and keeps the order of the simulator's list, so index 0 and 1
// can be read as earlier and later below.
QList<Ketra_module_simulator::Packet> packets_like(const Ketra_module_simulator &simulator,
                                                   const QByteArray &start)
{
    QList<Ketra_module_simulator::Packet> result;
    for (const Ketra_module_simulator::Packet &packet : simulator.packets()) {
        if (packet.bytes.startsWith(start))
            result.append(packet);
    }
    return result;
}

// The discovery request is matched with all its four bytes; the other two are beginnings only,
// because MAC and credentials follow them. The second and third bytes keep the kinds apart.
const QByteArray discovery = QByteArray::fromHex("ff010102");
const QByteArray setup = QByteArray::fromHex("ff5605");
const QByteArray command_1304 = QByteArray::fromHex("ff1304");

// A click as the window system delivers it, through the button's window,
// where Qt's modal blocking applies (QAbstractButton::click() skips it).
QStringList entries_of(const QComboBox *list)
{
    // Read by index, so the result has the order the user sees.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries.append(list->itemText(i));
    return entries;
}

} // namespace

// The dialogs run in this process, except where a path ends the program: those tests start a child
// with a scenario name, which main() at the end maps to a function.
class Tst_network_dialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void login_checks_data();
    void login_checks();
    void admin_checks_data();
    void admin_checks();
    void default_broadcast_address_data();
    void default_broadcast_address();

    void discovery_list_in_arrival_order_and_refresh();
    void duplicate_entries_keep_the_last();
    void no_hardware_online_from_refresh();
    void no_available_port_data();
    void no_available_port();

    void apply_IP_refusals_data();
    void apply_IP_refusals();
    void apply_IP_wait_box_and_timers_data();
    void apply_IP_wait_box_and_timers();
    void apply_IP_module_not_found_closes_the_wait_box();
    void wait_box_ok_while_the_dialog_runs_data();
    void wait_box_ok_while_the_dialog_runs();

private:
    // Has to exist before a dialog can show a box, because it records the boxes and their times. A
    // new one for each row starts with no messages.
    std::unique_ptr<Modal_driver> driver;
};

// A failure here keeps all the tests from running, so no dialog can search outside the loopback
// network.
void Tst_network_dialogs::initTestCase()
{
    QVERIFY(platform::broadcast_address().isLoopback());
    start_log();
}

void Tst_network_dialogs::init()
{
    driver = std::make_unique<Modal_driver>();
}

// No check for leftover messages here, since boxes are the expected result of many rows; the tests
// compare the list themselves.
void Tst_network_dialogs::cleanup()
{
    driver.reset();
}

void Tst_network_dialogs::login_checks_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: accepted

    // Six bytes is the most each field of the packets can hold, so this is the longest pair
    // accepted.
    QTest::newRow("6 and 6 accepted") << "abcdef" << "123456" << "";
    QTest::newRow("user 6, password 7") << "abcdef" << "1234567" << "Password is too long";
    QTest::newRow("user 7, password 6") << "abcdefg" << "123456" << "Username is too long";
    // The lengths of both fields are checked before either is checked for being empty. With the
    // checks in the other order this row would ask for the password.
    QTest::newRow("user 7, password empty: lengths first") << "abcdefg" << "" << "Username is too long";
    QTest::newRow("user empty, password 7: lengths first") << "" << "1234567" << "Password is too long";
    // Both are missing, and only the first finding is reported, the user name before the password.
    QTest::newRow("both empty") << "" << "" << "Enter username";
    QTest::newRow("password empty") << "abc" << "" << "Enter password";
}

void Tst_network_dialogs::login_checks()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // The check reads the line edits only, so the dialog is neither shown nor given a simulator.
    Credentials_Dialog dialog(QStringLiteral("127.0.0.2"));
    child<QLineEdit>(&dialog, "lineEdit_username")->setText(username);
    child<QLineEdit>(&dialog, "lineEdit_password")->setText(password);
    QCOMPARE(dialog.check_inputs(), message.isEmpty());
    // A refusal gives exactly one box and an accepted input none, so the result and what the user
    // sees agree.
    QCOMPARE(driver->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(driver->messages.first().icon, QMessageBox::Warning);
}

void Tst_network_dialogs::admin_checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: accepted

    // 16 letters fill the name field exactly; the Q appended below is the first that does not fit.
    const QString name16 = QStringLiteral("ABCDEFGHIJKLMNOP");
    const QString name17 = name16 + u'Q';
    QTest::newRow("16, 6, 6 accepted") << name16 << "abcdef" << "123456" << "";
    // Unlike in the login dialog, empty fields are no error here.
    QTest::newRow("all empty accepted") << "" << "" << "" << "";
    QTest::newRow("name 17") << name17 << "" << "" << "Name of Ketra is too long";
    // The checks stop at the first field that is too long, in the order name, user name, password,
    // so the user never gets two boxes for one try.
    QTest::newRow("name 17 and user 7: the name only") << name17 << "abcdefg" << "" << "Name of Ketra is too long";
    QTest::newRow("user 7") << name16 << "abcdefg" << "123456" << "Username is too long";
    QTest::newRow("user 7 and password 7: the user only") << "" << "abcdefg" << "1234567" << "Username is too long";
    QTest::newRow("password 7") << "" << "abcdef" << "1234567" << "Password is too long";
    // The module's fields count UTF-8 bytes: "É" takes two.
    const QString e_acute = QStringLiteral("\u00c9");
    // 8 times 2 bytes are 16 and fit, 9 times 2 are 18 and do not, although nine characters would.
    // For the user name 4 times 2 bytes exceed the limit of 6.
    QTest::newRow("name of 8 É: 16 bytes accepted") << e_acute.repeated(8) << "" << "" << "";
    QTest::newRow("name of 9 É: 9 characters, 18 bytes")
        << e_acute.repeated(9) << "" << "" << "Name of Ketra is too long";
    QTest::newRow("user of 4 É: 8 bytes") << "" << e_acute.repeated(4) << "" << "Username is too long";
}

void Tst_network_dialogs::admin_checks()
{
    QFETCH(QString, name);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(QString, message);
    // The texts given here are replaced in the three line edits below, so the row's values are
    // what the check sees.
    Change_setting_for_Ketra_Dialog dialog(QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"),
                                           QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("80"), QStringLiteral("admin"),
                                           QStringLiteral("secret"), QStringLiteral("Desk"));
    child<QLineEdit>(&dialog, "lineEdit_Name")->setText(name);
    child<QLineEdit>(&dialog, "lineEdit_Username")->setText(username);
    child<QLineEdit>(&dialog, "lineEdit_Password")->setText(password);
    QCOMPARE(dialog.check_inputs(), message.isEmpty());
    QCOMPARE(driver->texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void Tst_network_dialogs::default_broadcast_address_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Without the variable the request goes to the limited broadcast address, which reaches the
    // whole local network. The other tests therefore depend on the variable being set.
    QTest::newRow("not set") << false << "" << "255.255.255.255";
    QTest::newRow("loopback") << true << "127.0.0.1" << "127.0.0.1";
}

void Tst_network_dialogs::default_broadcast_address()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // The variable is known to be set at this point, because initTestCase() has found a loopback
    // address and an unset variable would give another.
    const QByteArray saved = qgetenv("BRISALON_BROADCAST_ADDRESS");
    if (set)
        qputenv("BRISALON_BROADCAST_ADDRESS", value.toUtf8());
    else
        qunsetenv("BRISALON_BROADCAST_ADDRESS");
    // The address is read from the environment at the call, so a change of the variable takes
    // effect without a restart.
    const QHostAddress address = platform::broadcast_address();
    // Restored before the comparison, since a failed QCOMPARE leaves the function at once and the
    // tests after it would then search with the wrong address.
    qputenv("BRISALON_BROADCAST_ADDRESS", saved);
    QCOMPARE(address, QHostAddress(expected));
}

void Tst_network_dialogs::discovery_list_in_arrival_order_and_refresh()
{
    // Front (127.0.0.2) answers later than Back (127.0.0.3): the list keeps
    // the order of arrival, which is not the order of the addresses.
    Module front = module_at(2, "Front");
    // 300 ms still lie within the pause before the collection, so Front is late but not lost.
    front.script.discovery_delay_ms = 300;
    auto simulator = start_simulator({front, module_at(3, "Back")});
    QVERIFY(simulator);

    // The constructor itself runs the first search and returns when it is over, so the list is
    // filled before the dialog is shown. The simulator must already be running.
    Select_hardware_Dialog dialog;
    auto *list = child<QComboBox>(&dialog, "comboBox");
    // An entry is the address, three blanks and the name.
    QCOMPARE(entries_of(list), (QStringList{QStringLiteral("127.0.0.3   Back"), QStringLiteral("127.0.0.2   Front")}));
    // The first entry is the current one, and only the address part of it is returned.
    QCOMPARE(dialog.get_selected_IP(), QStringLiteral("127.0.0.3"));
    list->setCurrentIndex(1);
    QCOMPARE(dialog.get_selected_IP(), QStringLiteral("127.0.0.2"));

    // Refresh searches again: Back has gone silent, so only Front is left.
    Script silent;
    silent.silent = true;
    // Index 1 counts the modules as given to the simulator, where Back is second; in the list on
    // screen it is first.
    simulator->set_script(1, silent);
    // Drops the request of the first search, so the count below belongs to Refresh alone.
    simulator->clear_packets();
    // The search runs inside the click, which is why the results can be compared on the next lines
    // without waiting.
    Modal_driver::click(&dialog, QStringLiteral("pushButton_Refresh"));
    QCOMPARE(packet_bytes(*simulator).count(discovery_request_bytes()), 1);
    // The list is built anew. An entry whose module no longer answers does not stay behind.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QStringLiteral("127.0.0.2   Front"));
    QCOMPARE(dialog.get_selected_IP(), QStringLiteral("127.0.0.2"));
    // The button is off while a search runs and must be usable again after a successful one.
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Continue")->isEnabled());
    QVERIFY(driver->messages.isEmpty());
}

void Tst_network_dialogs::duplicate_entries_keep_the_last()
{
    // Desk answers, then Back, then Desk once more: of the two equal entries
    // the later one stays, so Back comes first and is the current entry.
    Module desk = module_at(2, "Desk");
    // Desk answers at once and again 400 ms later, with Back in between at 200 ms; all three
    // replies fall into one collection. The searcher passes on both replies of Desk, and it is the
    // dialog that removes one.
    desk.script.repeat_after_ms = 400;
    Module back = module_at(3, "Back");
    back.script.discovery_delay_ms = 200;
    auto simulator = start_simulator({desk, back});
    QVERIFY(simulator);

    Select_hardware_Dialog dialog;
    auto *list = child<QComboBox>(&dialog, "comboBox");
    QCOMPARE(entries_of(list), (QStringList{QStringLiteral("127.0.0.3   Back"), QStringLiteral("127.0.0.2   Desk")}));
    QCOMPARE(dialog.get_selected_IP(), QStringLiteral("127.0.0.3"));
    list->setCurrentIndex(1);
    QCOMPARE(dialog.get_selected_IP(), QStringLiteral("127.0.0.2"));
    QVERIFY(driver->messages.isEmpty());
}

// An empty result on Refresh ends the program with exit code 1. Within the test process that would
// end the whole run, so it happens in a child whose printed lines are read afterwards.
void Tst_network_dialogs::no_hardware_online_from_refresh()
{
    const Child_result result = run_child(QStringLiteral("refresh-finds-none"), child_environment({}));
    // The scenario returns 0 when the click comes back and 98 when its simulator does not start,
    // so 1 can only come from the path under test.
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains("LISTED 127.0.0.2   Desk\n"), result.output.constData());
    QVERIFY2(result.output.contains("MESSAGE Information|No hardware online\n"), result.output.constData());
    // Both buttons are off while Refresh searches.
    QVERIFY2(result.output.contains("BUTTONS Refresh disabled, Continue disabled\n"), result.output.constData());
    // The child prints this word right after the click. Its absence shows that the click never
    // returned.
    QVERIFY2(!result.output.contains("RETURNED"), result.output.constData());
}

void Tst_network_dialogs::no_available_port_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("Vasq") << "no-port-vasq";
    QTest::newRow("Quor") << "no-port-quor";
}

// Creating the main window ends the process when no port is found, hence the child here too. The
// rows differ only in the model.
void Tst_network_dialogs::no_available_port()
{
    QFETCH(QString, scenario);
    const Child_result result =
        run_child(scenario, child_environment({{QStringLiteral("BRISALON_SERIAL_PORTS"), QString()}}));
    // In the line expected below, the first blank separates the word and the second is the box's
    // title itself.
    QCOMPARE(result.exit_code, 1);
    // The standard warning box: title one blank.
    QVERIFY2(result.output.contains("MESSAGE  |No available port\n"), result.output.constData());
    QVERIFY2(!result.output.contains("RETURNED"), result.output.constData());
}

// A refusal can come at two stages. The form check answers at once with one error and sends
// nothing; what passes it but does not fit the setup command is refused only after a discovery,
// with two errors.
void Tst_network_dialogs::apply_IP_refusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("searched"); // a discovery ran before the refusal

    const QString mask = QStringLiteral("255.0.0.0");
    const QString gateway = QStringLiteral("127.0.0.1");
    const QStringList at_once{apply_error};
    const QStringList after_setup{setup_error, apply_error};
    QTest::newRow("three groups") << "127.0.0" << mask << gateway << false << at_once << false;
    // In a regular expression a closing $ also matches before a final line feed, so a check
    // written that way would let this text through. These rows ask for a match of the whole text.
    QTest::newRow("trailing line feed") << "127.0.0.9\n" << mask << gateway << false << at_once << false;
    QTest::newRow("leading blank in the mask") << "127.0.0.9" << " 255.0.0.0" << gateway << false << at_once << false;
    QTest::newRow("gateway with a trailing line feed") << "127.0.0.9" << mask << "127.0.0.1\n" << false << at_once << false;
    // Four groups of at most three digits satisfy the form check; 300 is refused when the setup
    // command is built, because it does not fit a byte.
    QTest::newRow("a group above 255") << "127.0.0.300" << mask << gateway << false << after_setup << true;
    // With DHCP the form of the fields is not checked, but the setup command still needs three
    // whole addresses, so empty fields fail at the second stage.
    QTest::newRow("DHCP with emptied fields") << "" << "" << "" << true << after_setup << true;
}

void Tst_network_dialogs::apply_IP_refusals()
{
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(bool, dhcp);
    QFETCH(QStringList, errors);
    QFETCH(bool, searched);
    // The simulator has to run before the dialog is made, because the dialog shows the address
    // that the module reports.
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    IP_Settings_Dialog dialog(QStringLiteral("127.0.0.2"), QStringLiteral("admin"),
                              QStringLiteral("secret"), QStringLiteral("80"));
    dialog.show();
    // Opening the dialog went without a message, so the boxes counted below come from Apply IP.
    QVERIFY(driver->messages.isEmpty());
    // The address the module has, shown in its row.
    QCOMPARE(child<QLabel>(&dialog, "label_IP")->text(), QStringLiteral("127.0.0.2"));
    child<QLineEdit>(&dialog, "lineEdit_IPv4_Address")->setText(address);
    child<QLineEdit>(&dialog, "lineEdit_Subnet_Mask")->setText(mask);
    child<QLineEdit>(&dialog, "lineEdit_Default_Gateway")->setText(gateway);
    // Makes sure the line edit kept the text as given, line feed or blank included. Otherwise the
    // row would test another input than its name says.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEdit_IPv4_Address")->text(), address);
    if (dhcp)
        child<QRadioButton>(&dialog, "radioButton_DHCP")->click();
    // Forgets whatever was sent while the dialog opened, so the packet counts below belong to the
    // click.
    simulator->clear_packets();

    // Taken before the click, so a measured delay can only come out too long and never too short.
    const qint64 clicked = steady_ms();
    Modal_driver::click(&dialog, QStringLiteral("pushButton_Apply_IP"));
    // The last error is awaited, since the earlier ones are recorded by then. The waiting must let
    // events run, because the apply starts from a timer.
    QVERIFY(wait_until([this, &errors] { return driver->saw(errors.last()); }, 10000));
    // The wait box comes first even if the input is refused, and the errors follow in the order
    // given by the row.
    QCOMPARE(driver->texts(), QStringList{wait_text} + errors);
    for (const Modal_driver::Message &message : std::as_const(driver->messages))
        QCOMPARE(message.icon, message.text == wait_text ? QMessageBox::Information : QMessageBox::Warning);

    // Nothing reached the module but, where the setup ran, its discovery.
    QCOMPARE(packets_like(*simulator, setup).size(), 0);
    // A search as well as a refusal at once must leave the module as it is; the discovery is only
    // a question.
    QCOMPARE(packets_like(*simulator, discovery).size(), searched ? 1 : 0);
    QCOMPARE(simulator->module(0).address, QStringLiteral("127.0.0.2"));
    if (!searched) {
        // At once: after the 50 ms and without a discovery of 1.5 s.
        QVERIFY_DELAY("refusal", driver->find(apply_error)->shown_ms - clicked, 50);
    }

    // The controls come back; the wait box stays until its Ok.
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Apply_IP")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Connect")->isEnabled());
    QVERIFY(child<QRadioButton>(&dialog, "radioButton_Static")->isEnabled());
    // Events keep running meanwhile, so a wait box that closes by itself a little late is caught.
    QTest::qWait(200);
    const std::optional<Modal_driver::Message> wait_box = driver->find(wait_text);
    QVERIFY(wait_box && wait_box->box);
    QVERIFY(wait_box->box->isVisible());
    // -1 means that the box has not been hidden so far, so it did not even vanish for a moment.
    QCOMPARE(wait_box->hidden_ms, qint64(-1));
    wait_box->box->button(QMessageBox::Ok)->click();
    QVERIFY(!wait_box->box->isVisible());
    // After a refusal the dialog still holds the old address, which is where the module can still
    // be reached.
    QCOMPARE(dialog.get_Ketra_IP(), QStringLiteral("127.0.0.2"));
}

void Tst_network_dialogs::apply_IP_wait_box_and_timers_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<bool>("close_while_waiting");
    QTest::addColumn<int>("delay_ms");
    QTest::addColumn<QString>("new_address");
    QTest::addColumn<bool>("module_on_dhcp"); // before the change
    QTest::addColumn<bool>("other_module_first"); // a second module's reply comes before the changed one's

    // The wait between the change and the search is 3.5 s for a static address and 6 s for DHCP.
    // The delay in each row is the one demanded of the dialog below.
    QTest::newRow("static") << false << false << 3500 << "127.0.0.9" << false << false;
    QTest::newRow("DHCP") << true << false << 6000 << "127.0.0.7" << false << false;
    QTest::newRow("static, dialog closed while waiting") << false << true << 3500 << "127.0.0.9" << false << false;
    QTest::newRow("from DHCP to static") << false << false << 3500 << "127.0.0.9" << true << false;
    // The search after the change takes the reply with the changed module's MAC.
    QTest::newRow("static, another module answers first") << false << false << 3500 << "127.0.0.9" << false << true;
}

void Tst_network_dialogs::apply_IP_wait_box_and_timers()
{
    QFETCH(bool, dhcp);
    QFETCH(bool, close_while_waiting);
    QFETCH(int, delay_ms);
    QFETCH(QString, new_address);
    QFETCH(bool, module_on_dhcp);
    QFETCH(bool, other_module_first);
    Module module = module_at(2);
    module.dhcp_address = QStringLiteral("127.0.0.7");
    module.dhcp = module_on_dhcp;
    // The list holds a copy, so later changes to the script are made on its first element and not
    // on module.
    QList<Module> modules{module};
    if (other_module_first) {
        // Within the pause before the collection: both replies are collected.
        modules[0].script.discovery_delay_ms = 200;
        // This module has no delay and so answers before the other one's 200 ms. A search that
        // took the first reply would end up with 127.0.0.3.
        modules.append(module_at(3, "Other"));
    }
    auto simulator = start_simulator(modules);
    QVERIFY(simulator);
    // The last argument has to agree with the module's state, because the dialog starts on the
    // radio button that belongs to it.
    IP_Settings_Dialog dialog(QStringLiteral("127.0.0.2"), QStringLiteral("admin"), QStringLiteral("secret"),
                              module_on_dhcp ? QStringLiteral("00") : QStringLiteral("80"));
    dialog.show();
    if (dhcp) {
        child<QRadioButton>(&dialog, "radioButton_DHCP")->click();
    } else {
        // Coming from DHCP, Static is chosen first, since the address can be typed only then.
        if (module_on_dhcp)
            child<QRadioButton>(&dialog, "radioButton_Static")->click();
        child<QLineEdit>(&dialog, "lineEdit_IPv4_Address")->setText(new_address);
    }
    // The addresses are the user's to type only for a static allocation.
    for (const char *name : {"lineEdit_IPv4_Address", "lineEdit_Subnet_Mask", "lineEdit_Default_Gateway"})
        QCOMPARE(child<QLineEdit>(&dialog, name)->isEnabled(), !dhcp);
    QCOMPARE(child<QRadioButton>(&dialog, "radioButton_Static")->isChecked(), !dhcp);
    // The count of three packets below starts from here.
    simulator->clear_packets();

    const qint64 clicked = steady_ms();
    Modal_driver::click(&dialog, QStringLiteral("pushButton_Apply_IP"));
    // Checked right after the click, while the apply is still 50 ms away: the controls go off at
    // once, so a second click cannot start another change.
    QVERIFY(!child<QPushButton>(&dialog, "pushButton_Apply_IP")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "pushButton_Connect")->isEnabled());
    QVERIFY(!child<QRadioButton>(&dialog, "radioButton_DHCP")->isEnabled());

    // The wait box is on screen and takes no input from the other windows.
    QVERIFY(wait_until([this] { return driver->saw(wait_text); }, 1000));
    // A copy of the record as it is now. Its times do not move on, which is why it is fetched
    // again once the box has closed.
    std::optional<Modal_driver::Message> wait_box = driver->find(wait_text);
    QCOMPARE(wait_box->title, QStringLiteral("Information"));
    QCOMPARE(wait_box->icon, QMessageBox::Information);
    // The box must not be modal and no other window may be either; otherwise the dialog could not
    // be closed during the wait, as one row does.
    QVERIFY(!wait_box->modal);
    QVERIFY(wait_box->box && wait_box->box->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    // Discovery, setup, 1304 (spinning the event loop: the apply is a timer's).
    QVERIFY(wait_until([&simulator] { return simulator->packets().size() >= 3; }, 5000));
    QVERIFY(wait_box->box && wait_box->box->isVisible());
    // Closing only hides the dialog. The object lives on in this function, so its timers still
    // fire, the search still runs and the result is stored in it.
    if (close_while_waiting) {
        Modal_driver::close_window(&dialog);
        QVERIFY(dialog.is_closed());
        QVERIFY(!dialog.isVisible());
    }
    // The limit covers the wait, the search of 1.5 s and the reading of 2 s, with room for a slow
    // machine.
    QVERIFY(wait_until([this] { return driver->saw(success_text); }, delay_ms + 12000));

    const QList<Ketra_module_simulator::Packet> discoveries = packets_like(*simulator, discovery);
    const QList<Ketra_module_simulator::Packet> setups = packets_like(*simulator, setup);
    const QList<Ketra_module_simulator::Packet> commands_1304 = packets_like(*simulator, command_1304);
    // The change is sent once. A repeat could reach the module when it has already moved to its
    // new address.
    QCOMPARE(setups.size(), 1);
    QCOMPARE(commands_1304.size(), 1);
    // One discovery comes before the setup and at least one after the wait. The two accesses by
    // index below rely on this check.
    QVERIFY(discoveries.size() >= 2);
    // Send times, which the simulator thread's scheduling cannot move.
    QVERIFY(discoveries.at(0).sent_ms >= 0 && discoveries.at(1).sent_ms >= 0);
    // Without a recorded time the differences below would mean nothing.
    QVERIFY(commands_1304.at(0).sent_ms >= 0);
    // 50 ms from the click to the apply, which begins with a discovery.
    QVERIFY_DELAY("apply", discoveries.at(0).sent_ms - clicked, 50);
    // The setup and the 1304 packet go out right before the wait is armed,
    // the search's discovery right after it ends.
    QVERIFY_DELAY("search after the change", discoveries.at(1).sent_ms - commands_1304.at(0).sent_ms,
                  delay_ms);

    // Open through the wait and the blocking search, then closed before the success message.
    wait_box = driver->find(wait_text);
    // Unlike after a refusal, the box has closed by itself and carries a time.
    QVERIFY(wait_box->hidden_ms >= 0);
    // The search (1.5 s) and the settings read anew (2 s) block before it closes.
    QVERIFY_DELAY("wait box closed", wait_box->hidden_ms - discoveries.at(1).sent_ms, 3500);
    // At no moment are both boxes open, so the user never has to close the wait box after a
    // success.
    QVERIFY(driver->find(success_text)->shown_ms >= wait_box->hidden_ms);
    QCOMPARE(driver->texts(), (QStringList{wait_text, success_text}));
    // The dialog, its label and the simulated module have to agree on the new address, also where
    // the dialog was closed meanwhile, because the address is read from it afterwards.
    QCOMPARE(dialog.get_Ketra_IP(), new_address);
    QCOMPARE(child<QLabel>(&dialog, "label_IP")->text(), new_address);
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Connect")->isEnabled());
    QCOMPARE(simulator->module(0).address, new_address);
    QCOMPARE(simulator->module(0).dhcp, dhcp);
    if (other_module_first) {
        // The neighbour took part in the discovery only; the setup carries the MAC of the changed
        // module and must not move it.
        QCOMPARE(simulator->module(1).address, QStringLiteral("127.0.0.3"));
        // The record's settings are the changed module's, read anew.
        QCOMPARE(dialog.get_name(), QStringLiteral("Desk"));
        QCOMPARE(dialog.get_IP(), new_address);
    }
}

// The change itself succeeds here and only the search after it fails. This is a different ending
// from a refusal: the wait box closes by itself and one message replaces it.
void Tst_network_dialogs::apply_IP_module_not_found_closes_the_wait_box()
{
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    IP_Settings_Dialog dialog(QStringLiteral("127.0.0.2"), QStringLiteral("admin"),
                              QStringLiteral("secret"), QStringLiteral("80"));
    dialog.show();
    child<QLineEdit>(&dialog, "lineEdit_IPv4_Address")->setText(QStringLiteral("127.0.0.9"));
    Modal_driver::click(&dialog, QStringLiteral("pushButton_Apply_IP"));
    // The module takes its new address, then answers no more.
    QVERIFY(wait_until([&simulator] { return simulator->module(0).address == "127.0.0.9"; }, 5000));
    Script silent;
    silent.silent = true;
    // Has to happen within the 3.5 s of the wait. A module that falls silent later could still
    // answer the search.
    simulator->set_script(0, silent);
    // The limit covers the rest of the wait and the search.
    QVERIFY(wait_until([this] { return driver->saw(not_found_text); }, 12000));

    // Neither a success nor one of the setup errors may appear, since the setup went through.
    QCOMPARE(driver->texts(), (QStringList{wait_text, not_found_text}));
    QCOMPARE(driver->find(not_found_text)->icon, QMessageBox::Warning);
    // The search is over: the wait box went before the message came.
    const std::optional<Modal_driver::Message> wait_box = driver->find(wait_text);
    QVERIFY(wait_box->hidden_ms >= 0);
    // Equal times are allowed, as closing the one and showing the other can fall into the same
    // millisecond.
    QVERIFY(wait_box->hidden_ms <= driver->find(not_found_text)->shown_ms);
    // The box may be destroyed once it is closed, in which case the pointer is null.
    QVERIFY(!wait_box->box || !wait_box->box->isVisible());
    // The controls come back, so the user can try again.
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Apply_IP")->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "pushButton_Connect")->isEnabled());
}

void Tst_network_dialogs::wait_box_ok_while_the_dialog_runs_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("errors");
    // The two failures that leave the wait box open until its Ok.
    QTest::newRow("address refused at once") << "127.0.0" << QStringList{apply_error};
    QTest::newRow("setup refused by the client") << "127.0.0.300" << QStringList{setup_error, apply_error};
}

// A dialog run by exec() is modal and blocks input to unrelated windows. The wait box stays open
// after these failures, so it must still take a click while exec() runs, or the user could not get
// rid of it.
void Tst_network_dialogs::wait_box_ok_while_the_dialog_runs()
{
    QFETCH(QString, address);
    QFETCH(QStringList, errors);
    auto simulator = start_simulator({module_at(2)});
    QVERIFY(simulator);
    IP_Settings_Dialog dialog(QStringLiteral("127.0.0.2"), QStringLiteral("admin"),
                              QStringLiteral("secret"), QStringLiteral("80"));
    // The steps run in a function called from within exec(), where a failing QVERIFY would leave
    // only that function. The findings are kept here and checked after exec() has returned.
    bool error_shown = false;
    bool open_after_error = false;
    bool closed_by_ok = false;
    // The set-up runs the dialog with exec(): everything happens inside it.
    driver->on_next_dialog([&](QWidget *shown) {
        child<QLineEdit>(shown, "lineEdit_IPv4_Address")->setText(address);
        Modal_driver::click(shown, QStringLiteral("pushButton_Apply_IP"));
        error_shown = wait_until([&] { return driver->saw(apply_error); }, 10000);
        const std::optional<Modal_driver::Message> wait_box = driver->find(wait_text);
        // Gives a box that would close by itself the time to do so before it is looked at.
        QTest::qWait(100);
        if (error_shown && wait_box && wait_box->box && wait_box->box->isVisible()) {
            open_after_error = true;
            // Turns null if the box is destroyed on closing, so the wait below can ask about it
            // either way.
            QPointer<QMessageBox> box = wait_box->box;
            // Ok is pressed while the dialog is still open, which is the point of the test; after
            // closing it nothing would block the box.
            Modal_driver::press_ok(box);
            closed_by_ok = wait_until([box] { return !box || !box->isVisible(); }, 1000);
        }
        // Outside the condition, so it runs whatever was found. Without it exec() would not return
        // and the test would hang.
        Modal_driver::close_window(shown);
    });
    dialog.exec();
    QVERIFY(error_shown);
    QCOMPARE(driver->texts(), QStringList{wait_text} + errors);
    QVERIFY2(open_after_error, "the wait box closed before its Ok");
    QVERIFY2(closed_by_ok, "the wait box took no click while the dialog ran");
    // Also shows that exec() ended through the close above.
    QVERIFY(dialog.is_closed());
}

namespace {

// The child side of the test for Refresh without an answer. It prints what it sees line by line,
// and the parent looks for those lines.
int refresh_finds_none()
{
    auto simulator = start_simulator({module_at(2)});
    // A code of its own, so the parent's check for 1 cannot pass just because the simulator did
    // not start.
    if (!simulator)
        return 98;
    Modal_driver driver;
    // Sets the observer that is wrapped next, so this call has to come first.
    print_messages_of(driver);
    // What the dialog behind the box shows while the search has failed.
    QWidget *searching = nullptr;
    // The former observer is copied into the new one and called first, so the message line still
    // appears. The pointer is captured by reference, because it is set only after the dialog has
    // been made; until then no line about the buttons is printed.
    driver.message_observer = [print = driver.message_observer, &searching](const Modal_driver::Message &message) {
        print(message);
        if (searching) {
            std::printf("BUTTONS Refresh %s, Continue %s\n",
                        child<QPushButton>(searching, "pushButton_Refresh")->isEnabled() ? "enabled" : "disabled",
                        child<QPushButton>(searching, "pushButton_Continue")->isEnabled() ? "enabled" : "disabled");
            // The program ends within the click, so the line is pushed out now and not left in the
            // buffer.
            std::fflush(stdout);
        }
    };
    Select_hardware_Dialog dialog;
    auto *list = child<QComboBox>(&dialog, "comboBox");
    // Shows the parent that the first search found the module, so the failure belongs to Refresh.
    for (int i = 0; i < list->count(); ++i)
        std::printf("LISTED %s\n", qPrintable(list->itemText(i)));
    std::fflush(stdout);
    dialog.show();
    // Set only now, so that the button states are printed for a box that comes up during Refresh.
    searching = &dialog;
    Script silent;
    silent.silent = true;
    // The module is silenced between the two searches: the first one needs its answer, the second
    // must get none.
    simulator->set_script(0, silent);
    Modal_driver::click(&dialog, QStringLiteral("pushButton_Refresh"));
    // Reached only if the click comes back, which the parent treats as a failure.
    std::printf("RETURNED\n");
    return 0;
}

// The child side of the test without a port. The parent reads the message line and expects that
// the call below does not return.
int no_port(const QByteArray &model)
{
    Modal_driver driver;
    print_messages_of(driver);
    // Has to be set before the window is created, since the dialog opens during that call and
    // waits for an answer. RS232 is chosen because only a serial connection needs a port.
    driver.on_next_dialog([](QWidget *dialog) {
        child<QRadioButton>(dialog, "radioButton_RS232")->setChecked(true);
        Modal_driver::click(dialog, QStringLiteral("pushButton_continue"));
    });
    auto window = create_main_window(model);
    // Printed only if the main window was created in spite of the missing port.
    std::printf("RETURNED\n");
    return 0;
}

} // namespace

// Serves both the parent and its children: a known scenario name leads to the function listed for
// it, and otherwise the tests run. The names have to match those passed to run_child() above.
int main(int argc, char **argv)
{
    // Made before there is an application object, so the class must not create widgets or a driver
    // in its constructor; init() does that later.
    Tst_network_dialogs test;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("refresh-finds-none"), refresh_finds_none},
                               {QStringLiteral("no-port-vasq"), [] { return no_port("Vasq"); }},
                               {QStringLiteral("no-port-quor"), [] { return no_port("Quor"); }}});
}

#include "tst_network_dialogs.moc"
