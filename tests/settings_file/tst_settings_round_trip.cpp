// Create Settings File and Load Settings File against the switch simulator:
// a file written from the pages and loaded back gives the same pages and the
// same switch, in two parts 2000 ms apart; files that cannot be written.

#include "tests/settings_file/settings_session.h"
#include "tests/support/delay_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a row's model name into the simulator's enum value. Any name other than "Nelo" and "Vasq"
// comes out as quor, so a further model needs its own branch here before a data row uses it.
Switch_simulator::Model simulator_model(const QByteArray &model)
{
    if (model == "Nelo")
        return Switch_simulator::Model::nelo;
    if (model == "Vasq")
        return Switch_simulator::Model::vasq;
    return Switch_simulator::Model::quor;
}

// Everything a settings file holds, as the pages show it.
QStringList page_snapshot(Window_fixture &f, const QByteArray &model)
{
    // Each line starts with the name of what it shows, so two snapshots can be compared as whole
    // lists or searched line by line. round_trip does both.
    QStringList lines;
    for (const char *name : {"comboBox_KM_Control", "comboBox_USB_Control", "comboBox_Select_active_port",
                             "comboBox_Enable_or_Disable_Cursor_Roll", "comboBox_Select_Display_Mode",
                             "comboBox_mouse_movement_resolution_setting_1",
                             "comboBox_mouse_movement_resolution_setting_2",
                             "comboBox_mouse_movement_resolution_setting_3",
                             "comboBox_mouse_movement_resolution_setting_4"}) {
        auto *combo_box = f.find<QComboBox>(name);
        QStringList items;
        for (int i = 0; i < combo_box->count(); ++i)
            items.append(combo_box->itemText(i));
        // Index and item list are both recorded, since a renamed custom setting changes the items
        // while the index stays the same. A box with no selection gives -1.
        lines.append(QStringLiteral("%1 = %2 of [%3]")
                         .arg(QLatin1String(name))
                         .arg(combo_box->currentIndex())
                         .arg(items.join(u',')));
    }
    // The Quor window's three custom movement fields have names ending in "_2". The two parking
    // fields have the same name in all windows, so they get no suffix.
    const QByteArray suffix = model == "Quor" ? "_2" : "";
    for (const QByteArray &name :
         QList<QByteArray>{"lineEdit_MouseParking_x", "lineEdit_MouseParking_y",
                           "lineEdit_Mouse_Movement_X" + suffix, "lineEdit_Mouse_Movement_Y" + suffix,
                           "lineEdit_Mouse_Movement_Name" + suffix})
        lines.append(QString::fromLatin1(name) + " = '" + f.find<QLineEdit>(name.constData())->text() + "'");
    for (const char *name : {"label_Custom_1", "label_Custom_2", "label_Custom_3", "label_Custom_4"})
        lines.append(QLatin1String(name) + QStringLiteral(" = '") + f.find<QLabel>(name)->text() + "'");
    // The beep setting shows only in which of the two buttons is enabled, so both states are kept,
    // each as 1 or 0.
    lines.append(QStringLiteral("beep on/off enabled = %1/%2")
                     .arg(f.find<QPushButton>("pushButton_ON_Beep")->isEnabled())
                     .arg(f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled()));
    // A cell that was never given an item returns null and is left out. The background colour is
    // part of the line, so a channel that is greyed or no longer greyed counts as a change even
    // when its text stays the same.
    auto *table = f.find<QTableWidget>("tableWidget");
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QTableWidgetItem *item = table->item(row, column))
                lines.append(QStringLiteral("cell %1,%2 = %3 %4")
                                 .arg(row)
                                 .arg(column)
                                 .arg(item->text(), item->background().color().name()));
    if (model == "Quor")
        lines.append(QStringLiteral("audio = ") + ticked_audio_boxes(f).join(u' '));
    return lines;
}

// Picks the log lines that record one cell comparison and returns them in log order without their
// time stamp. The 25 bytes kept are "Channel 1" (9), seven blanks and the second channel name (9).
// The pattern allows only ASCII there, so bytes and characters agree.
QList<QByteArray> coordinate_lookup_lines()
{
    static const QRegularExpression line(
        QStringLiteral("^Channel [1-4] {7}Channel [1-4]   \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    QList<QByteArray> result;
    for (const QByteArray &log_line : read_log().split('\n'))
        if (line.match(QString::fromUtf8(log_line)).hasMatch())
            result.append(log_line.left(25));
    return result;
}

} // namespace

// Both tests drive a real window against the simulator, one fixture for each data row. round_trip
// changes the pages, saves them, resets the switch, loads the file and then compares pages,
// commands and switch state with what was saved. unwritable_path makes a save fail and then saves
// again from the same window. The expected commands are exact lists, so a command that is added,
// dropped or moved in the window shows up here.
class Tst_settings_round_trip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void round_trip_data();
    void round_trip();
    void unwritable_path_data();
    void unwritable_path();
};

void Tst_settings_round_trip::initTestCase()
{
    // Qt Test runs this once, ahead of the first test function, so the setting holds for the rows
    // of both tests.
    use_widget_file_dialogs();
}

void Tst_settings_round_trip::round_trip_data()
{
    // The name is passed to the fixture and compared as text in simulator_model and page_snapshot,
    // so its spelling must match exactly.
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Vasq") << QByteArray("Vasq");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_settings_round_trip::round_trip()
{
    QFETCH(QByteArray, model);
    const bool quor = model == "Quor";
    // Declared before the fixture and so destroyed after it: the folder and the saved file last
    // until the fixture is gone.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The path reaches the file streams as UTF-8.
    const QString path = folder.filePath(QStringLiteral("r\u00e9glages.txt"));

    Window_fixture f;
    // Model and state are set before start, so the window's first reading already finds them.
    f.simulator.set_model(simulator_model(model));
    // What only the switch can set: custom settings with a blank, a
    // non-ASCII letter and no name at all, and a 2x2 layout off the first row.
    Switch_simulator::State switch_state;
    // The array counts from 0, so custom[0] is C1. custom[2] is left alone and keeps its default,
    // which the file later shows as 300 300 FAST.
    switch_state.custom[0] = {120, 80, "MY FAST"};
    // The literal is in two pieces because D is a hexadecimal digit and would otherwise be read as
    // part of the escape before it.
    switch_state.custom[1] = {200, 200, "M\xc3\x89" "DIUM"};
    switch_state.custom[3] = {400, 400, ""};
    // Cells count from 1 along rows of four, while the file's coordinates count from 0. Cell 6
    // gives row (6-1)/4 = 1 and column (6-1)%4 = 1; cell 11 gives 2 and 2.
    switch_state.cells = {6, 7, 10, 11};
    f.simulator.set_state(switch_state);
    f.start(model);
    QVERIFY(f.wait_until_filled());

    // The user sets the pages; each control sends its command.
    f.find<QComboBox>("comboBox_KM_Control")->setCurrentIndex(2);
    // Index 3 becomes //u4, one above the index, just as KM index 2 becomes //c3.
    f.find<QComboBox>("comboBox_USB_Control")->setCurrentIndex(3);
    // Here the number is two above the index: index 1 becomes //D3, the limit of three ports.
    f.find<QComboBox>("comboBox_Select_active_port")->setCurrentIndex(1);
    f.find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll")->setCurrentIndex(0);
    f.find<QComboBox>("comboBox_Select_Display_Mode")->setCurrentIndex(1);
    f.find<QLineEdit>("lineEdit_MouseParking_x")->setText(QStringLiteral("20"));
    f.find<QLineEdit>("lineEdit_MouseParking_y")->setText(QStringLiteral("80"));
    f.find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    // Indexes 9 and 12 exist only while the box holds all 13 entries, the custom ones included.
    // The switch stores the index plus one, so 9, 4, 12 and 8 become 10, 5, 13 and 9.
    f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_1")->setCurrentIndex(9);
    f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_2")->setCurrentIndex(4);
    f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->setCurrentIndex(12);
    f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_4")->setCurrentIndex(8);
    f.find<QPushButton>("pushButton_OFF_Beep")->click();
    if (quor) {
        f.find<QCheckBox>("checkBox_ch2")->click();
        f.find<QCheckBox>("checkBox_ch4")->click();
        f.find<QPushButton>("pushButton_AudioSubmit")->click();
    }
    // Waits for the command of the last control used, which is the audio button on the Quor and
    // the beep button elsewhere. Copying the state earlier could miss settings still on their way.
    QVERIFY(wait_until([&] { return f.simulator.commands().last().startsWith(quor ? "//a" : "//B0"); }));
    Switch_simulator::State saved_state = f.simulator.state();
    QCOMPARE(saved_state.km_channel, 3);
    // The outer parentheses keep the commas of the array type from splitting the macro's
    // arguments.
    QCOMPARE(saved_state.resolution, (std::array<int, 4>{{10, 5, 13, 9}}));
    const QStringList saved_pages = page_snapshot(f, model);

    const int before_create = f.simulator.command_count();
    File_dialog_record save_dialog;
    click_create(f, path, &save_dialog);
    QVERIFY(save_dialog.file_dialog);
    QCOMPARE(save_dialog.title, QStringLiteral("Save Settings File"));
    QCOMPARE(save_dialog.name_filters, QStringList{QStringLiteral("Text files (*.txt)")});
    QCOMPARE(save_dialog.directory, QDir(QDir::homePath()).absolutePath());
    QCOMPARE(save_dialog.accept_mode, QFileDialog::AcceptSave);
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("File saved")});
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Information);
    QVERIFY(f.wait_for_commands(before_create + 1));
    QCOMPARE(received_since(f.simulator, before_create).commands, QList<QByteArray>{"//rl"});

    // The order counts, as the written file is compared byte for byte. Coordinates are padded to
    // three digits, so 80 becomes 080. The command lines drop the blank in MY FAST, while the
    // label lines keep it. In the grid line each channel is followed by its cell: FF01B06 puts
    // channel 1 in cell 6.
    QList<QByteArray> expected_lines{
        "KM Control: //c3",
        "USB Control: //u4",
        "Limit Ports: //D3",
        "Cursor Rolling: //o0",
        "Mouse Parking: //MP 20 80",
        "Resolution channel 1: //CE 1 10",
        "Resolution channel 2: //CE 2 5",
        "Resolution channel 3: //CE 3 13",
        "Resolution channel 4: //CE 4 9",
        "Custom mouse movement setting 1: //MM C1 120 080 MYFAST",
        "Custom mouse movement setting 2: //MM C2 200 200 M\xc3\x89" "DIUM",
        "Custom mouse movement setting 3: //MM C3 300 300 FAST",
        // No name: the value ends with the blank after Y.
        "Custom mouse movement setting 4: //MM C4 400 400 ",
        "Data from mouse movement label 1: 120 080 MY FAST",
        "Data from mouse movement label 2: 200 200 M\xc3\x89" "DIUM",
        "Data from mouse movement label 3: 300 300 FAST",
        "Data from mouse movement label 4: 400 400 ",
        // Channel 4 is greyed (three ports) and still keeps its place.
        "Grid settings: //FF01B06FF02B07FF03B10FF04B11",
        "Coordinates channel 1: 1 1",
        "Coordinates channel 2: 1 2",
        "Coordinates channel 3: 2 1",
        "Coordinates channel 4: 2 2",
        "Buzzer: //B0",
        "Mouse Mode: //km"};
    if (quor)
        expected_lines << "Audio settings: //a 2 4"
                       << "Audio chacked state: 24";
    const QByteArray written = read_file(path);
    QCOMPARE(written.count('\n'), quor ? 26 : 24);
    // Compared as a list first, so a failure names the first differing line. The comparison of the
    // whole text after it also covers the final newline and anything beyond the expected lines.
    QCOMPARE(written.split('\n').mid(0, expected_lines.size()), expected_lines);
    QCOMPARE(written, lines_to_text(expected_lines));

    // One log line per cell compared, in the Nelo window only.
    const QList<QByteArray> lookups = coordinate_lookup_lines();
    if (model == "Nelo") {
        // Ten is 1 + 2 + 3 + 4: channel k is found at the k-th comparison. The second name on a
        // line is the channel looked for, and its last line must show the match.
        QCOMPARE(lookups.size(), 10);
        for (int k = 1; k <= 4; ++k) {
            const QByteArray wanted = "Channel " + QByteArray::number(k);
            QList<QByteArray> for_wanted;
            for (const QByteArray &line : lookups)
                if (line.endsWith(wanted))
                    for_wanted.append(line);
            QVERIFY(!for_wanted.isEmpty());
            QCOMPARE(for_wanted.last(), wanted + "       " + wanted);
        }
    } else {
        QVERIFY(lookups.isEmpty());
    }

    // The switch goes back to its defaults and the pages are read again.
    Switch_simulator::State other_state;
    // The trigger serves as a marker that the refresh has reached the page. It is not part of
    // page_snapshot, so it does not affect the comparisons.
    other_state.hotkey_trigger = "Pause";
    f.simulator.set_state(other_state);
    f.find<QPushButton>("pushButton_Refresh")->click();
    auto *hotkey = f.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }));
    // Every setting differs now, except the label of C3, which the defaults
    // share.
    const QStringList changed_pages = page_snapshot(f, model);
    for (const QString &line : saved_pages)
        if (!QRegularExpression(QStringLiteral("^label_Custom_3 ")).match(line).hasMatch())
            QVERIFY2(!changed_pages.contains(line), qPrintable(line));

    // The display mode when the message box shows: the Quor applies it after.
    int display_mode_at_message = -2;
    auto *display_mode = f.find<QComboBox>("comboBox_Select_Display_Mode");
    // The start value -2 cannot come from currentIndex, which goes no lower than -1, so a message
    // that never appears fails the later check.
    f.driver.message_observer = [&](const Modal_driver::Message &message) {
        if (message.text == applied_text)
            display_mode_at_message = display_mode->currentIndex();
    };
    // "File saved" is still in the list and would break the checks that no message, and later
    // exactly one, has come.
    f.driver.messages.clear();
    const int before_load = f.simulator.command_count();
    File_dialog_record load_dialog;
    click_load(f, path, &load_dialog);
    // Taken from the simulator's clock, the one that stamps received commands. The 2000 ms check
    // further down uses the dialog's and the watch's own times instead.
    const qint64 after_click = f.simulator.elapsed_ms();
    const Part_2_watch part_2_watch(f);
    QVERIFY(load_dialog.file_dialog);
    QCOMPARE(load_dialog.title, QStringLiteral("Select file"));
    QCOMPARE(load_dialog.name_filters, QStringList{QStringLiteral("Text files (*.txt)")});
    QCOMPARE(load_dialog.accept_mode, QFileDialog::AcceptOpen);
    QCOMPARE(load_dialog.file_mode, QFileDialog::AnyFile);

    // The four custom settings are sent ahead of the resolutions, although the file lists the
    // resolutions first. Channels 1 and 3 use entries 10 and 13, which lie beyond the nine that
    // exist without custom names.
    const QList<QByteArray> part_1{"//c3",
                                   "//MM C1 120 080 MYFAST",
                                   "//MM C2 200 200 M\xc3\x89" "DIUM",
                                   "//MM C3 300 300 FAST",
                                   "//MM C4 400 400 ",
                                   "//CE 1 10",
                                   "//CE 2 5",
                                   "//CE 3 13",
                                   "//CE 4 9"};
    // The label, coordinate and "Audio chacked state" lines of the file bring no command of their
    // own. The mouse mode goes last, after the audio command on the Quor.
    QList<QByteArray> part_2{"//u4", "//D3", "//o0", "//MP 20 80",
                             "//FF01B06FF02B07FF03B10FF04B11", "//B0"};
    if (quor)
        part_2.append("//a 2 4");
    part_2.append("//km");
    QVERIFY(f.wait_for_commands(before_load + part_1.size()));
    // The extra wait gives a stray command time to arrive, so the check proves that part 2 has not
    // begun.
    QTest::qWait(100);
    QCOMPARE(received_since(f.simulator, before_load).commands, part_1);
    QVERIFY(f.driver.messages.isEmpty());

    // The longer limit is needed because these commands come only after the 2000 ms pause.
    QVERIFY(f.wait_for_commands(before_load + part_1.size() + part_2.size(), 4000));
    QVERIFY(wait_until([&] { return f.driver.saw(applied_text); }));
    QTest::qWait(100);
    const Timed_commands load = received_since(f.simulator, before_load);
    QCOMPARE(load.commands, part_1 + part_2);
    // Part 1 runs inside the click; the timer starts after it, once the
    // operation that showed the file dialog has ended.
    QVERIFY(load.at_ms.at(part_1.size() - 1) - after_click < 500);
    QVERIFY_DELAY("part 2 of the load", part_2_watch.began_ms - load_dialog.destroyed_ms, 2000);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Information);
    // On the Quor the box still shows the default index 0 at this moment; the other windows
    // already show the saved index 1.
    QCOMPARE(display_mode_at_message, quor ? 0 : 1);

    // The pages as they were saved, the parking y without the blank before it.
    QCOMPARE(page_snapshot(f, model), saved_pages);

    // The switch as it was saved; the custom name comes back without its blank.
    Switch_simulator::State expected_state = saved_state;
    // The hotkey trigger is not in the settings file, so the load must leave the value set before
    // the refresh.
    expected_state.hotkey_trigger = "Pause";
    expected_state.custom[0].name = "MYFAST";
    QVERIFY(f.simulator.state() == expected_state);
}

void Tst_settings_round_trip::unwritable_path_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("full_disk");
    // A folder that does not exist cannot take the file, even for root.
    QTest::newRow("Nelo, missing folder") << QByteArray("Nelo") << false;
    QTest::newRow("Quor, missing folder") << QByteArray("Quor") << false;
    // Opens for writing, then every write fails with no space left.
    QTest::newRow("Nelo, full disk") << QByteArray("Nelo") << true;
    QTest::newRow("Vasq, full disk") << QByteArray("Vasq") << true;
    QTest::newRow("Quor, full disk") << QByteArray("Quor") << true;
}

void Tst_settings_round_trip::unwritable_path()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, full_disk);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path =
        full_disk ? QStringLiteral("/dev/full") : folder.filePath(QStringLiteral("missing/settings.txt"));
    // The device is missing on some systems. QSKIP leaves only the current row, so the missing
    // folder rows still run.
    if (full_disk && !QFileInfo(path).isWritable())
        QSKIP("no /dev/full here");

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    const int before = f.simulator.command_count();
    click_create(f, path);

    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("The settings file could not be written")});
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);
    // The device file exists whatever the save does, so only the missing folder case can show that
    // no file was made.
    if (!full_disk)
        QVERIFY(!QFile::exists(path));
    QCOMPARE(read_log().count("The settings file could not be written"), 1);
    QVERIFY(f.wait_for_commands(before + 1));
    QTest::qWait(100);
    // The window sends its single //rl after a failed save just as after a good one.
    QCOMPARE(received_since(f.simulator, before).commands, QList<QByteArray>{"//rl"});

    // The failed stream does not spoil the next file.
    const QString good_path = folder.filePath(QStringLiteral("settings.txt"));
    f.driver.messages.clear();
    click_create(f, good_path);
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("File saved")});
    const QList<QByteArray> lines = read_file(good_path).split('\n');
    // The text ends with a newline, so splitting adds an empty last element: 24 lines give 25 and
    // the Quor's 26 give 27. The last real line is therefore at size - 2.
    QCOMPARE(lines.size(), model == "Quor" ? 27 : 25);
    QCOMPARE(lines.first(), QByteArray("KM Control: //c1"));
    QCOMPARE(lines.at(lines.size() - 2), model == "Quor" ? QByteArray("Audio chacked state: ALL")
                                                         : QByteArray("Mouse Mode: //ks"));
}

QTEST_MAIN(Tst_settings_round_trip)
#include "tst_settings_round_trip.moc"
