// Loads that find no file to apply: a cancelled dialog, a file that cannot
// be read and one that is no settings file. The window reads the switch again instead, and the Vasq
// and Quor windows' 2000 ms timer still runs.

#include "tests/settings_file/settings_session.h"
#include "tests/support/delay_check.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class Tst_settings_no_file : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelled_load_data();
    void cancelled_load();
    void unreadable_file_data();
    void unreadable_file();

private:
    QTemporaryDir folder;
};

void Tst_settings_no_file::initTestCase()
{
    use_widget_file_dialogs();
    QVERIFY(folder.isValid());
}

void Tst_settings_no_file::cancelled_load_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("load_within_2000_ms");
    QTest::newRow("Nelo") << QByteArray("Nelo") << false;
    QTest::newRow("Vasq") << QByteArray("Vasq") << false;
    QTest::newRow("Quor") << QByteArray("Quor") << false;
    QTest::newRow("Nelo, then a load") << QByteArray("Nelo") << true;
    QTest::newRow("Vasq, then a load") << QByteArray("Vasq") << true;
}

void Tst_settings_no_file::cancelled_load()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, load_within_2000_ms);
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QComboBox *resolution_1 = resolution_combo_box(f, 1);
    QCOMPARE(resolution_1->count(), 13);

    const int before = f.simulator.command_count();
    File_dialog_record cancel_dialog;
    click_load(f, QString(), &cancel_dialog);
    const qint64 cancelled_at = cancel_dialog.destroyed_ms;
    // The custom names left for the load; the switch is read again instead.
    QCOMPARE(resolution_1->count(), 9);
    QVERIFY(f.wait_for_commands(before + query_set(model).size()));
    QTest::qWait(50);
    QCOMPARE(received_since(f.simulator, before).commands, query_set(model));
    QVERIFY(wait_until([resolution_1] { return resolution_1->count() == 13; }));

    if (!load_within_2000_ms) {
        // Past the Vasq and Quor windows' timer, which finds nothing loaded.
        QVERIFY(wait_until([&] { return steady_ms() >= cancelled_at + 2400; }, 4000));
        QCOMPARE(received_since(f.simulator, before).commands, query_set(model));
        QVERIFY(f.driver.messages.isEmpty());
        return;
    }

    const QString path = folder.filePath(QStringLiteral("after_cancel.txt"));
    QVERIFY(write_file(path, lines_to_text(base_file_lines())));
    const int before_load = f.simulator.command_count();
    File_dialog_record load_dialog;
    QVERIFY(steady_ms() - cancelled_at < 1700);
    click_load(f, path, &load_dialog);
    const qint64 loaded_at = load_dialog.destroyed_ms;
    Part_2_watch part_2_watch(f);
    const QList<QByteArray> part_1 = base_part_1();
    const QList<QByteArray> part_2 = base_part_2();
    // The cancelled load's timer, armed in the Vasq and Quor windows, does not
    // run this file's part 2 early: part 2 comes once, 2000 ms after part 1.
    QVERIFY(wait_for_load(f, before_load, part_1.size() + part_2.size()));
    QVERIFY(wait_until([&] { return steady_ms() >= cancelled_at + 2400; }, 4000));
    QVERIFY(wait_until([&] { return steady_ms() >= loaded_at + 2400; }, 4000));
    const Timed_commands load = received_since(f.simulator, before_load);
    QCOMPARE(load.commands, part_1 + part_2);
    QVERIFY_DELAY("part 2 of the load", part_2_watch.began_ms - loaded_at, 2000);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
}

void Tst_settings_no_file::unreadable_file_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("text");
    // The load dialog takes any typed name; this one names no file.
    QTest::newRow("Nelo, no such file") << QByteArray("Nelo") << false << QByteArray();
    QTest::newRow("Quor, no such file") << QByteArray("Quor") << false << QByteArray();
    // Readable, but holding none of a settings file's lines.
    QTest::newRow("Nelo, empty file") << QByteArray("Nelo") << true << QByteArray();
    QTest::newRow("Quor, empty file") << QByteArray("Quor") << true << QByteArray();
    QTest::newRow("Vasq, carriage returns only") << QByteArray("Vasq") << true << QByteArray("\r\r\r\r\r");
    QTest::newRow("Nelo, unrelated text")
        << QByteArray("Nelo") << true << QByteArray("Shopping list:\nKM 12 by bike\r\nMouse: cheese\n");
    QTest::newRow("Quor, unrelated text")
        << QByteArray("Quor") << true << QByteArray("[Desktop Entry]\nName=Audio settings\nType=Application\n");
}

void Tst_settings_no_file::unreadable_file()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, exists);
    QFETCH(QByteArray, text);
    const QString path = folder.filePath(QStringLiteral("not_settings.txt"));
    QFile::remove(path);
    if (exists)
        QVERIFY(write_file(path, text));
    QCOMPARE(QFile::exists(path), exists);

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QComboBox *resolution_1 = resolution_combo_box(f, 1);
    const QString KM_before = f.find<QComboBox>("comboBox_KM_Control")->currentText();
    const int before = f.simulator.command_count();
    const qint64 chosen_at = f.simulator.elapsed_ms();
    click_load(f, path);

    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("The settings file could not be read")});
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);
    QVERIFY(read_log().contains("The settings file could not be read"));
    // Nothing is applied or sent; the switch is read again as after a cancel.
    QVERIFY(wait_until([resolution_1] { return resolution_1->count() == 13; }));
    QVERIFY(wait_until([&] { return f.simulator.elapsed_ms() >= chosen_at + 2400; }, 4000));
    QCOMPARE(received_since(f.simulator, before).commands, query_set(model));
    QCOMPARE(f.driver.messages.size(), 1);
    QCOMPARE(f.find<QComboBox>("comboBox_KM_Control")->currentText(), KM_before);
    QVERIFY(!f.find<QLabel>("label_Custom_1")->text().isEmpty());
}

QTEST_MAIN(Tst_settings_no_file)
#include "tst_settings_no_file.moc"
