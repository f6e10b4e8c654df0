// The custom name items of the four resolution combo boxes when a parse of
// the answer to "//rl" stops early and when a custom Submit renames one, and
// the edit fields filled from a setting's label.

#include "tests/settings_file/settings_session.h"
#include "tests/support/delay_check.h"
#include "tests/support/probe_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The items after the nine fixed ones.
QStringList custom_items(QComboBox *combo_box)
{
    QStringList items;
    for (int i = 9; i < combo_box->count(); ++i)
        items.append(combo_box->itemText(i));
    return items;
}

} // namespace

class Tst_custom_names : public QObject
{
    Q_OBJECT
private slots:
    void parse_that_stops_early_data();
    void parse_that_stops_early();
    void quor_submit_clicked();
    void submit_renames_its_own_item_data();
    void submit_renames_its_own_item();
    void fields_from_the_label_data();
    void fields_from_the_label();
    void label_at_the_name_offset_data();
    void label_at_the_name_offset();
};

void Tst_custom_names::parse_that_stops_early_data()
{
    QTest::addColumn<int>("short_setting");
    QTest::addColumn<QStringList>("after_short_parse");

    // The simulator's four settings are named SLOW, MEDIUM, FAST and TURBO.
    QTest::newRow("10 items") << 2 << QStringList{QStringLiteral("SLOW")};
    QTest::newRow("11 items") << 3 << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM")};
    QTest::newRow("12 items") << 4
                              << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM"),
                                             QStringLiteral("FAST")};
}

void Tst_custom_names::parse_that_stops_early()
{
    QFETCH(int, short_setting);
    QFETCH(QStringList, after_short_parse);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);

    // One answer in which this setting's value is too short to hold a name.
    QByteArray answer = f.simulator.default_answer("//rl");
    const QByteArray key = "C" + QByteArray::number(short_setting) + "\t";
    const int from = int(answer.indexOf(key)) + int(key.size());
    QVERIFY(from >= key.size());
    answer.replace(from, answer.indexOf('\n', from) - from, "100 10");
    f.simulator.script("//rl", {{0, answer}}, true);
    QMetaObject::invokeMethod(f.window.get(), "refresh_UI");
    QVERIFY(wait_until([&f] { return !f.driver.messages.isEmpty(); }, 4000));
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), after_short_parse);

    // With 12 items or fewer nothing is removed before the query set, and the
    // next parse appends all four names behind the ones already there.
    QTest::qWait(1200);
    QMetaObject::invokeMethod(f.window.get(), "refresh_UI");
    const QStringList all{QStringLiteral("SLOW"), QStringLiteral("MEDIUM"), QStringLiteral("FAST"),
                          QStringLiteral("TURBO")};
    QComboBox *first = resolution_combo_box(f, 1);
    QVERIFY(wait_until([&] { return first->count() == 9 + after_short_parse.size() + 4; }, 4000));
    QTest::qWait(200);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), after_short_parse + all);
}

void Tst_custom_names::quor_submit_clicked()
{
    Window_fixture f;
    f.start("Quor");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    f.find<QComboBox>("comboBox_number_of_setting")->setCurrentIndex(1);
    QCOMPARE(f.find<QLineEdit>("lineEdit_Mouse_Movement_Name_2")->text(), QStringLiteral("MEDIUM"));
    f.find<QLineEdit>("lineEdit_Mouse_Movement_Name_2")->setText(QStringLiteral("Zoom"));
    f.find<QLineEdit>("lineEdit_Mouse_Movement_X_2")->setText(QStringLiteral("150"));
    f.find<QLineEdit>("lineEdit_Mouse_Movement_Y_2")->setText(QStringLiteral("250"));

    const int before = f.simulator.command_count();
    const qint64 submitted_ms = steady_ms();
    f.find<QPushButton>("pushButton_Submit_Custom_Mouse_Movement_Settings_2")->click();
    QVERIFY(f.driver.messages.isEmpty());
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(resolution_combo_box(f, channel)->itemText(10), QStringLiteral("Zoom"));
    QVERIFY(f.wait_for_commands(before + 1));
    QCOMPARE(f.simulator.received().at(before).bytes, QByteArray("//MM C2 150 250 Zoom \r"));

    // The query set follows 800 ms later.
    QVERIFY(f.wait_for_commands(before + 5, 3000));
    QTest::qWait(150);
    QCOMPARE(f.commands().mid(before), QList<QByteArray>{"//MM C2 150 250 Zoom "} + query_set("Quor"));
    QVERIFY_DELAY("custom setting refresh", f.simulator.received().at(before + 1).steady_ms - submitted_ms,
                  800);
}

void Tst_custom_names::submit_renames_its_own_item_data()
{
    QTest::addColumn<int>("setting"); // index of the selector, 0 to 3
    QTest::addColumn<QStringList>("names");
    // The simulator's four settings are named SLOW, MEDIUM, FAST and TURBO.
    QTest::newRow("C1: item 9") << 0
                                << QStringList{QStringLiteral("Quick"), QStringLiteral("MEDIUM"),
                                               QStringLiteral("FAST"), QStringLiteral("TURBO")};
    QTest::newRow("C4: item 12") << 3
                                 << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM"),
                                                QStringLiteral("FAST"), QStringLiteral("Quick")};
}

void Tst_custom_names::submit_renames_its_own_item()
{
    QFETCH(int, setting);
    QFETCH(QStringList, names);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    QList<int> indexes;
    for (int channel = 1; channel <= 4; ++channel)
        indexes.append(resolution_combo_box(f, channel)->currentIndex());
    f.find<QComboBox>("comboBox_number_of_setting")->setCurrentIndex(setting);
    f.find<QLineEdit>("lineEdit_Mouse_Movement_Name")->setText(QStringLiteral("Quick"));
    f.find<QLineEdit>("lineEdit_Mouse_Movement_X")->setText(QStringLiteral("120"));
    f.find<QLineEdit>("lineEdit_Mouse_Movement_Y")->setText(QStringLiteral("45"));

    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButton_Submit_Custom_Mouse_Movement_Settings")->click();
    QCOMPARE(f.driver.texts(), QStringList());
    for (int channel = 1; channel <= 4; ++channel) {
        QComboBox *combo_box = resolution_combo_box(f, channel);
        QCOMPARE(custom_items(combo_box), names);
        QCOMPARE(combo_box->currentIndex(), indexes.at(channel - 1));
    }
    // The rename sends no resolution command: only the setting, until the refresh.
    QVERIFY(f.wait_for_commands(before + 1));
    QTest::qWait(300);
    QCOMPARE(f.commands().mid(before),
             QList<QByteArray>{"//MM C" + QByteArray::number(setting + 1) + " 120 45 Quick "});
}

void Tst_custom_names::fields_from_the_label_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "100 250 FAST" << "100" << "250" << "FAST";
    QTest::newRow("blank in the name") << "100 250 MY FAST" << "100" << "250" << "MYFAST";
    QTest::newRow("tab in the name") << "100 250 MY\tFAST" << "100" << "250" << "MYFAST";
    QTest::newRow("tabs and blanks around") << "100 250 \tMY \tFAST\t " << "100" << "250" << "MYFAST";
}

void Tst_custom_names::fields_from_the_label()
{
    QFETCH(QString, label);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, name);
    Modal_driver driver;
    Probe_window window;
    find_widget<QLabel>(&window, "label_Custom_2")->setText(label);
    find_widget<QComboBox>(&window, "comboBox_number_of_setting")->setCurrentIndex(1);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_X")->text(), x);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_Y")->text(), y);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_Name")->text(), name);
    QCOMPARE(driver.texts(), QStringList());
}

void Tst_custom_names::label_at_the_name_offset_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("texts");
    // The name starts at byte 8: a label of 8 bytes has an empty one, a
    // shorter label has none. The settings file's mouse mode refills the
    // fields and reports the failure.
    QTest::newRow("8 bytes") << "100 200 " << QStringList();
    QTest::newRow("7 bytes") << "100 200" << QStringList{QStringLiteral("Error in setting the interface")};
}

void Tst_custom_names::label_at_the_name_offset()
{
    QFETCH(QString, label);
    QFETCH(QStringList, texts);
    Modal_driver driver;
    Probe_window window;
    find_widget<QLabel>(&window, "label_Custom_1")->setText(label);
    find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_Name")->setText(QStringLiteral("OLD"));
    QCOMPARE(find_widget<QComboBox>(&window, "comboBox_number_of_setting")->currentIndex(), 0);
    window.apply_and_send_settings_line(2, "//km");
    QCOMPARE(driver.texts(), texts);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_X")->text(), QStringLiteral("100"));
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_Y")->text(), QStringLiteral("200"));
    if (texts.isEmpty())
        QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_Mouse_Movement_Name")->text(), QString());
}

QTEST_MAIN(Tst_custom_names)
#include "tst_custom_names.moc"
