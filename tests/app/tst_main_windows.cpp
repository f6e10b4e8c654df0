// Start-up, the model choice, the window frame, the log, the confirmation
// dialog and the fatal exit.

#include "app/application.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/messages.h"
#include "app/platform.h"
#include "app/select_km_type_dialog.h"
#include "app/yes_no_dialog.h"
#include "network/change_setting_for_ketra_dialog.h"
#include "tests/support/child_process.h"
#include "tests/support/delay_check.h"
#include "tests/support/probe_window.h"
#include "tests/support/window_fixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSerialPort>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ctime>

namespace {

// Runs the program's dialogs and main windows against a simulated switch and checks what they
// show, send and log. A modal dialog blocks the call that opens it, so a test first queues its
// answer with a Modal_driver or a timer and only then opens the dialog. Window_fixture joins such
// a driver with the simulator and the window under test, and destroying the window ends the log.
// The environment, the log file and the application font belong to the whole process, so a test
// that changes them has later tests to think of. The fatal exit would end the test run too, so
// main() can also start this program as a child that runs just that case.
const QString pressed_style = QStringLiteral(
    "background-color: rgb(77, 156, 238); border: 2.5px solid rgb(189, 189, 189); border-radius: 10px");

// Compared as a whole string with the button's style sheet, so a changed space or semicolon in the
// window's own text fails the tests even if the button looks the same.
const QString unpressed_style = QStringLiteral(
    "QPushButton {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, 156, 238);"
    "border-radius: 10px;}QPushButton:hover {background-color: rgb(77, 156, 238);border-radius: "
    "10px;}QPushButton:pressed {background-color: rgb(189, 189, 189);border: 2.5px solid rgb(77, "
    "156, 238);border-radius: 10px;}");

// Meant for a driver callback, while the dialog runs: the click on Continue is what lets the
// blocked exec() return.
void choose_model(QWidget *dialog, const QString &radio_button)
{
    // The radio buttons are auto-exclusive, so checking this one also clears the preselected one.
    dialog->findChild<QRadioButton *>(radio_button)->setChecked(true);
    Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
}

// Every change of a widget's enabled state, in ms from start().
class Enabled_changes : public QObject
{
public:
    // Watching begins here but the clock does not: call start() before the first change, as
    // elapsed() means nothing on a timer that was never started.
    explicit Enabled_changes(QWidget *widget) : widget(widget) { widget->installEventFilter(this); }
    void start() { clock.start(); }
    // Pairs of elapsed time and new state, in the order they happened. Setting a widget to the
    // state it already has sends no event, so repeated calls leave no entry.
    QList<QPair<qint64, bool>> changes;

protected:
    // Qt sends EnabledChange after the state has switched, so isEnabled() already gives the new
    // value.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget && event->type() == QEvent::EnabledChange)
            changes.append({clock.elapsed(), widget->isEnabled()});
        // False passes the event on to the widget, so recording does not alter its behaviour.
        return false;
    }

private:
    QWidget *widget;
    QElapsedTimer clock;
};

// A key as the user types it: to the focused widget of the dialog.
void type_key(QWidget *dialog, Qt::Key key)
{
    // With no focused widget the key goes to the dialog itself, which still lets its own key
    // handling be tested.
    QWidget *focus = dialog->focusWidget();
    QTest::keyClick(focus ? focus : dialog, key);
}

// How a test answers the confirmation dialog: a button's object name,
// "close" (title-bar button), "key <name>" or "key Tab <name>" (the focus
// moved on first). Gives the object name of the widget that had the focus
// when the answering key was typed.
QString answer_confirmation(QWidget *dialog, QString how)
{
    // "key Tab Return" types Tab, then loses "Tab " and goes on as "key Return", so one set of
    // branches below serves both forms.
    if (how.startsWith(QLatin1String("key Tab "))) {
        type_key(dialog, Qt::Key_Tab);
        how.remove(QStringLiteral("Tab "));
    }
    // Read after a possible Tab but before the answer, because answering closes the dialog. Empty
    // if nothing had the focus.
    const QString focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
    // The strings are matched exactly; one that fits no branch is taken as a button's object name
    // and clicked.
    if (how == QLatin1String("close"))
        Modal_driver::close_window(dialog);
    else if (how == QLatin1String("key Return"))
        type_key(dialog, Qt::Key_Return);
    else if (how == QLatin1String("key Enter"))
        type_key(dialog, Qt::Key_Enter);
    else if (how == QLatin1String("key Escape"))
        type_key(dialog, Qt::Key_Escape);
    else
        Modal_driver::click(dialog, how);
    // A key that did nothing would leave the dialog open for good.
    if (dialog->isVisible())
        Modal_driver::click(dialog, QStringLiteral("pushButton_Cancel"));
    return focus;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is not a test: it is called first to build the rows for the slot of the
// same name. A new test has to be declared here to run.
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
    void factory_reset_asks_first_data();
    void factory_reset_asks_first();
    void message_box_data();
    void message_box();
    void log_lines();
    void log_time_stamp_is_the_local_date_and_time();
    void window_icon_is_the_logo_data();
    void window_icon_is_the_logo();
    void start_up_sets_the_default_font();
    void windows_fonts_have_stand_ins_data();
    void windows_fonts_have_stand_ins();
    void log_that_cannot_be_opened();
    void destructor_releases_the_serial_port_data();
    void destructor_releases_the_serial_port();
    void nelo_without_serial_port_is_fatal();
};

void Tst_main_windows::model_choice_creates_its_window_data()
{
    // An empty radio_button means that the dialog's own preselection is left alone and only
    // Continue is pressed.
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
    // Has to be set before the window is created, since the Nelo window looks for its port while
    // it is being constructed.
    qputenv("BRISALON_SERIAL_PORTS", f.simulator.open_pty().toUtf8());
    Select_KM_type_Dialog model_dialog;
    QCOMPARE(model_dialog.size(), QSize(405, 170));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(model_dialog.minimumSize(), model_dialog.maximumSize());
    QCOMPARE(model_dialog.windowTitle(), QStringLiteral("Korvane Tessaro"));
    // Queued before exec(), which returns only once this callback has closed the dialog. The
    // connection question, where there is one, comes later and takes the second queued answer.
    f.driver.on_next_dialog([radio_button](QWidget *dialog) {
        if (radio_button.isEmpty())
            Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
        else
            choose_model(dialog, radio_button);
    });
    // The network windows ask for the connection method: closed, they open without a link.
    if (class_name != "Brisalon_Korvane_NELO")
        f.driver.close_next();
    // The choice can be read only after exec() has returned. The connection question then appears
    // inside create_main_window(), which is why its answer had to be queued beforehand.
    model_dialog.exec();
    f.window = create_main_window(model_dialog.get_KM_type());
    QVERIFY(f.window);
    // The meta-object names the class actually built, although the window is held through its base
    // class.
    QCOMPARE(QByteArray(f.window->metaObject()->className()), class_name);

    Main_window *window = f.window.get();
    QCOMPARE(window->windowTitle(), QStringLiteral("Brisalon"));
    QCOMPARE(window->minimumSize(), QSize(1305, 693));
    QCOMPARE(window->maximumSize(), QSize(1305, 693));
    QCOMPARE(window->focusPolicy(), Qt::StrongFocus);
    QVERIFY(!window->windowIcon().isNull());
    // Index 0 is the configuration page, so its button must be the one drawn as pressed.
    QCOMPARE(f.find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QCOMPARE(f.find<QPushButton>("ConfigurationBtn")->styleSheet(), pressed_style);
    QCOMPARE(f.find<QPushButton>("TopologyAndDisplayBtn")->styleSheet(), unpressed_style);
    // The state without a link: connecting is possible, disconnecting and resetting are not. These
    // checks do not run the event loop, so an answer from the simulator cannot change the state
    // between them.
    QVERIFY(f.find<QPushButton>("pushButton_ON_Connection")->isEnabled());
    QVERIFY(!f.find<QPushButton>("pushButton_OFF_Connection")->isEnabled());
    QVERIFY(!f.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(f.find<QPushButton>("pushButton_Connection_Indicator")->styleSheet().contains("red"));
    // Before the switch has said anything: channels 1 to 4 across the top
    // row in their colours, all four active, nothing elsewhere.
    auto *table = f.find<QTableWidget>("tableWidget");
    // Indexed by column, while the channel number is one higher: column 2 must read "Channel 3" on
    // blue.
    const QColor colours[4] = {Qt::yellow, Qt::green, Qt::blue, Qt::red};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            // Below the first row there must be no item at all; an item with empty text would fail
            // as well.
            if (row > 0) {
                QVERIFY2(!item, qPrintable(QStringLiteral("item at %1 %2").arg(row).arg(column)));
                continue;
            }
            QVERIFY(item);
            QCOMPARE(item->text(), QStringLiteral("Channel %1").arg(column + 1));
            QCOMPARE(item->background(), QBrush(colours[column], Qt::SolidPattern));
        }
    }
    if (class_name == "Brisalon_Korvane_NELO") {
        // The Nelo window opens the port at once and sends the query set twice.
        QVERIFY(f.wait_for_commands(6));
    } else {
        // That nothing is sent can only be shown by waiting: a command sent shortly after opening
        // would be counted within these 200 ms.
        QTest::qWait(200);
        QCOMPARE(f.simulator.command_count(), 0);
    }
}

void Tst_main_windows::continue_without_a_model_warns()
{
    Modal_driver driver;
    Select_KM_type_Dialog model_dialog;
    // Filled in by the callback, because after exec() the dialog is closed in either case.
    bool still_open = false;
    driver.on_next_dialog([&still_open](QWidget *dialog) {
        for (const char *name : {"radioButton_NELO", "radioButton_VASQ", "radioButton_QUOR"}) {
            auto *radio = dialog->findChild<QRadioButton *>(QString::fromLatin1(name));
            // Qt refuses to uncheck the checked button of an exclusive group, so without this
            // setChecked(false) would have no effect and a model would stay chosen.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
        }
        Modal_driver::click(dialog, QStringLiteral("pushButton_Continue"));
        // The click returns only after the driver has answered the warning. The dialog must then
        // still be open, and the test closes it itself so that exec() can end.
        still_open = dialog->isVisible();
        Modal_driver::close_window(dialog);
    });
    model_dialog.exec();
    QVERIFY(still_open);
    // Comparing the whole list also proves that the warning came exactly once.
    QCOMPARE(driver.texts(), QStringList{QStringLiteral("Select version of KM")});
    QCOMPARE(driver.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(driver.messages.first().title, QStringLiteral("Information"));
    QVERIFY(model_dialog.get_KM_type().isEmpty());
}

void Tst_main_windows::closing_the_model_dialog_ends_without_a_window()
{
    // Earlier tests leave a log at this path, and its absence at the end means something only if
    // it was absent at the start.
    QFile::remove(platform::log_file_path());
    Modal_driver driver;
    driver.close_next();
    QCOMPARE(run_brisalon(), 0);
    // Looks at the windows of the whole process, so a main window that an earlier test failed to
    // destroy would fail here too.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<Main_window *>(widget));
    // No window, so no log either.
    QVERIFY(!QFile::exists(platform::log_file_path()));
}

void Tst_main_windows::page_buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    // A row starts with a new window on page 0. The Configuration row therefore presses the button
    // of the page already shown, which must stay as it is.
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
    // Goes through all three buttons, so the one pressed before must have gone back to the plain
    // style as well as the new one changing.
    for (const char *name : {"ConfigurationBtn", "pushButton_Mouse_Speed_Settings", "TopologyAndDisplayBtn"}) {
        auto *other = f.find<QPushButton>(name);
        QCOMPARE(other->styleSheet(), other == pressed ? pressed_style : unpressed_style);
    }
}

// Makes the link confirmation fall between the click and the 50 ms timer. That is the hard case:
// the confirmation enables Refresh together with its button group, and the timer has to lock it
// again for the rest of the 1700 ms.
void Tst_main_windows::refresh_is_locked_for_1700_ms()
{
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    auto *refresh = f.find<QPushButton>("pushButton_Refresh");
    QVERIFY(refresh->isEnabled());
    // Drops the start-up queries, so that the counts and the list below hold only what Refresh
    // sends.
    f.simulator.clear_received();
    // The link is confirmed again 10 ms after the query, before the 50 ms timer.
    f.simulator.script("//rl", {{10, f.simulator.default_answer("//rl")}}, true);
    // Declared after the fixture and so destroyed before it, while the button it watches still
    // exists.
    Enabled_changes refresh_changes(refresh);

    refresh_changes.start();
    refresh->click();
    QVERIFY(!refresh->isEnabled());
    // A second click while disabled does nothing; call the slot as a second
    // queued click would.
    QMetaObject::invokeMethod(f.window.get(), "on_pushButton_Refresh_clicked");
    // Three commands are one query set. The further 400 ms give a second set time to arrive and
    // carry the test well past the 50 ms timer, but not up to the 1700 ms one.
    QVERIFY(f.wait_for_commands(3));
    QTest::qWait(400);
    // The switch's answer confirmed the link again, which enables the button
    // group; Refresh stays locked.
    QVERIFY(f.find<QPushButton>("pushButton_Soft_Reset")->isEnabled());
    QVERIFY(!refresh->isEnabled());
    // Had the second call of the slot been accepted, there would be six commands here.
    QCOMPARE(f.commands(), (QList<QByteArray>{"//rl", "//??", "//BP"}));
    QVERIFY(wait_until([refresh] { return refresh->isEnabled(); }, 2500));

    // Off at once, on with the confirmation, off again by the 50 ms timer,
    // on by the 1700 ms timer and not before.
    const auto &changes = refresh_changes.changes;
    // Exactly four: one more would mean that Refresh flickered, one fewer that the confirmation
    // missed the gap before the 50 ms timer.
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes[0].second, false);
    QCOMPARE(changes[1].second, true);
    QCOMPARE(changes[2].second, false);
    QCOMPARE(changes[3].second, true);
    // Under 10 ms is earlier than the scripted answer, so it was the click itself that disabled
    // the button.
    QVERIFY2(changes[0].first < 10, qPrintable(QString::number(changes[0].first)));
    // The clock started before the click that arms both timers.
    QVERIFY_DELAY("Refresh disabled again", changes[2].first, 50);
    QVERIFY_DELAY("Refresh enabled again", changes[3].first, 1700);

    // The received commands were not cleared, so a second accepted refresh brings the count from
    // three to six.
    refresh->click();
    QVERIFY(f.wait_for_commands(6));
}

void Tst_main_windows::confirmation_dialog_answers_data()
{
    // The second column is the text expected from get_answer(), which is not always the name of a
    // button: it may be empty.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("answer");
    QTest::newRow("confirm") << "pushButton_OK" << "OK";
    QTest::newRow("refuse") << "pushButton_Cancel" << "Cancel";
    QTest::newRow("title-bar close") << "close" << "Cancel";
    // A stray Return or Enter must not confirm; Escape leaves no answer.
    QTest::newRow("Return") << "key Return" << "Cancel";
    QTest::newRow("Enter") << "key Enter" << "Cancel";
    QTest::newRow("Escape") << "key Escape" << "";
}

void Tst_main_windows::confirmation_dialog_answers()
{
    QFETCH(QString, how);
    QFETCH(QString, answer);
    Modal_driver driver;
    // Has to be queued before exec() below, which blocks until the answer has closed the dialog.
    driver.on_next_dialog([how](QWidget *dialog) { answer_confirmation(dialog, how); });
    Yes_No_Dialog dialog(QStringLiteral("Perform factory reset?"), QStringLiteral("Confirm"),
                         QStringLiteral("Cancel"));
    QCOMPARE(dialog.size(), QSize(312, 100));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Brisalon"));
    QVERIFY(!dialog.windowIcon().isNull());
    dialog.exec();
    QCOMPARE(dialog.get_answer(), answer);
}

void Tst_main_windows::factory_reset_asks_first_data()
{
    QTest::addColumn<QString>("how");
    // The full list of commands expected after the answer; an empty list means that the switch
    // must hear nothing.
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::newRow("Confirm") << "pushButton_OK" << QList<QByteArray>{"//F"};
    QTest::newRow("Cancel") << "pushButton_Cancel" << QList<QByteArray>{};
    QTest::newRow("Return") << "key Return" << QList<QByteArray>{};
    QTest::newRow("Enter") << "key Enter" << QList<QByteArray>{};
    QTest::newRow("Escape") << "key Escape" << QList<QByteArray>{};
    // With the focus moved to Confirm, Return and Enter still refuse.
    QTest::newRow("Tab to Confirm, Return") << "key Tab Return" << QList<QByteArray>{};
    QTest::newRow("Tab to Confirm, Enter") << "key Tab Enter" << QList<QByteArray>{};
}

void Tst_main_windows::factory_reset_asks_first()
{
    QFETCH(QString, how);
    QFETCH(QList<QByteArray>, sent);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    // The queries sent at start-up would otherwise appear in the list compared at the end.
    f.simulator.clear_received();
    QStringList shown;
    QString focus;
    // The locals may be captured by reference because click() below returns only after the dialog
    // is answered, so they outlive the callback. The texts are read before the answer, while the
    // dialog is still shown.
    f.driver.on_next_dialog([how, &shown, &focus](QWidget *dialog) {
        shown << dialog->windowTitle() << find_widget<QLabel>(dialog, "label_message")->text()
              << find_widget<QPushButton>(dialog, "pushButton_OK")->text()
              << find_widget<QPushButton>(dialog, "pushButton_Cancel")->text();
        focus = answer_confirmation(dialog, how);
    });
    f.find<QPushButton>("pushButton_Factory_Reset")->click();
    QCOMPARE(shown, (QStringList{"Brisalon", "Perform factory reset?", "Confirm", "Cancel"}));
    // Makes sure that Tab really reached the confirming button. If the focus had stayed on Cancel,
    // a refusal would prove nothing about these rows.
    if (how.startsWith(QLatin1String("key Tab ")))
        QCOMPARE(focus, QStringLiteral("pushButton_OK"));
    // The query set follows a reset only 2500 ms later.
    QTest::qWait(300);
    // At 300 ms the queries that follow a reset are still far off, so a confirmed reset shows //F
    // alone.
    QCOMPARE(f.commands(), sent);
}

void Tst_main_windows::message_box_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown");
    QTest::newRow("warning") << "Write data error" << int(QMessageBox::Warning) << "Write data error";
    QTest::newRow("information") << "Changes applied" << int(QMessageBox::Information) << "Changes applied";
    // The length is given because fromUtf8() would otherwise stop at the NUL: 5 characters of
    // "Wrong", the NUL and 6 of " value" make 12. The next row counts 1 + 4 = 5 in the same way.
    QTest::newRow("cut at NUL") << QString::fromUtf8("Wrong\0 value", 12) << int(QMessageBox::Warning) << "Wrong";
    QTest::newRow("NUL first") << QString::fromUtf8("\0tail", 5) << int(QMessageBox::Warning) << "";
}

void Tst_main_windows::message_box()
{
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, shown);
    // Copies what the box showed, since it is gone once show_message() returns; the button
    // pointers are only compared with each other. The start values 0 and -1 match no expected
    // result, so the test also fails if the callback never reached the box.
    struct Seen
    {
        QString title, text, family;
        int points = 0;
        int icon = -1;
        bool modal = false, window_icon = false;
        QList<QAbstractButton *> buttons;
        QAbstractButton *ok = nullptr;
    } seen;
    // Queued before show_message(), which blocks: the zero timer fires inside the event loop of
    // the box. Queued afterwards, it would come too late.
    QTimer::singleShot(0, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Some other modal widget is closed first, so the test fails at the next check instead of
        // hanging.
        if (!box && modal)
            modal->close();
        QVERIFY(box);
        seen = {box->windowTitle(), box->text(), box->font().family(), box->font().pointSize(),
                int(box->icon()), box->isModal(), !box->windowIcon().isNull(), box->buttons(),
                box->button(QMessageBox::Ok)};
        // Comes last, as the click ends the box and lets show_message() return.
        box->button(QMessageBox::Ok)->click();
    });
    show_message(text, QMessageBox::Icon(icon));
    QCOMPARE(seen.title, QStringLiteral("Information"));
    QCOMPARE(seen.text, shown);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.family, QStringLiteral("Segoe UI"));
    QCOMPARE(seen.points, 12);
    QVERIFY(seen.modal);
    QVERIFY(seen.window_icon);
    // One button in all, and it is OK: there is nothing to choose in a message.
    QCOMPARE(seen.buttons.size(), 1);
    QCOMPARE(seen.buttons.first(), seen.ok);
}

void Tst_main_windows::log_lines()
{
    {
        // The enclosing block closes the file, so the old line is on disk before the window starts
        // the log.
        QFile file(platform::log_file_path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left over from an earlier run\n");
    }
    {
        // The fixture lives only in this block; its end destroys the window, which writes the
        // closing line checked after it.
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

void Tst_main_windows::log_time_stamp_is_the_local_date_and_time()
{
    // On a day whose number is its month's, day and month swapped would read
    // the same: the stamp is then taken in a zone where they differ.
    const bool had_zone = qEnvironmentVariableIsSet("TZ");
    // qgetenv() gives an empty value both for an unset and for an empty variable, hence the
    // separate had_zone.
    const QByteArray zone = qgetenv("TZ");
    // A failing check returns from the function at once, and the guard restores the zone even
    // then. tzset() makes the C library take up the restored value.
    const auto restore_zone = qScopeGuard([had_zone, zone] {
        if (had_zone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // In TZ strings the sign is reversed: "UTC-14" is 14 hours ahead of UTC and "UTC+12" 12 hours
    // behind. The two are 26 hours apart and never share a date. If it is still the fifth of the
    // fifth month in the first, the second has the fourth or the third, so no check is needed
    // after the last round.
    for (const char *other_zone : {"UTC-14", "UTC+12"}) {
        const QDate today = QDate::currentDate();
        if (today.day() != today.month())
            break;
        qputenv("TZ", other_zone);
        tzset();
    }
    // The log is used directly, without a window; 1 means that it was opened.
    QCOMPARE(start_log(), 1);
    // Two clock readings enclose the write. With before at 10.7 s and a stamp of 10 s, secsTo()
    // drops the 700 ms and gives 0, which passes; a stamp of 9 s gives 1 and fails.
    const QDateTime before = QDateTime::currentDateTime();
    write_log("Write data error");
    const QDateTime after = QDateTime::currentDateTime();
    stop_log();

    const QList<QByteArray> lines = read_log().split('\n');
    QVERIFY(lines.size() >= 2);
    const QByteArray prefix = "Write data error   ";
    QVERIFY2(lines.at(1).startsWith(prefix), lines.at(1).constData());
    const QString stamp = QString::fromUtf8(lines.at(1).mid(prefix.size()));
    qInfo("log line: %s", lines.at(1).constData());
    // 10 characters of date, a space and 8 of time: anything appended to the stamp would show
    // here.
    QCOMPARE(stamp.size(), 19);
    const QDateTime at = QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(at.isValid(), qPrintable(stamp));
    // The stamp has whole seconds: it lies in the second of before or later.
    QVERIFY2(at.secsTo(before) <= 0 && at <= after,
             qPrintable(stamp + QStringLiteral(" not between ") + before.toString(Qt::ISODate)
                        + QStringLiteral(" and ") + after.toString(Qt::ISODate)));
}

void Tst_main_windows::window_icon_is_the_logo_data()
{
    QTest::addColumn<QString>("window");
    // The row names also select the branch in the test. A name without a branch of its own would
    // end in the last one and test the message box.
    for (const char *window : {"Nelo window", "Quor window", "model dialog", "confirmation dialog",
                               "administration dialog", "message box"})
        QTest::newRow(window) << QString::fromLatin1(window);
}

void Tst_main_windows::window_icon_is_the_logo()
{
    QFETCH(QString, window);
    // Through a pixmap, as the icon holds it: the same rounding of its
    // translucent pixels.
    const QImage logo =
        QPixmap(QStringLiteral(":/img/logos/icon_logo_Korvane.png")).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!logo.isNull());
    Modal_driver driver;
    // A QIcon is a shared value, so the copy taken in a branch stays valid after the temporary
    // window or dialog it came from is destroyed.
    QIcon icon;
    if (window == QLatin1String("Nelo window")) {
        icon = Probe_window().windowIcon();
    } else if (window == QLatin1String("Quor window")) {
        driver.close_next(); // the connection method: no link
        icon = create_main_window("Quor")->windowIcon();
    } else if (window == QLatin1String("model dialog")) {
        // This dialog and the two below are only constructed and never run, so no answer is queued
        // for them.
        icon = Select_KM_type_Dialog().windowIcon();
    } else if (window == QLatin1String("confirmation dialog")) {
        icon = Yes_No_Dialog(QStringLiteral("Perform factory reset?"), QStringLiteral("Confirm"),
                             QStringLiteral("Cancel"))
                   .windowIcon();
    } else if (window == QLatin1String("administration dialog")) {
        icon = Change_setting_for_Ketra_Dialog(QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.2"),
                                               QStringLiteral("255.0.0.0"), QStringLiteral("127.0.0.1"),
                                               QStringLiteral("80"), QStringLiteral("admin"),
                                               QStringLiteral("secret"), QStringLiteral("Desk"))
                   .windowIcon();
    } else {
        // Set before show_message(), which does not return until the box is closed; the icon has
        // to be copied while the box exists.
        driver.message_observer = [&icon](const Modal_driver::Message &message) {
            icon = message.box->windowIcon();
        };
        show_message(QStringLiteral("Changes applied"), QMessageBox::Information);
    }
    QVERIFY(!icon.isNull());
    // The image itself, pixel for pixel, at its own size.
    const QImage shown = icon.pixmap(logo.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    // pixmap() may return less than the size asked for but does not enlarge, so equal sizes mean
    // that the icon holds the logo at full size.
    QCOMPARE(shown.size(), logo.size());
    QVERIFY(shown == logo);
}

void Tst_main_windows::start_up_sets_the_default_font()
{
    const QFont font_before = QApplication::font();
    Modal_driver driver;
    driver.close_next();
    QCOMPARE(run_brisalon(), 0);
    const QFont font = QApplication::font();
    // Put back before the checks, because a failing one returns at once and would leave the
    // changed font to the later tests.
    QApplication::setFont(font_before);
    // Segoe UI 9 pt, the Windows default, stands in on every platform.
    QCOMPARE(font.family(), QStringLiteral("Segoe UI"));
    QCOMPARE(font.pointSize(), 9);
}

void Tst_main_windows::windows_fonts_have_stand_ins_data()
{
    // Any family in the stand_ins list is accepted, as it depends on the machine which of them is
    // installed.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("stand_ins");
    // The families the forms and message boxes name, and what the scripts
    // install for them where Windows' own are missing.
    QTest::newRow("Segoe UI") << "Segoe UI" << QStringList{"Carlito", "Liberation Sans"};
    QTest::newRow("Segoe UI Emoji") << "Segoe UI Emoji" << QStringList{"Carlito", "Liberation Sans"};
    QTest::newRow("Arial") << "Arial" << QStringList{"Liberation Sans"};
}

void Tst_main_windows::windows_fonts_have_stand_ins()
{
    QFETCH(QString, family);
    QFETCH(QStringList, stand_ins);
    // With the real family present no substitution takes place, and there would be nothing to
    // check.
    if (QFontDatabase::hasFamily(family))
        QSKIP("the family itself is installed");
    platform::adapt_look_to_platform();
    // QFont keeps the family asked for, whereas QFontInfo gives the one really used, so the
    // substitution shows only here. It must be set up before this look-up.
    const QString shown = QFontInfo(QFont(family, 12)).family();
    QVERIFY2(stand_ins.contains(shown), qPrintable(family + QStringLiteral(" is shown as ") + shown));
}

void Tst_main_windows::log_that_cannot_be_opened()
{
    const QByteArray previous = qgetenv("BRISALON_LOG_FILE");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Opening a file does not create missing folders, so this path fails on any platform.
    const QString path = dir.filePath(QStringLiteral("no such folder/KM_log.txt"));
    qputenv("BRISALON_LOG_FILE", path.toUtf8());
    Modal_driver driver;
    // Nothing is shown and every line is dropped.
    QCOMPARE(start_log(), -1);
    write_log("Write data error");
    stop_log();
    QVERIFY(!QFile::exists(path));
    // The driver would have recorded a message box, so an empty list shows that the failure stayed
    // silent.
    QVERIFY(driver.messages.isEmpty());
    qputenv("BRISALON_LOG_FILE", previous);
    // The stream recovers at the next start.
    QCOMPARE(start_log(), 1);
    stop_log();
    // The whole file is compared: the line written while the log could not be opened must not turn
    // up later.
    QCOMPARE(read_log(), QByteArray("Start.........\nStop.........\n"));
}

void Tst_main_windows::destructor_releases_the_serial_port_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Vasq") << QByteArray("Vasq");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_main_windows::destructor_releases_the_serial_port()
{
    QFETCH(QByteArray, model);
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    const QString path = f.simulator.pty_path(1);
    {
        // The window holds the port's lock.
        QSerialPort other;
        // The counter-check: unless the port is refused while the window lives, opening it
        // afterwards would prove nothing.
        other.setPortName(path);
        QVERIFY(!other.open(QIODevice::ReadWrite));
    }
    // Destroys only the window. The simulator in the fixture keeps its end of the port open, so
    // the same path can be opened again below.
    f.window.reset();
    QSerialPort other;
    other.setPortName(path);
    QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
    QVERIFY(read_log().endsWith("Stop.........\n"));
}

void Tst_main_windows::nelo_without_serial_port_is_fatal()
{
    // A log of its own keeps the child from overwriting the one that this process uses.
    const QString log = platform::log_file_path() + QStringLiteral(".child");
    // The name selects the function from the table in main(). The empty port list leaves the
    // window without a port to open.
    const Child_result result = run_child(
        QStringLiteral("nelo-without-port"),
        child_environment({{QStringLiteral("BRISALON_SERIAL_PORTS"), QString()},
                           {QStringLiteral("BRISALON_LOG_FILE"), log}}));
    // Both are needed: the process must end by an orderly exit with code 1, not by a crash.
    QVERIFY(!result.crashed);
    QCOMPARE(result.exit_code, 1);
    QVERIFY2(result.output.contains("MESSAGE  |No available port"), result.output.constData());
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The log is started before the port is looked for, and the fatal exit leaves it without its
    // closing line.
    QVERIFY(text.startsWith("Start........."));
    QVERIFY(!text.contains("Stop"));
}

namespace {

// Runs in the child process. If the constructor did return, the exit code would be 0 and the
// parent's check for 1 would fail.
int nelo_without_port()
{
    Modal_driver driver;
    // Comes before the window is created, since the process ends inside that call and the parent
    // can see the message only in the printed output.
    print_messages_of(driver);
    create_main_window("Nelo");
    return 0; // not reached: the constructor ends the process
}

} // namespace

int main(int argc, char **argv)
{
    // The key in the table has to equal the name given to run_child(), or the child would not find
    // its function.
    Tst_main_windows test;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("nelo-without-port"), nelo_without_port}});
}

#include "tst_main_windows.moc"
