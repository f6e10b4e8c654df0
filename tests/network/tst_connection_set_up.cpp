// The Vasq and Quor windows' connection set-up end to end: the connection
// method, the discovery and login dialogs, the IP settings dialog, the UDP
// link to the switch behind the Ketra module, and the module administration.

#include "app/application.h"
#include "app/main_window.h"
#include "tests/network/ketra_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/delay_check.h"
#include "tests/support/find_widget.h"
#include "tests/support/modal_driver.h"
#include "tests/support/switch_simulator.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QUdpSocket>

using namespace ketra_fixture;

namespace {

// The last setup packet the modules received; empty when none came.
QByteArray last_setup_packet(const Ketra_module_simulator &modules)
{
    // Later matches overwrite earlier ones, so the newest setup packet wins. An empty result is a
    // valid answer, which the callers use as the sign that nothing has arrived yet.
    QByteArray setup;
    for (const QByteArray &packet : packet_bytes(modules)) {
        // The three bytes ff 56 05 open the packet that setup_packet() builds. The short commands
        // start with ff 13 and the discovery request is ff 01 01 02, so neither is mistaken for a
        // setup.
        if (packet.startsWith(QByteArray::fromHex("ff5605")))
            setup = packet;
    }
    return setup;
}

// The allocation byte and the address, gateway and mask (last octet first)
// of the last setup packet.
void check_IP_part_of_the_last_setup(const Ketra_module_simulator &modules, const QByteArray &allocation,
                                     const QByteArray &addresses)
{
    // A failed QCOMPARE in this helper returns from the helper, not from the test that called it.
    // The size is checked first, so a missing packet shows up as 0 against 89 and not as an odd
    // mismatch in the slices below.
    const QByteArray setup = last_setup_packet(modules);
    QCOMPARE(setup.size(), 89);
    // Offset 24 follows 3 header bytes, 6 of MAC, 6 of user name, 6 of password and 3 fixed bytes.
    // Static allocation reads "80" here and DHCP "00".
    QCOMPARE(setup.mid(24, 1).toHex(), allocation);
    QCOMPARE(setup.mid(30, 12).toHex(), addresses);
}

// A module and the switch behind it on loopback.
struct Rig
{
    // Null until start() succeeds in creating it. A test that uses serial ports alone leaves it so
    // and must not touch it.
    std::unique_ptr<Ketra_module_simulator> modules;
    Switch_simulator switch_simulator;
    Modal_driver driver;
    // Declared last so that it is destroyed first: the window goes while the driver and the
    // simulators it talks to still exist. It stays null while create_main_window() runs the set-up
    // dialogs.
    std::unique_ptr<Main_window> window;

    // Call this before the window is created, with at least one module in the list, since
    // list.first() is read. It returns false when the simulator does not start, port 4242 stays
    // held or the switch cannot listen on UDP.
    bool start(const QList<Module> &list)
    {
        modules = start_simulator(list);
        if (!modules)
            return false;
        modules->on_address_changed([this](int, const QString &, const QString &new_address) {
            switch_simulator.listen_udp(QHostAddress(new_address));
        });
        // Just the first module gets a switch at the start. A test that connects to another one
        // has to call listen_udp() for that address itself.
        return switch_simulator.listen_udp(QHostAddress(list.first().address));
    }

    // Searches the main window, so it is of use once create_main_window() has returned and its
    // result is stored. Handlers that run during the set-up dialogs use child() on the dialog they
    // are given.
    template <class T>
    T *find(const char *object_name) const
    {
        return find_widget<T>(window.get(), object_name);
    }

    // TCP/IP, the first module listed, the right credentials: what remains
    // is the IP settings dialog.
    void log_in_to_first_module();

    // The Vasq window linked to the first module as it is, its Admin
    // Settings usable.
    void connect_to_first_module();

    // Admin Settings with these texts typed, Apply: the dialog closes on the
    // success message and the setup packet reaches the module.
    void apply_admin_settings(const QString &name, const QString &username, const QString &password);

    // The same with a new password only; the module takes the password.
    void change_password_in_admin_settings(const QByteArray &password);

    // The commands that came over UDP, in order of arrival and without their closing carriage
    // return: "//c3\r" becomes "//c3". Comparisons made directly on commands() or received() must
    // keep the "\r".
    QList<QByteArray> switch_commands() const
    {
        QList<QByteArray> result;
        // The loop variable is a copy, which lets chop() shorten it without changing the list
        // being read.
        for (QByteArray command : switch_simulator.commands(Switch_simulator::udp_link)) {
            command.chop(1);
            result.append(command);
        }
        return result;
    }
};

// The counterpart of Rig::find() for dialogs, which are passed to the driver's handlers as plain
// widgets.
template <class T>
T *child(QWidget *dialog, const char *object_name)
{
    return find_widget<T>(dialog, object_name);
}

// The radio button is set before the click because the button acts on whatever is selected at that
// moment.
void choose(QWidget *dialog, const char *radio_button, const char *button)
{
    child<QRadioButton>(dialog, radio_button)->setChecked(true);
    Modal_driver::click(dialog, QString::fromLatin1(button));
}

// Takes just the dialog, so it can be handed to on_next_dialog() by name as well as called from
// another handler.
void choose_tcp_ip(QWidget *dialog)
{
    choose(dialog, "radioButton_TCP_IP", "pushButton_continue");
}

// The click submits the credentials. With the right ones the IP settings dialog comes next; with
// wrong ones the login is shown again, so a test of a refusal has to queue another login handler.
void log_in(QWidget *dialog, const QString &username, const QString &password)
{
    child<QLineEdit>(dialog, "lineEdit_username")->setText(username);
    child<QLineEdit>(dialog, "lineEdit_password")->setText(password);
    Modal_driver::click(dialog, QStringLiteral("pushButton_ip_allocation"));
}

// The order counts, because tests compare it with the first commands the switch received. The Quor
// window sends the same three and then "//QA".
const QList<QByteArray> vasq_query_set{"//rl", "//??", "//BP"};

// Queues one action per dialog in the order they open: method, discovery, login. It shows nothing
// itself, so it must run before the call that opens the dialogs. The credentials are those
// module_at() gives a module.
void Rig::log_in_to_first_module()
{
    driver.on_next_dialog(choose_tcp_ip);
    driver.click_next(QStringLiteral("pushButton_Continue"));
    driver.on_next_dialog([](QWidget *dialog) { log_in(dialog, "admin", "secret"); });
}

// Its QVERIFY ends this helper alone, so callers test QTest::currentTestFailed() afterwards and
// return before they use a window that is not ready.
void Rig::connect_to_first_module()
{
    log_in_to_first_module();
    driver.click_next(QStringLiteral("pushButton_Connect"));
    // The four queued dialogs are worked through inside this call. It returns once the set-up is
    // over, with the link perhaps still waiting for its first answer.
    window = create_main_window("Vasq");
    auto *admin = find<QPushButton>("pushButton_Admin_Settings");
    // The button becomes usable some time after the window exists. Clicking it earlier would do
    // nothing, since click() has no effect on a disabled button.
    QVERIFY(wait_until([admin] { return admin->isEnabled(); }));
}

// An empty text leaves its field empty, which keeps the current value. Callers check
// QTest::currentTestFailed() after it, as a failure in here does not end their test.
void Rig::apply_admin_settings(const QString &name, const QString &username, const QString &password)
{
    // The exact comparison of the messages below covers this dialog alone, so messages from the
    // set-up must be gone first.
    driver.messages.clear();
    bool left_open = false;
    // Capturing by reference works because the click on Admin Settings does not return until the
    // dialog has closed, so the locals outlive the handler.
    driver.on_next_dialog([&](QWidget *dialog) {
        child<QLineEdit>(dialog, "lineEdit_Name")->setText(name);
        child<QLineEdit>(dialog, "lineEdit_Username")->setText(username);
        child<QLineEdit>(dialog, "lineEdit_Password")->setText(password);
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply"));
        // A refused Apply leaves the dialog open. It is then closed by hand, because the modal
        // click below would otherwise not return; the QVERIFY after it reports the failure.
        left_open = dialog->isVisible();
        if (left_open)
            Modal_driver::close_window(dialog);
    });
    find<QPushButton>("pushButton_Admin_Settings")->click();
    QVERIFY(!left_open);
    QCOMPARE(driver.texts(), QStringList{QStringLiteral("Settings were applied successfully")});
    // Any setup packet already recorded satisfies this wait. Tests that went through Apply IP
    // therefore call clear_packets() first, so that the packet found is the one sent from Admin
    // Settings.
    QVERIFY(wait_until([this] { return !last_setup_packet(*modules).isEmpty(); }));
}

void Rig::change_password_in_admin_settings(const QByteArray &password)
{
    apply_admin_settings(QString(), QString(), QString::fromUtf8(password));
    // A failed check inside apply_admin_settings() returns from that function only, so the failure
    // is looked up here before waiting for a change that will not come.
    if (QTest::currentTestFailed())
        return;
    // The arrival of the packet does not yet mean that the module has acted on it. Waiting for the
    // stored password lets callers read the module's state right after this helper.
    QVERIFY(wait_until([this, password] { return modules->module(0).password == password; }));
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table of
// rows for the slot of the same name without the suffix. The three fatal cases run scenarios from
// main() in a child process, because there the program ends itself with exit code 1.
class Tst_connection_set_up : public QObject
{
    Q_OBJECT
private slots:
    void tcp_ip_refused_then_accepted_login();
    void static_ip_change_is_found_again_and_connected();
    void dhcp_change();
    void module_not_found_after_a_change_keeps_the_record_data();
    void module_not_found_after_a_change_keeps_the_record();
    void admin_change_of_the_password_only();
    void admin_fields_left_empty_carry_the_current_values_data();
    void admin_fields_left_empty_carry_the_current_values();
    void admin_packet_carries_the_applied_IP_settings_data();
    void admin_packet_carries_the_applied_IP_settings();
    void admin_packet_after_a_successful_apply_IP_data();
    void admin_packet_after_a_successful_apply_IP();
    void admin_keeps_a_name_cut_inside_a_character();
    void second_run_through_connection_settings_data();
    void second_run_through_connection_settings();
    void from_the_network_link_to_a_serial_port();
    void rs232_with_two_ports();
    void closing_a_dialog_stops_the_set_up_data();
    void closing_a_dialog_stops_the_set_up();
    void two_modules_listed_and_chosen();
    void no_hardware_online_is_fatal();
    void no_connection_is_fatal();
    void unconfirmed_network_link_is_fatal();
};

// Covers one session from start to end: a refused login, a good one, the query set, a page
// command, the factory reset and Off. The steps share one window and one command log, so later
// counts start from what was received before them.
void Tst_connection_set_up::tcp_ip_refused_then_accepted_login()
{
    Rig rig;
    QVERIFY(rig.start({module_at(2, "Front desk")}));
    // Starts as a non-empty text so that the isEmpty() check below can pass only if the second
    // login handler ran and found the field blank.
    QString second_login_user = QStringLiteral("not empty");
    QString ip_field;
    bool address_editable = false;
    // Five dialogs are expected, so five actions are queued: method, discovery, refused login,
    // login again, IP settings.
    rig.driver.on_next_dialog(choose_tcp_ip);
    rig.driver.on_next_dialog([](QWidget *dialog) {
        QCOMPARE(child<QComboBox>(dialog, "comboBox")->itemText(0),
                 QStringLiteral("127.0.0.2   Front desk"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
    });
    rig.driver.on_next_dialog([](QWidget *dialog) { log_in(dialog, "admin", "wrong"); });
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        second_login_user = child<QLineEdit>(dialog, "lineEdit_username")->text();
        log_in(dialog, "admin", "secret");
    });
    // The values are copied out here and compared after create_main_window() returns, since the
    // dialog's state is to be read before Connect closes it.
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        ip_field = child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->text();
        address_editable = child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->isEnabled();
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Vasq");
    rig.window->show();

    QCOMPARE(rig.driver.texts(), QStringList{QStringLiteral("Bad credentials")});
    QVERIFY(second_login_user.isEmpty());
    QCOMPARE(ip_field, QStringLiteral("127.0.0.2"));
    QVERIFY(address_editable);
    // Zero means that no queued action was left over, so each of the five expected dialogs did
    // open.
    QCOMPARE(rig.driver.pending_actions(), 0);

    // The UDP link to the module's switch: the query set and the pages filled.
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    // The label is filled from the switch's answer. Waiting for it first ensures that the queries
    // have gone out and come back before the command list is compared.
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Scroll Lock"); }));
    QCOMPARE(rig.switch_commands().mid(0, 3), vasq_query_set);
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.2"));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(), QStringLiteral("  Name: Front desk"));
    // isHidden() tells whether the widget itself was hidden. isVisible() would also depend on its
    // parents, such as a page that is not the current one.
    QVERIFY(rig.find<QComboBox>("comboBox_SelectPort")->isHidden());
    QVERIFY(!rig.find<QPushButton>("pushButton_Admin_Settings")->isHidden());
    QVERIFY(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green"));
    QCOMPARE(rig.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    QVERIFY(rig.find<QTextEdit>("textEdit_Main_Terminal")->toPlainText().contains("KM Port Limit"));

    // A page command goes out as one datagram to the module's switch.
    rig.find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(2);
    // Index 2 of the selector sends "//c3", so the number in the command is one above the index.
    QVERIFY(wait_until([&rig] { return rig.switch_commands().contains("//c3"); }));
    // Compares the raw datagram, so the closing "\r" that switch_commands() removes is checked
    // here as well.
    QCOMPARE(rig.switch_simulator.received().last().bytes, QByteArray("//c3\r"));

    // A factory reset is followed by the query set 1350 ms later on the network link.
    const int before = int(rig.switch_commands().size());
    qint64 confirmed_ms = -1;
    rig.driver.on_next_dialog([&confirmed_ms](QWidget *dialog) {
        // The refresh is armed once the dialog has its answer.
        confirmed_ms = steady_ms();
        Modal_driver::click(dialog, QStringLiteral("pushButton_OK"));
    });
    rig.find<QPushButton>("pushButton_Factory_Reset")->click();
    // Four more commands are expected: "//F" and the three queries. The limit of 3000 ms leaves
    // room for the 1350 ms pause before the queries.
    QVERIFY(wait_until([&rig, before] { return rig.switch_commands().size() >= before + 4; }, 3000));
    const QList<Switch_simulator::Received> received = rig.switch_simulator.received();
    QCOMPARE(rig.switch_commands().mid(before), QList<QByteArray>{"//F"} + vasq_query_set);
    // Index before is "//F" and before + 1 is the first query. The same index fits received() and
    // switch_commands() because UDP is the only link in this test. The delay counts from the
    // moment OK was clicked, not from the arrival of "//F".
    QVERIFY_DELAY("factory reset refresh", received.at(before + 1).steady_ms - confirmed_ms, 1350);

    // Off closes the socket: the indicator turns red and the controls go.
    QTest::qWait(300);
    // The wait above gives late traffic time to arrive, so that it does not change the count taken
    // after Off.
    rig.find<QPushButton>("pushButton_OFF_Connection")->click();
    QVERIFY(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("red"));
    QVERIFY(!rig.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    const int after_off = int(rig.switch_simulator.received().size());
    // The button is disabled now and click() would do nothing. Calling the slot by name gets past
    // the button and shows that the closed link itself sends nothing.
    QMetaObject::invokeMethod(rig.window.get(), "on_pushButton_Soft_Reset_clicked");
    QTest::qWait(200);
    QCOMPARE(int(rig.switch_simulator.received().size()), after_off);
}

// The IP settings dialog stays open during the change: Connect is locked while the module is
// searched for and released when it is found. The new address must then reach the dialog's label,
// the module and the window.
void Tst_connection_set_up::static_ip_change_is_found_again_and_connected()
{
    Rig rig;
    QVERIFY(rig.start({module_at(2)}));
    QStringList texts_before_connect;
    QString label_ip;
    rig.log_in_to_first_module();
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->setText(QStringLiteral("127.0.0.9"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
        // Checked straight after the click, before any waiting, because Connect is enabled again
        // once the search has ended.
        QVERIFY(!child<QPushButton>(dialog, "pushButton_Connect")->isEnabled());
        QVERIFY(wait_until([&rig] { return rig.driver.saw("The IP was applied successfully"); },
                           15000));
        // Taken before Connect is clicked, so that messages from the later link cannot get into
        // the exact comparison.
        texts_before_connect = rig.driver.texts();
        label_ip = child<QLabel>(dialog, "label_IP")->text();
        QVERIFY(child<QPushButton>(dialog, "pushButton_Connect")->isEnabled());
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Quor");
    QCOMPARE(texts_before_connect, (QStringList{QStringLiteral("Please wait for changes to be made"),
                                                QStringLiteral("The IP was applied successfully")}));
    QCOMPARE(label_ip, QStringLiteral("127.0.0.9"));
    QCOMPARE(rig.modules->module(0).address, QStringLiteral("127.0.0.9"));
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.9"));
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    // Waits for a first answer at the new address. It can arrive only because the Rig makes the
    // switch listen where the module went.
    QVERIFY(wait_until([hotkey] { return !hotkey->text().isEmpty(); }));
    // The Quor's query set ends with the audio query.
    QCOMPARE(rig.switch_commands().mid(0, 4), vasq_query_set + QList<QByteArray>{"//QA"});
}

void Tst_connection_set_up::dhcp_change()
{
    Module module = module_at(2);
    module.dhcp_address = QStringLiteral("127.0.0.7");
    Rig rig;
    QVERIFY(rig.start({module}));
    bool fields_disabled = false;
    rig.log_in_to_first_module();
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        child<QRadioButton>(dialog, "radioButton_DHCP")->click();
        // Recorded right after the click on DHCP: the address field must not accept input while
        // the module is to get its address by itself.
        fields_disabled = !child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->isEnabled();
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
        QVERIFY(wait_until([&rig] { return rig.driver.saw("The IP was applied successfully"); },
                           15000));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Vasq");
    QVERIFY(fields_disabled);
    QVERIFY(rig.modules->module(0).dhcp);
    QCOMPARE(rig.modules->module(0).address, QStringLiteral("127.0.0.7"));
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.7"));
}

// Both rows end with the same message and the same state, but for different reasons: the module
// does not answer, or the search cannot use its port.
void Tst_connection_set_up::module_not_found_after_a_change_keeps_the_record_data()
{
    QTest::addColumn<bool>("port_held");
    QTest::newRow("module silent after the change") << false;
    // The search after the change cannot run: it must not report the old address.
    QTest::newRow("discovery port held after the change") << true;
}

void Tst_connection_set_up::module_not_found_after_a_change_keeps_the_record()
{
    QFETCH(bool, port_held);
    Rig rig;
    QVERIFY(rig.start({module_at(2)}));
    QStringList texts;
    bool usable = false;
    QStringList retry_texts;
    QString retry_label;
    rig.log_in_to_first_module();
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->setText(QStringLiteral("127.0.0.9"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
        // The module goes out of reach once it took the new address.
        QVERIFY(wait_until([&rig] { return rig.modules->module(0).address == "127.0.0.9"; }, 3000));
        // Declared in the handler's scope so that it holds port 4242 beyond the if below, until
        // close(). DontShareAddress keeps other sockets from binding the port alongside it. In the
        // silent row it stays unbound.
        QUdpSocket holder;
        Ketra_module_simulator::Script silent;
        silent.silent = true;
        if (port_held)
            QVERIFY(holder.bind(QHostAddress::AnyIPv4, 4242, QAbstractSocket::DontShareAddress));
        else
            rig.modules->set_script(0, silent);
        // Waits for the number of messages, the request to wait and the result, and not for a
        // given text. A wrong result then fails in the comparison instead of running into the time
        // limit.
        QVERIFY(wait_until([&rig] { return rig.driver.messages.size() >= 2; }, 15000));
        texts = rig.driver.texts();
        usable = child<QPushButton>(dialog, "pushButton_Connect")->isEnabled();
        QCOMPARE(child<QLabel>(dialog, "label_IP")->text(), QStringLiteral("127.0.0.2"));

        // Within reach again: a second Apply IP finds the module where it went.
        holder.close();
        // Restores the default script. In the row with the held port the script was not changed,
        // so this has no effect there.
        rig.modules->set_script(0, Ketra_module_simulator::Script());
        // Without this the two messages of the first attempt would satisfy the next wait at once.
        rig.driver.messages.clear();
        child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->setText(QStringLiteral("127.0.0.10"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
        QVERIFY(wait_until([&rig] { return rig.driver.messages.size() >= 2; }, 15000));
        retry_texts = rig.driver.texts();
        retry_label = child<QLabel>(dialog, "label_IP")->text();
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Vasq");
    QCOMPARE(texts, (QStringList{QStringLiteral("Please wait for changes to be made"),
                                 QStringLiteral("The Ketra module was not found at a new address")}));
    QVERIFY(usable);
    QCOMPARE(retry_texts, (QStringList{QStringLiteral("Please wait for changes to be made"),
                                       QStringLiteral("The IP was applied successfully")}));
    QCOMPARE(retry_label, QStringLiteral("127.0.0.10"));
    QCOMPARE(rig.modules->module(0).address, QStringLiteral("127.0.0.10"));
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.10"));
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return !hotkey->text().isEmpty(); }));
}

// One dialog sees a refused password and then an accepted one. A second dialog changes the name,
// which works only if the first change also updated the credentials the window logs in with.
void Tst_connection_set_up::admin_change_of_the_password_only()
{
    Rig rig;
    QVERIFY(rig.start({module_at(2, "Desk")}));
    rig.connect_to_first_module();
    if (QTest::currentTestFailed())
        return;
    auto *admin = rig.find<QPushButton>("pushButton_Admin_Settings");

    rig.modules->clear_packets();
    QStringList refusals;
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "lineEdit_Password")->echoMode(), QLineEdit::Password);
        // Six characters, but more than six bytes: refused before anything is sent.
        child<QLineEdit>(dialog, "lineEdit_Password")->setText(QStringLiteral("p\u00e4sswd"));
        // The umlaut takes two bytes in UTF-8, so the text is 7 bytes long and the packet's
        // password field holds 6. The refusal leaves the dialog open, and the same handler goes on
        // to type a shorter password.
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply"));
        refusals = rig.driver.texts();
        child<QLineEdit>(dialog, "lineEdit_Password")->setText(QStringLiteral("n3w"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply"));
    });
    admin->click();
    QCOMPARE(refusals, QStringList{QStringLiteral("Password is too long")});
    // Uses saw() and not an exact list, because the refusal from the same dialog is still among
    // the messages.
    QVERIFY(rig.driver.saw("Settings were applied successfully"));
    // The module applies the change on its own thread once the packets arrive.
    QVERIFY(wait_until([&rig] { return rig.modules->module(0).password == "n3w"; }));
    QCOMPARE(rig.modules->module(0).username, QByteArray("admin"));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(), QStringLiteral("  Name: Desk"));

    // The record keeps the new password: a second change logs in with it.
    rig.driver.on_next_dialog([](QWidget *dialog) {
        child<QLineEdit>(dialog, "lineEdit_Name")->setText(QStringLiteral("Back office"));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply"));
    });
    admin->click();
    // The new name gets into the module only when the setup carries valid credentials, which are
    // now "admin" and "n3w".
    QVERIFY(wait_until([&rig] { return rig.modules->module(0).name == "Back office"; }));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(), QStringLiteral("  Name: Back office"));
}

// The packet has no way to leave a field out, so what the user leaves empty must be sent with its
// present value. A row gives the two typed texts and then the name and user name expected in the
// packet.
void Tst_connection_set_up::admin_fields_left_empty_carry_the_current_values_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QByteArray>("packet_name");
    QTest::addColumn<QByteArray>("packet_username");

    // The password field empty in both: the current password at 15 and at 64.
    QTest::newRow("only a new name") << "Back office" << "" << QByteArray("Back office") << QByteArray("admin");
    QTest::newRow("only a new user name") << "" << "root" << QByteArray("Desk") << QByteArray("root");
}

void Tst_connection_set_up::admin_fields_left_empty_carry_the_current_values()
{
    QFETCH(QString, name);
    QFETCH(QString, username);
    QFETCH(QByteArray, packet_name);
    QFETCH(QByteArray, packet_username);
    // Kept as the state before the change. The expected packet is built from it, while the
    // simulator's own module moves on to the new values.
    const Module module = module_at(2, "Desk");
    Rig rig;
    QVERIFY(rig.start({module}));
    rig.connect_to_first_module();
    if (QTest::currentTestFailed())
        return;

    rig.modules->clear_packets();
    rig.apply_admin_settings(name, username, QString());
    if (QTest::currentTestFailed())
        return;
    const QByteArray setup = last_setup_packet(*rig.modules);
    // The parts of setup_packet() add up to 88 bytes and with_checksum() appends one. A wrong
    // length would shift the offsets used below.
    QCOMPARE(setup.size(), 89);
    // The current credentials authorise, the new ones follow the name.
    QCOMPARE(setup.mid(9, 6), field("admin", 6));
    // Bytes 9 to 20 hold the credentials that authorise the change, 58 to 69 the ones to store.
    // Both are compared because a mix-up would go unnoticed wherever old and new are equal, as the
    // password is here.
    QCOMPARE(setup.mid(15, 6), field("secret", 6));
    // Names take 16 bytes and are filled up with NUL: "Desk" is followed by 12 of them.
    QCOMPARE(setup.mid(42, 16), field(packet_name, 16));
    QCOMPARE(setup.mid(58, 6), field(packet_username, 6));
    QCOMPARE(setup.mid(64, 6), field("secret", 6));
    // The defaults of Setup already supply the current credentials, the static allocation byte
    // 0x80 and the unchanged new password. Only what differs by module or by row is set.
    Setup expected;
    expected.address = module.address;
    expected.gateway = module.gateway;
    expected.mask = module.mask;
    expected.name = packet_name;
    expected.new_username = packet_username;
    // The slices above tell which field is wrong. This comparison adds the fixed bytes, the
    // repeated MAC and the checksum.
    QCOMPARE(setup, setup_packet(module, expected));

    QVERIFY(wait_until([&rig, packet_username] { return rig.modules->module(0).username == packet_username; }));
    QCOMPARE(rig.modules->module(0).password, QByteArray("secret"));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(),
             QStringLiteral("  Name: ") + QString::fromUtf8(packet_name));
}

// In both rows the dialog shows DHCP when Connect is clicked, though the module has stayed static.
void Tst_connection_set_up::admin_packet_carries_the_applied_IP_settings_data()
{
    QTest::addColumn<bool>("failed_apply");
    QTest::newRow("DHCP chosen, Connect without Apply IP") << false;
    QTest::newRow("DHCP chosen, Apply IP failed") << true;
}

// A choice made in the IP settings dialog but not applied must not slip into a later Admin
// Settings packet. That packet carries the allocation and addresses too, so a wrong value there
// would move the module while the user changes a password.
void Tst_connection_set_up::admin_packet_carries_the_applied_IP_settings()
{
    QFETCH(bool, failed_apply);
    Module module = module_at(2);
    module.dhcp_address = QStringLiteral("127.0.0.7");
    Rig rig;
    QVERIFY(rig.start({module}));
    rig.log_in_to_first_module();
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        // The order matters: the fields are emptied while static is still selected, since choosing
        // DHCP disables them.
        if (failed_apply) {
            // Emptied in static mode, then DHCP: the setup fails on the empty address.
            child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->clear();
            child<QLineEdit>(dialog, "lineEdit_Subnet_Mask")->clear();
            child<QLineEdit>(dialog, "lineEdit_Default_Gateway")->clear();
        }
        child<QRadioButton>(dialog, "radioButton_DHCP")->click();
        if (failed_apply) {
            Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
            QVERIFY(wait_until([&rig] { return rig.driver.saw("Error in applying IP"); }, 10000));
        }
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Vasq");
    auto *admin = rig.find<QPushButton>("pushButton_Admin_Settings");
    QVERIFY(wait_until([admin] { return admin->isEnabled(); }));
    // Confirms the starting point: neither the bare choice nor the failed Apply IP has switched
    // the module to DHCP.
    QCOMPARE(rig.modules->module(0).dhcp, false);

    rig.modules->clear_packets();
    rig.change_password_in_admin_settings("n3w");
    if (QTest::currentTestFailed())
        return;
    // Static as read at the login, the module's own address, gateway and mask.
    check_IP_part_of_the_last_setup(*rig.modules, "80", "0200007f" "0100007f" "000000ff");
    // A copy taken after the module stored the password, so its state already reflects the whole
    // setup packet.
    const Module after = rig.modules->module(0);
    QVERIFY(!after.dhcp);
    QCOMPARE(after.address, QStringLiteral("127.0.0.2"));
    // The window's link still reaches the switch.
    rig.find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(2);
    // The command arrives only if the module's address, and with it the switch behind it, is still
    // the one the window is connected to.
    QVERIFY(wait_until([&rig] { return rig.switch_commands().contains("//c3"); }));
}

void Tst_connection_set_up::admin_packet_after_a_successful_apply_IP_data()
{
    QTest::addColumn<bool>("dhcp");
    QTest::addColumn<QString>("new_address");
    QTest::addColumn<QByteArray>("allocation");
    QTest::addColumn<QByteArray>("addresses"); // address, gateway, mask; last octet first

    QTest::newRow("static: new address, mask and gateway")
        << false << "127.0.0.9" << QByteArray("80") << QByteArray("0900007f" "0500007f" "0000ffff");
    // The module took its DHCP address and kept its mask and gateway.
    QTest::newRow("DHCP") << true << "127.0.0.7" << QByteArray("00")
                          << QByteArray("0700007f" "0100007f" "000000ff");
}

// The opposite of the unapplied choice: after a successful Apply IP the record must hold the new
// settings. An Admin Settings packet with the old ones would send the module back to its former
// address.
void Tst_connection_set_up::admin_packet_after_a_successful_apply_IP()
{
    QFETCH(bool, dhcp);
    QFETCH(QString, new_address);
    QFETCH(QByteArray, allocation);
    QFETCH(QByteArray, addresses);
    Module module = module_at(2);
    module.dhcp_address = QStringLiteral("127.0.0.7");
    Rig rig;
    QVERIFY(rig.start({module}));
    rig.log_in_to_first_module();
    bool applied = false;
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        if (dhcp) {
            child<QRadioButton>(dialog, "radioButton_DHCP")->click();
        } else {
            child<QLineEdit>(dialog, "lineEdit_IPv4_Address")->setText(QStringLiteral("127.0.0.9"));
            child<QLineEdit>(dialog, "lineEdit_Subnet_Mask")->setText(QStringLiteral("255.255.0.0"));
            child<QLineEdit>(dialog, "lineEdit_Default_Gateway")->setText(QStringLiteral("127.0.0.5"));
        }
        Modal_driver::click(dialog, QStringLiteral("pushButton_Apply_IP"));
        // The result is stored and verified after the window exists. Connect is clicked in either
        // case, so a failed change ends in a failed check and not in a dialog left open.
        applied = wait_until([&rig] { return rig.driver.saw("The IP was applied successfully"); }, 15000);
        Modal_driver::click(dialog, QStringLiteral("pushButton_Connect"));
    });
    rig.window = create_main_window("Vasq");
    QVERIFY(applied);
    auto *admin = rig.find<QPushButton>("pushButton_Admin_Settings");
    QVERIFY(wait_until([admin] { return admin->isEnabled(); }));
    QCOMPARE(rig.modules->module(0).address, new_address);
    QCOMPARE(rig.modules->module(0).dhcp, dhcp);

    // Apply IP has sent a setup of its own. It must be removed, or the check below could read that
    // packet instead of the one from Admin Settings.
    rig.modules->clear_packets();
    // Found at its new address, the module takes the change.
    rig.change_password_in_admin_settings("n3w");
    if (QTest::currentTestFailed())
        return;
    // The allocation and addresses applied, not those read at the login.
    check_IP_part_of_the_last_setup(*rig.modules, allocation, addresses);
    const Module after = rig.modules->module(0);
    QCOMPARE(after.dhcp, dhcp);
    QCOMPARE(after.address, new_address);
    // Mask and gateway are read back from the module in the static row. For DHCP the packet
    // comparison above covers them.
    if (!dhcp) {
        QCOMPARE(after.mask, QStringLiteral("255.255.0.0"));
        QCOMPARE(after.gateway, QStringLiteral("127.0.0.5"));
    }
}

void Tst_connection_set_up::admin_keeps_a_name_cut_inside_a_character()
{
    // 15 ASCII bytes and the first byte of a two-byte character: the module's
    // 16-byte field. Decoded it is 16 characters but 18 bytes again.
    const QByteArray cut_name = QByteArray("Reception desk ") + char(0xc3);
    Rig rig;
    QVERIFY(rig.start({module_at(2, cut_name)}));
    rig.connect_to_first_module();
    if (QTest::currentTestFailed())
        return;

    // The lone byte 0xc3 decodes to the replacement character, which takes three bytes in UTF-8:
    // 15 + 3 = 18, two more than the field holds. The change must still be accepted, since the
    // user did not touch the name.
    rig.change_password_in_admin_settings("n3w");
    if (QTest::currentTestFailed())
        return;
    // Compares bytes, not text. A name that had been decoded and encoded again would no longer end
    // in the single 0xc3.
    QCOMPARE(rig.modules->module(0).name, cut_name);
}

void Tst_connection_set_up::second_run_through_connection_settings_data()
{
    // The rows with second_end below 4 expect the first link to survive untouched. The two rows
    // with 4 expect the network link to take over from the serial one.
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("first_serial");
    QTest::addColumn<int>("second_end"); // dialog closed: 0 method, 1 discovery, 2 login, 3 IP settings; 4 none
    QTest::newRow("serial, then the method dialog closed") << QByteArray("Vasq") << true << 0;
    QTest::newRow("network, then the method dialog closed") << QByteArray("Vasq") << false << 0;
    QTest::newRow("network, then the discovery closed") << QByteArray("Vasq") << false << 1;
    QTest::newRow("network, then the login closed") << QByteArray("Vasq") << false << 2;
    QTest::newRow("network, then the IP settings closed") << QByteArray("Vasq") << false << 3;
    QTest::newRow("Vasq, serial replaced by network") << QByteArray("Vasq") << true << 4;
    QTest::newRow("Quor, serial replaced by network") << QByteArray("Quor") << true << 4;
}

// Runs the set-up twice in one window. The second run must replace the link only when it gets
// through all its dialogs; closing any one of them has to leave the first link working.
void Tst_connection_set_up::second_run_through_connection_settings()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, first_serial);
    QFETCH(int, second_end);
    Rig rig;
    QVERIFY(rig.start({module_at(2, "Desk")}));
    const QString pty = first_serial ? rig.switch_simulator.open_pty() : QString();
    // Set before the window is created, so that the set-up finds the pseudo-terminal as its port.
    // In the network rows the value is empty.
    qputenv("BRISALON_SERIAL_PORTS", pty.toUtf8());
    // Serial links are numbered from 1 in the order open_pty() was called, and the UDP link has a
    // constant of its own. With this index the checks below serve both kinds of first link.
    const int first_link = first_serial ? 1 : Switch_simulator::udp_link;
    if (first_serial) {
        rig.driver.on_next_dialog([](QWidget *dialog) {
            choose(dialog, "radioButton_RS232", "pushButton_continue");
        });
    } else {
        rig.log_in_to_first_module();
        rig.driver.click_next(QStringLiteral("pushButton_Connect"));
    }
    rig.window = create_main_window(model);
    rig.window->show();
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return !hotkey->text().isEmpty(); }));
    QTest::qWait(200);
    // Counted after a short wait, so that the rest of the first query set is in. A late query
    // would otherwise look like one sent by the second run.
    const int before = int(rig.switch_simulator.commands(first_link).size());
    const QString ip_label = rig.find<QLabel>("label_current_Ip")->text();
    if (first_serial) {
        QVERIFY(rig.find<QLabel>("label_current_Ip")->isHidden());
        QVERIFY(rig.find<QLabel>("label_name_of_Ketra")->isHidden());
        QVERIFY(rig.find<QPushButton>("pushButton_Admin_Settings")->isHidden());
    }

    // The method dialog is the same object: it shows the last choice.
    bool rs232_checked = false;
    bool tcp_ip_checked = false;
    // Reads the radio buttons before changing them, because choose_tcp_ip() would overwrite the
    // earlier choice.
    rig.driver.on_next_dialog([&](QWidget *dialog) {
        rs232_checked = child<QRadioButton>(dialog, "radioButton_RS232")->isChecked();
        tcp_ip_checked = child<QRadioButton>(dialog, "radioButton_TCP_IP")->isChecked();
        if (second_end == 0)
            Modal_driver::close_window(dialog);
        else
            choose_tcp_ip(dialog);
    });
    // The dialogs after the method dialog, in order: discovery, login, IP settings. The method
    // dialog is not among them, as the handler above deals with it.
    const QList<Modal_driver::Action> steps{
        [](QWidget *w) { Modal_driver::click(w, QStringLiteral("pushButton_Continue")); },
        [](QWidget *w) { log_in(w, "admin", "secret"); },
        [](QWidget *w) { Modal_driver::click(w, QStringLiteral("pushButton_Connect")); }};
    // The dialogs before the one closed go on; without a closed one, all do.
    const int continued = second_end == 4 ? int(steps.size()) : second_end - 1;
    // With second_end 2 one step runs, the discovery, and the login is closed next. With 4 all
    // three run. With 0 the count is -1 and the loop is skipped, as the method dialog was closed
    // already.
    for (int i = 0; i < continued; ++i)
        rig.driver.on_next_dialog(steps.at(i));
    // The method dialog closes itself in the handler above and 4 closes nothing, so just the
    // values 1 to 3 need this extra action.
    if (second_end >= 1 && second_end <= 3)
        rig.driver.close_next();
    rig.find<QPushButton>("pushButton_Connection_Settings")->click();
    QCOMPARE(rig.driver.pending_actions(), 0);
    QCOMPARE(rs232_checked, first_serial);
    QCOMPARE(tcp_ip_checked, !first_serial);

    auto *km_control = rig.find<QComboBox>("comboBox_KM_Control");
    if (second_end < 4) {
        // The previous link as it was: no query set, the same widgets, still writing.
        QTest::qWait(300);
        // An unchanged count shows that the first link was not opened again, since opening it
        // would send the query set once more.
        QCOMPARE(int(rig.switch_simulator.commands(first_link).size()), before);
        QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), ip_label);
        QCOMPARE(rig.find<QComboBox>("comboBox_SelectPort")->isHidden(), !first_serial);
        QVERIFY(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green"));
        km_control->setCurrentIndex(2);
        QVERIFY(wait_until([&rig, first_link] {
            // Read straight from commands(), which keeps the carriage return, because the first
            // link may be the serial one and switch_commands() covers UDP alone.
            return rig.switch_simulator.commands(first_link).contains("//c3\r");
        }));
        return;
    }
    // Serial replaced by network: the port is closed, the network widgets
    // shown again and the port widgets hidden.
    QVERIFY(wait_until([&rig] { return rig.switch_commands().size() >= 3; }));
    // Three commands are enough for both models, because the Quor's additional "//QA" comes after
    // them.
    QCOMPARE(rig.switch_commands().mid(0, 3), vasq_query_set);
    QVERIFY(rig.find<QComboBox>("comboBox_SelectPort")->isHidden());
    QVERIFY(rig.find<QLabel>("label_Select_port")->isHidden());
    QVERIFY(!rig.find<QPushButton>("pushButton_Admin_Settings")->isHidden());
    QVERIFY(!rig.find<QLabel>("label_current_Ip")->isHidden());
    QVERIFY(!rig.find<QLabel>("label_name_of_Ketra")->isHidden());
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.2"));
    QCOMPARE(rig.find<QLabel>("label_name_of_Ketra")->text(), QStringLiteral("  Name: Desk"));
    QVERIFY(wait_until([hotkey, &rig] {
        return rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green");
    }));
    // What comes in on the serial line no longer reaches the window.
    rig.switch_simulator.send_unasked("Serial line still read\r\n", 0, first_link);
    QTest::qWait(500);
    QVERIFY(!rig.find<QTextEdit>("textEdit_Main_Terminal")->toPlainText().contains("Serial line still read"));
    const int serial_before = int(rig.switch_simulator.commands(first_link).size());
    km_control->setCurrentIndex(2);
    QVERIFY(wait_until([&rig] { return rig.switch_commands().contains("//c3"); }));
    // The command went out on the network link, and the serial count must not have moved: one user
    // action is not to reach both links.
    QCOMPARE(int(rig.switch_simulator.commands(first_link).size()), serial_before);
    // The environment belongs to the whole process, so the name of this test's pseudo-terminal is
    // taken out again at its end.
    qputenv("BRISALON_SERIAL_PORTS", QByteArray());
}

// The opposite direction, with a serial port that cannot be opened. No answer from a new link can
// hide what is left of the old one, so the controls must lose their state through the closing of
// the network link itself.
void Tst_connection_set_up::from_the_network_link_to_a_serial_port()
{
    Rig rig;
    QVERIFY(rig.start({module_at(2, "Desk")}));
    // A port that does not open: nothing confirms the serial link.
    qputenv("BRISALON_SERIAL_PORTS", "/nonexistent/brisalon-port");
    rig.log_in_to_first_module();
    rig.driver.click_next(QStringLiteral("pushButton_Connect"));
    rig.window = create_main_window("Vasq");
    rig.window->show();
    const QStringList controls{"comboBox_KM_Control", "comboBox_Select_active_port",
                               "comboBox_mouse_movement_resolution_setting_1", "pushButton_Refresh",
                               "pushButton_ON_Beep", "pushButtonSubmit"};
    // The controls have to be enabled first, or finding them disabled later would prove nothing.
    QVERIFY(wait_until([&rig] { return rig.find<QComboBox>("comboBox_KM_Control")->isEnabled(); }));

    rig.driver.on_next_dialog([](QWidget *dialog) { choose(dialog, "radioButton_RS232", "pushButton_continue"); });
    rig.find<QPushButton>("pushButton_Connection_Settings")->click();
    QCOMPARE(rig.driver.pending_actions(), 0);
    QVERIFY(!rig.find<QComboBox>("comboBox_SelectPort")->isHidden());
    QVERIFY(rig.find<QLabel>("label_current_Ip")->isHidden());
    // The network link is closed: nothing it confirmed stays usable, and what
    // the switch still sends over it reaches no control.
    for (const QString &name : controls)
        QVERIFY2(!rig.find<QWidget>(name.toLatin1().constData())->isEnabled(), qPrintable(name));
    QVERIFY(!rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("green"));
    auto *km_control = rig.find<QComboBox>("comboBox_KM_Control");
    const int km_index = km_control->currentIndex();
    // The report is chosen to differ from the current index. At index 2 "**C3" would change
    // nothing even if it were read, so "**C1" is sent there; at any other index "**C3" would move
    // the selector to 2.
    rig.switch_simulator.send_unasked(km_index == 2 ? "**C1\n" : "**C3\n", 0, Switch_simulator::udp_link);
    QTest::qWait(300);
    QCOMPARE(km_control->currentIndex(), km_index);
    QVERIFY(!km_control->isEnabled());
}

// Needs no module, so start() is not called and rig.modules stays null.
void Tst_connection_set_up::rs232_with_two_ports()
{
    Rig rig;
    const QString first = rig.switch_simulator.open_pty();
    const QString second = rig.switch_simulator.open_pty();
    // The variable takes several ports separated by semicolons, and their order decides which one
    // is listed and selected first.
    qputenv("BRISALON_SERIAL_PORTS", (first + u';' + second).toUtf8());
    rig.driver.on_next_dialog([](QWidget *dialog) {
        choose(dialog, "radioButton_RS232", "pushButton_continue");
    });
    rig.window = create_main_window("Vasq");
    rig.window->show();
    auto *ports = rig.find<QComboBox>("comboBox_SelectPort");
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->itemText(0), first);
    QCOMPARE(ports->currentText(), first);
    QVERIFY(rig.find<QLabel>("label_current_Ip")->isHidden());
    QVERIFY(rig.find<QLabel>("label_name_of_Ketra")->isHidden());
    QVERIFY(rig.find<QPushButton>("pushButton_Admin_Settings")->isHidden());
    QVERIFY(!ports->isHidden());
    auto *hotkey = rig.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return !hotkey->text().isEmpty(); }));
    // Link 1 is the first pseudo-terminal opened and link 2 the second. Only the selected port may
    // be opened and queried; merely listing the other must not send anything to it.
    QVERIFY(rig.switch_simulator.commands(1).size() >= 3);
    QVERIFY(rig.switch_simulator.commands(2).isEmpty());
}

void Tst_connection_set_up::closing_a_dialog_stops_the_set_up_data()
{
    QTest::addColumn<int>("dialog"); // 0 method, 1 discovery, 2 login, 3 IP settings
    QTest::addColumn<bool>("escape");
    const char *names[] = {"connection method", "discovery", "login", "IP settings"};
    // Builds eight rows, four dialogs by two ways of closing. The number doubles as the count of
    // dialogs to complete before the one that is closed.
    for (int dialog = 0; dialog < 4; ++dialog) {
        QTest::addRow("%s, close button", names[dialog]) << dialog << false;
        QTest::addRow("%s, Escape", names[dialog]) << dialog << true;
    }
}

// Giving up at any dialog must leave a window without a link, not half a connection. That includes
// the last dialog, by which time the module is known and the login accepted.
void Tst_connection_set_up::closing_a_dialog_stops_the_set_up()
{
    QFETCH(int, dialog);
    QFETCH(bool, escape);
    Rig rig;
    QVERIFY(rig.start({module_at(2)}));
    // Escape and the close button reach a dialog by different events, so both are tried.
    const auto end = [escape](QWidget *widget) {
        if (escape)
            QTest::keyClick(widget, Qt::Key_Escape);
        else
            Modal_driver::close_window(widget);
    };
    const QList<Modal_driver::Action> steps{
        choose_tcp_ip, [](QWidget *w) { Modal_driver::click(w, QStringLiteral("pushButton_Continue")); },
        [](QWidget *w) { log_in(w, "admin", "secret"); },
        [](QWidget *w) { Modal_driver::click(w, QStringLiteral("pushButton_Connect")); }};
    // With dialog 2 the method and discovery steps run and the login is the one closed. With 0 no
    // step runs and the first dialog is closed.
    for (int i = 0; i < dialog; ++i)
        rig.driver.on_next_dialog(steps.at(i));
    rig.driver.on_next_dialog(end);
    rig.window = create_main_window("Vasq");
    rig.window->show();
    QCOMPARE(rig.driver.pending_actions(), 0);
    QTest::qWait(300);
    // No link: nothing reached the switch and the window shows no connection.
    QVERIFY(rig.switch_simulator.received().isEmpty());
    QVERIFY(rig.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("red"));
    QVERIFY(!rig.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(rig.find<QLabel>("label_current_Ip")->text().isEmpty());
}

void Tst_connection_set_up::two_modules_listed_and_chosen()
{
    Module second = module_at(3, "Back");
    // Makes the second module answer one discovery request twice, which the list has to reduce to
    // one entry.
    second.script.discovery_answers = 2;
    Rig rig;
    QVERIFY(rig.start({module_at(2, "Front"), second}));
    // start() lets the switch listen at the first module's address only, and this test connects to
    // the second.
    QVERIFY(rig.switch_simulator.listen_udp(QHostAddress(QStringLiteral("127.0.0.3"))));
    QStringList entries;
    rig.driver.on_next_dialog(choose_tcp_ip);
    rig.driver.on_next_dialog([&entries](QWidget *dialog) {
        auto *list = child<QComboBox>(dialog, "comboBox");
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        // Chosen by text, because the order of the entries depends on which answer comes first.
        list->setCurrentIndex(list->findText(QStringLiteral("127.0.0.3   Back")));
        Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
    });
    rig.driver.on_next_dialog([](QWidget *dialog) {
        QCOMPARE(child<QLabel>(dialog, "label_current_ip")->text(), QStringLiteral("127.0.0.3"));
        log_in(dialog, "admin", "secret");
    });
    rig.driver.click_next(QStringLiteral("pushButton_Connect"));
    rig.window = create_main_window("Vasq");
    // Sorted for the same reason: the test is about which entries exist, not about their order.
    entries.sort();
    // The module that answered twice is listed once.
    QCOMPARE(entries, (QStringList{QStringLiteral("127.0.0.2   Front"), QStringLiteral("127.0.0.3   Back")}));
    QCOMPARE(rig.find<QLabel>("label_current_Ip")->text(), QStringLiteral("  IP: 127.0.0.3"));
}

// The program ends itself in this case, which would end the test run too, so it happens in a child
// process. The name passed must match an entry in main().
void Tst_connection_set_up::no_hardware_online_is_fatal()
{
    const Child_result result = run_child(QStringLiteral("no-hardware"), child_environment({}));
    // Exit code 1 comes from the program's own fatal exit. A scenario that runs to its end returns
    // 0, so a missing exit is noticed.
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains("MESSAGE Information|No hardware online"), result.output.constData());
}

void Tst_connection_set_up::no_connection_is_fatal()
{
    const Child_result result = run_child(QStringLiteral("no-connection"), child_environment({}));
    QCOMPARE(result.exit_code, 1);
    // The second space before the bar is part of the expected output. The case without hardware
    // has the word Information there instead.
    QVERIFY2(result.output.contains("MESSAGE  |No connection"), result.output.constData());
}

void Tst_connection_set_up::unconfirmed_network_link_is_fatal()
{
    const Child_result result = run_child(QStringLiteral("unconfirmed"), child_environment({}));
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains("MESSAGE  |Check if the device is on the same network as the PC"),
             result.output.constData());
}

namespace {

// Starts no simulator, so the search gets no answer from one. The final return 0 is reached only
// if the program fails to end itself, and the parent then sees the wrong exit code.
int no_hardware()
{
    // No module answers: the discovery dialog ends the program.
    Modal_driver driver;
    // Must come before the window is created, since the parent can judge the message only by what
    // the child has printed before it ends.
    print_messages_of(driver);
    driver.on_next_dialog(choose_tcp_ip);
    create_main_window("Vasq");
    return 0;
}

// Returns 98 when the simulators do not start. That is neither the expected 1 nor the 0 of a
// scenario run to its end, so the parent's comparison shows which of them happened.
int no_connection()
{
    Rig rig;
    if (!rig.start({module_at(2)}))
        return 98;
    print_messages_of(rig.driver);
    // Left at the discovery dialog: TCP/IP is chosen but no module address is known.
    rig.driver.on_next_dialog(choose_tcp_ip);
    rig.driver.close_next();
    rig.window = create_main_window("Vasq");
    rig.window->show();
    // Closing the discovery left the window without an address, so turning the connection on has
    // nothing to connect to and is what brings up the fatal message.
    rig.find<QPushButton>("pushButton_ON_Connection")->click();
    return 0;
}

int unconfirmed()
{
    Rig rig;
    if (!rig.start({module_at(2)}))
        return 98;
    // Set before the window exists, so that not even the first query is answered. The module still
    // answers, which lets discovery and login succeed and leaves the link as the only thing that
    // fails.
    rig.switch_simulator.set_dead(true);
    print_messages_of(rig.driver);
    rig.log_in_to_first_module();
    rig.driver.click_next(QStringLiteral("pushButton_Connect"));
    rig.window = create_main_window("Vasq");
    rig.window->show();
    rig.find<QPushButton>("pushButton_ON_Connection")->click();
    // The condition is never true, so this simply keeps the child going for up to 9 seconds. The
    // program needs that time to notice the missing answer and end itself; returning at once would
    // give exit code 0.
    wait_until([] { return false; }, 9000);
    return 0;
}

} // namespace

// The same executable serves as test runner and as child. The names listed here are the ones the
// fatal tests pass to run_child(), and both places must be changed together.
int main(int argc, char **argv)
{
    Tst_connection_set_up test;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("no-hardware"), no_hardware},
                               {QStringLiteral("no-connection"), no_connection},
                               {QStringLiteral("unconfirmed"), unconfirmed}});
}

#include "tst_connection_set_up.moc"
