// Start-up, the model choice, the window frame, the log, the confirmation
// dialog and the fatal exit.

#include "app/application.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/platform.h"
#include "app/select_km_type_dialog.h"
#include "app/yes_no_dialog.h"
#include "tests/support/child_process.h"
#include "tests/support/window_fixture.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

namespace {

const QString pressed_style = QStringLiteral(
    "background-color: rgb(77, 156, 238); border: 2.5px solid rgb(189, 189, 189); border-radius: 10px");

const QString unpressed_style = QStringLiteral(
    "QPushButton {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, 156, 238);"
    "border-radius: 10px;}QPushButton:hover {background-color: rgb(77, 156, 238);border-radius: "
    "10px;}QPushButton:pressed {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, "
    "156, 238);border-radius: 10px;}");

void choose_model(QWidget *dialog, const QString &radio_button)
{
    dialog->findChild<QRadioButton *>(radio_button)->setChecked(true);
    Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
}

} // namespace

class Tst_main_windows : public QObject
{
    Q_OBJECT
private slots:
    void model_choice_creates_its_window_data();
    void model_choice_creates_its_window();
    void continue_without_a_model_warns();
    void closing_the_model_dialog_ends_without_a_window();
    void page_buttons_data();
    void page_buttons();
    void refresh_is_locked_for_1700_ms();
    void confirmation_dialog_answers_data();
    void confirmation_dialog_answers();
    void log_lines();
    void nelo_without_serial_port_is_fatal();
};

void Tst_main_windows::model_choice_creates_its_window_data()
{
    QTest::addColumn<QString>("radio_button");
    QTest::addColumn<QByteArray>("class_name");
    QTest::newRow("Quor preselected") << QString() << QByteArray("Brisalon_Korvane_QUOR");
    QTest::newRow("Nelo") << "radioButton_NELO" << QByteArray("Brisalon_Korvane_NELO");
    QTest::newRow("Vasq") << "radioButton_VASQ" << QByteArray("Brisalon_Korvane_VASQ");
}

void Tst_main_windows::model_choice_creates_its_window()
{
    QFETCH(QString, radio_button);
    QFETCH(QByteArray, class_name);

    Window_fixture f;
    qputenv("BRISALON_SERIAL_PORTS", f.simulator.open_pty().toUtf8());
    Select_KM_type_Dialog model_dialog;
    QCOMPARE(model_dialog.size(), QSize(405, 170));
    QCOMPARE(model_dialog.minimumSize(), model_dialog.maximumSize());
    QCOMPARE(model_dialog.windowTitle(), QStringLiteral("Korvane Tessaro"));
    f.driver.on_next_dialog([radio_button](QWidget *dialog) {
        if (radio_button.isEmpty())
            Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
        else
            choose_model(dialog, radio_button);
    });
    // The network windows ask for the connection method: closed, they open without a link.
    if (class_name != "Brisalon_Korvane_NELO")
        f.driver.close_next();
    model_dialog.exec();
    f.window = create_main_window(model_dialog.get_KM_type());
    QVERIFY(f.window);
    QCOMPARE(QByteArray(f.window->metaObject()->className()), class_name);

    Main_window *window = f.window.get();
    QCOMPARE(window->windowTitle(), QStringLiteral("Brisalon"));
    QCOMPARE(window->minimumSize(), QSize(1305, 693));
    QCOMPARE(window->maximumSize(), QSize(1305, 693));
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(f.find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QCOMPARE(f.find<QPushButton>("ConfigurationBtn")->styleSheet(), pressed_style);
    QCOMPARE(f.find<QPushButton>("TopologyAndDisplayBtn")->styleSheet(), unpressed_style);
    QVERIFY(f.find<QPushButton>("pushButton_ON_Connection")->isEnabled());
    QVERIFY(!f.find<QPushButton>("pushButton_OFF_Connection")->isEnabled());
    QVERIFY(!f.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(f.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("red"));
    if (class_name == "Brisalon_Korvane_NELO") {
        // The Nelo window opens the port at once and sends the query set twice.
        QVERIFY(f.wait_for_commands(6));
    } else {
        QTest::qWait(200);
        QCOMPARE(f.simulator.command_count(), 0);
    }
}

void Tst_main_windows::continue_without_a_model_warns()
{
    Modal_driver driver;
    Select_KM_type_Dialog model_dialog;
    bool still_open = false;
    driver.on_next_dialog([&still_open](QWidget *dialog) {
        for (const char *name : {"radioButton_NELO", "radioButton_VASQ", "radioButton_QUOR"}) {
            auto *radio = dialog->findChild<QRadioButton *>(QString::fromLatin1(name));
            radio->setAutoExclusive(false);
            radio->setChecked(false);
        }
        Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
        still_open = dialog->isVisible();
        Modal_driver::close_window(dialog);
    });
    model_dialog.exec();
    QVERIFY(still_open);
    QCOMPARE(driver.texts(), QStringList{QStringLiteral("Select version of KM")});
    QCOMPARE(driver.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(driver.messages.first().title, QStringLiteral("Information"));
    QVERIFY(model_dialog.get_KM_type().isEmpty());
}

void Tst_main_windows::closing_the_model_dialog_ends_without_a_window()
{
    QFile::remove(platform::log_file_path());
    Modal_driver driver;
    driver.close_next();
    QCOMPARE(run_brisalon(), 0);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Main_window *>(widget));
    // No window, so no log either.
    QVERIFY(!QFile::exists(platform::log_file_path()));
}

void Tst_main_windows::page_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::newRow("Mouse Speed Settings") << "pushButton_Mouse_Speed_Settings" << 1;
    QTest::newRow("Layout") << "TopologyAndDisplayBtn" << 2;
    QTest::newRow("Configuration") << "ConfigurationBtn" << 0;
}

void Tst_main_windows::page_buttons()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    Window_fixture f;
    f.start("Nelo");
    auto *pressed = f.window->findChild<QPushButton *>(button);
    // The page buttons need a link; call the slot as the enabled button would.
    pressed->setEnabled(true);
    pressed->click();
    QCOMPARE(f.find<QStackedWidget>("stackedWidget")->currentIndex(), page);
    for (const char *name : {"ConfigurationBtn", "pushButton_Mouse_Speed_Settings", "TopologyAndDisplayBtn"}) {
        auto *other = f.find<QPushButton>(name);
        QCOMPARE(other->styleSheet(), other == pressed ? pressed_style : unpressed_style);
    }
}

void Tst_main_windows::refresh_is_locked_for_1700_ms()
{
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    auto *refresh = f.find<QPushButton>("pushButton_Refresh");
    QVERIFY(refresh->isEnabled());
    f.simulator.clear_received();

    refresh->click();
    QVERIFY(!refresh->isEnabled());
    // A second click while disabled does nothing; call the slot as a second
    // queued click would.
    QMetaObject::invokeMethod(f.window.get(), "on_pushButton_Refresh_clicked");
    QVERIFY(f.wait_for_commands(3));
    QTest::qWait(400);
    // The switch's answer confirmed the link again, which enables the button
    // group; Refresh stays locked.
    QVERIFY(f.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(!refresh->isEnabled());
    QCOMPARE(f.commands(), (QList<QByteArray>{"//rl", "//??", "//BP"}));
    QVERIFY(wait_until([refresh] { return refresh->isEnabled(); }, 2500));
    refresh->click();
    QVERIFY(f.wait_for_commands(6));
}

void Tst_main_windows::confirmation_dialog_answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::newRow("confirm") << "pushButton_OK" << "OK";
    QTest::newRow("refuse") << "pushButton_Cancel" << "Cancel";
    QTest::newRow("title-bar close") << "close" << "Cancel";
}

void Tst_main_windows::confirmation_dialog_answers()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    Modal_driver driver;
    if (how == "close")
        driver.close_next();
    else
        driver.click_next(how);
    Yes_No_Dialog dialog(QStringLiteral("Perform factory reset?"), QStringLiteral("Confirm"),
                         QStringLiteral("Cancel"));
    QCOMPARE(dialog.size(), QSize(312, 100));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Brisalon"));
    dialog.exec();
    QCOMPARE(dialog.get_answer(), answer);
}

void Tst_main_windows::log_lines()
{
    {
        QFile file(platform::log_file_path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left over from an earlier run\n");
    }
    {
        Window_fixture f;
        f.start("Nelo");
        write_log("Write data error");
        const QList<QByteArray> lines = read_log().split('\n');
        QCOMPARE(lines.first(), QByteArray("Start........."));
        QVERIFY(!read_log().contains("left over"));
        QVERIFY(QRegularExpression(QStringLiteral("^Write data error   \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromUtf8(lines.at(1)))
                    .hasMatch());
    }
    QVERIFY(read_log().endsWith("Stop.........\n"));
}

void Tst_main_windows::nelo_without_serial_port_is_fatal()
{
    const QString log = platform::log_file_path() + QStringLiteral(".child");
    const Child_result result = run_child(
        QStringLiteral("nelo-without-port"),
        child_environment({{QStringLiteral("BRISALON_SERIAL_PORTS"), QString()},
                           {QStringLiteral("BRISALON_LOG_FILE"), log}}));
    QVERIFY(!result.crashed);
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains("MESSAGE  |No available port"), result.output.constData());
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("Start........."));
    QVERIFY(!text.contains("Stop"));
}

namespace {

int nelo_without_port()
{
    Modal_driver driver;
    print_messages_of(driver);
    create_main_window("Nelo");
    return 0; // not reached: the constructor ends the process
}

} // namespace

int main(int argc, char **argv)
{
    Tst_main_windows test;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("nelo-without-port"), nelo_without_port}});
}

#include "tst_main_windows.moc"
