// Create Settings File in a live window against the switch simulator: a
// cancelled save, a window that holds no answer to "//rl", files that stay
// the same over repeated saves and loads, a long non-ASCII custom name, and
// the Quor's audio lines when a load's part 2 runs inside the "File saved" box.

#include "tests/settings_file/settings_session.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tests compare this with the whole list of message texts, so an additional error box fails
// them as well.
const QString saved_text = QStringLiteral("File saved");

// The value of the file line with that key, without its line feed.
QByteArray line_value(const QByteArray &file, const QByteArray &key)
{
    // The first line that starts with the key wins, and the key must include its colon and blank:
    // "Mouse Parking: " gives "//MP 20 70".
    for (const QByteArray &line : file.split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size());
    // A missing line gives a text that names the key, so it cannot be mistaken for a line whose
    // value is empty.
    return "(no line " + key + ")";
}

// Keeps the order and any duplicates, so a comparison with a one-entry list also proves that the
// command went out once.
QList<QByteArray> commands_starting_with(const QList<QByteArray> &commands, const QByteArray &start)
{
    QList<QByteArray> result;
    for (const QByteArray &command : commands)
        if (command.startsWith(start))
            result.append(command);
    return result;
}

} // namespace

// Each test builds its own window and simulator; the temporary folder is what they share. File
// names carry the test, the model and, where needed, the cycle, so no run reads a file left by
// another. Creating a file also sends "//rl", and the tests that load afterwards wait for it, so
// that it is not counted among the load's commands.
class Tst_settings_create : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelled_create_data();
    void cancelled_create();
    void no_stored_initial_answer_data();
    void no_stored_initial_answer();
    void repeated_round_trips_data();
    void repeated_round_trips();
    void long_non_ascii_name();
    void audio_lines_while_part_2_runs();
    void custom_lines_while_the_names_are_away_data();
    void custom_lines_while_the_names_are_away();

private:
    // The folder and its files are deleted with the test object, after the last test.
    QTemporaryDir folder;
};

void Tst_settings_create::initTestCase()
{
    // cancelled_create casts the dialog to QFileDialog and drives it from code, so the dialogs
    // must be Qt widgets.
    use_widget_file_dialogs();
    // A failure here makes Qt Test skip all tests of the class, since none could write its file.
    QVERIFY(folder.isValid());
}

void Tst_settings_create::cancelled_create_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_settings_create::cancelled_create()
{
    QFETCH(QByteArray, model);
    const QString path = folder.filePath(QStringLiteral("cancelled_%1.txt").arg(QString::fromLatin1(model)));
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    const int before = f.simulator.command_count();

    // A name typed into the dialog, then Cancel.
    f.driver.on_next_dialog([path](QWidget *dialog) {
        auto *file_dialog = qobject_cast<QFileDialog *>(dialog);
        // A failed check returns from this lambda alone; the test function itself goes on.
        QVERIFY(file_dialog);
        // The path is chosen before the cancel, so a window that ignored the cancel would have a
        // name to write to.
        file_dialog->selectFile(path);
        file_dialog->reject();
    });
    f.find<QPushButton>("pushButton_Create_Settings_File")->click();
    // The click returns after the modal dialog has closed. Zero pending actions shows that the
    // dialog did open and took the action.
    QCOMPARE(f.driver.pending_actions(), 0);
    QVERIFY(f.driver.messages.isEmpty());
    QVERIFY(!QFile::exists(path));
    // A cancelled create still sends "//rl", and the pause below shows that nothing else follows.
    QVERIFY(f.wait_for_commands(before + 1));
    QTest::qWait(100);
    QCOMPARE(received_since(f.simulator, before).commands, QList<QByteArray>{"//rl"});
    QVERIFY(f.driver.messages.isEmpty());

    // The next create writes the whole file.
    click_create(f, path);
    QCOMPARE(f.driver.texts(), QStringList{saved_text});
    // The Quor file has two lines more, for audio: 24 + 2 = 26 line feeds.
    QCOMPARE(read_file(path).count('\n'), model == "Quor" ? 26 : 24);
}

void Tst_settings_create::no_stored_initial_answer_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Vasq") << QByteArray("Vasq");
}

void Tst_settings_create::no_stored_initial_answer()
{
    QFETCH(QByteArray, model);
    const QString path = folder.filePath(QStringLiteral("no_answer_%1.txt").arg(QString::fromLatin1(model)));
    Window_fixture f;
    // The port opens, the query set goes out, nothing comes back.
    f.simulator.set_dead(true);
    f.start(model);
    // The query set of these two models has three commands; "//QA" belongs to the Quor.
    QVERIFY(f.wait_for_commands(3));
    QTest::qWait(1200);
    // Without a confirmed link the button is disabled; its slot is what runs.
    QVERIFY(!f.find<QPushButton>("pushButton_Create_Settings_File")->isEnabled());
    // The answer must be set up first, because the slot does not return while its dialog is open.
    answer_file_dialog(f.driver, path);
    // click() does nothing on a disabled button, so the slot is called by its name. invokeMethod
    // returns false if no such slot exists.
    QVERIFY(QMetaObject::invokeMethod(f.window.get(), "on_pushButton_Create_Settings_File_clicked"));
    QCOMPARE(f.driver.texts(), QStringList{saved_text});

    // Each custom movement line is its key and the line end.
    const QList<QByteArray> lines = read_file(path).split('\n');
    // 24 lines, each with a line feed, split into 25 parts; the last one is empty.
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines.mid(9, 4),
             (QList<QByteArray>{"Custom mouse movement setting 1: ", "Custom mouse movement setting 2: ",
                                "Custom mouse movement setting 3: ", "Custom mouse movement setting 4: "}));
    // The labels still begin at index 13: an empty custom value keeps its line and moves nothing
    // up.
    QVERIFY(lines.at(13).startsWith("Data from mouse movement label 1: "));
}

void Tst_settings_create::repeated_round_trips_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_settings_create::repeated_round_trips()
{
    QFETCH(QByteArray, model);
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    auto *parking_x = f.find<QLineEdit>("lineEdit_MouseParking_x");
    auto *parking_y = f.find<QLineEdit>("lineEdit_MouseParking_y");
    parking_x->setText(QStringLiteral("20"));
    parking_y->setText(QStringLiteral("70"));

    QByteArray first_file;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const QString path =
            folder.filePath(QStringLiteral("cycle_%1_%2.txt").arg(QString::fromLatin1(model)).arg(cycle));
        // The driver collects messages over the whole test. Clearing them lets each cycle see its
        // own "File saved", and stops the wait for applied_text from ending on an older message.
        f.driver.messages.clear();
        click_create(f, path);
        QCOMPARE(f.driver.texts(), QStringList{saved_text});
        const QByteArray file = read_file(path);
        QCOMPARE(line_value(file, "Mouse Parking: "), QByteArray("//MP 20 70"));
        // Cycles 2 and 3 are compared with the first file, not with the one before, so a slow
        // drift cannot pass.
        if (cycle == 1)
            first_file = file;
        else
            QCOMPARE(file, first_file);

        QVERIFY(wait_until([&] { return f.simulator.commands().last() == "//rl\r"; }));
        QTest::qWait(300); // the answer to "//rl" arrives before the load
        // Counted after "//rl" and its answer, so the list below holds what the load sent.
        const int before = f.simulator.command_count();
        click_load(f, path);
        QVERIFY(wait_until([&] { return f.driver.saw(applied_text); }, 4000));
        // The Quor window shows the message before it sends its last commands, so the list is read
        // a little later.
        QTest::qWait(150);
        const QList<QByteArray> load = received_since(f.simulator, before).commands;
        QCOMPARE(commands_starting_with(load, "//MP"), QList<QByteArray>{"//MP 20 70"});
        QCOMPARE(parking_x->text(), QStringLiteral("20"));
        QCOMPARE(parking_y->text(), QStringLiteral("70"));
    }

    // Apply sends what the edits show, as the switch takes it.
    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    QVERIFY(f.wait_for_commands(before + 1));
    QCOMPARE(received_since(f.simulator, before).commands, QList<QByteArray>{"//MP 20 70"});
    QCOMPARE(f.simulator.state().parking_x, 20);
    QCOMPARE(f.simulator.state().parking_y, 70);
}

void Tst_settings_create::long_non_ascii_name()
{
    // 18 two-byte letters: more than the 33 bytes the line leaves for a name
    // after "//MM C1 100 100 ".
    const QString letter(QChar(0xC9));
    // Each letter takes two bytes in UTF-8, so the name has 36 bytes.
    const QByteArray long_name = letter.repeated(18).toUtf8();
    // 33 bytes would end in the middle of the 17th letter. The cut falls back to 16 whole letters,
    // 32 bytes, and the text stays valid UTF-8.
    const QByteArray cut_name = letter.repeated(16).toUtf8();
    const QString path = folder.filePath(QStringLiteral("long_name.txt"));

    Window_fixture f;
    Switch_simulator::State state;
    // Index 0 is the setting the commands call C1.
    state.custom[0] = {100, 100, long_name};
    f.simulator.set_state(state);
    f.start("Vasq");
    QVERIFY(f.wait_until_filled());
    // The box has nine fixed items, 0 to 8, so the first custom name is item 9.
    QCOMPARE(resolution_combo_box(f, 1)->itemText(9).toUtf8(), long_name);

    click_create(f, path);
    QCOMPARE(f.driver.texts(), QStringList{saved_text});
    const QByteArray file = read_file(path);
    QCOMPARE(line_value(file, "Custom mouse movement setting 1: "), "//MM C1 100 100 " + cut_name);
    // The label line is not cut.
    QCOMPARE(line_value(file, "Data from mouse movement label 1: "), "100 100 " + long_name);

    QVERIFY(wait_until([&] { return f.simulator.commands().last() == "//rl\r"; }));
    QTest::qWait(300);
    f.driver.messages.clear();
    const int before = f.simulator.command_count();
    click_load(f, path);
    QVERIFY(wait_until([&] { return f.driver.saw(applied_text); }, 4000));
    QTest::qWait(150);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    // The custom line and the label line now hold different names; the one that goes to the switch
    // is the cut one.
    QCOMPARE(commands_starting_with(received_since(f.simulator, before).commands, "//MM C1"),
             QList<QByteArray>{"//MM C1 100 100 " + cut_name});
    QCOMPARE(f.simulator.state().custom[0].name, cut_name);
    for (int channel = 1; channel <= 4; ++channel) {
        QComboBox *combo_box = resolution_combo_box(f, channel);
        // Nine fixed items and four custom names. A load that added names without removing the old
        // ones would give more.
        QCOMPARE(combo_box->count(), 13);
        QCOMPARE(combo_box->itemText(9), QString::fromUtf8(cut_name));
    }
}

void Tst_settings_create::audio_lines_while_part_2_runs()
{
    const QString load_path = folder.filePath(QStringLiteral("audio_load.txt"));
    const QString save_path = folder.filePath(QStringLiteral("audio_save.txt"));
    QVERIFY(write_file(load_path, lines_to_text(base_file_lines() + quor_audio_lines())));

    Window_fixture f;
    f.start("Quor");
    QVERIFY(f.wait_until_filled());
    QCOMPARE(ticked_audio_boxes(f), QStringList{QStringLiteral("checkBox_ALL")});

    const int before = f.simulator.command_count();
    // The total covers both parts of the load; the "//rl" of the create is added where the count
    // is awaited.
    const int load_total = base_part_1().size() + base_part_2().size() + 1; // and the audio command
    click_load(f, load_path);
    // The load's message comes with part 2, which runs later from a timer, so the create below can
    // start in between.
    QVERIFY(f.driver.messages.isEmpty());

    // The "File saved" box stays open until the load's part 2 has run in it.
    bool part_2_inside = false;
    // Called while a message box is open. Other texts are passed over, since the load's own
    // message appears during the wait below and calls this again.
    f.driver.message_observer = [&](const Modal_driver::Message &message) {
        if (message.text != saved_text)
            return;
        part_2_inside = wait_until(
            [&] { return f.driver.saw(applied_text) && f.simulator.command_count() >= before + load_total + 1; },
            4000);
        QTest::qWait(100);
    };
    click_create(f, save_path);
    // Still false if no "File saved" box appeared or part 2 did not finish within 4000 ms.
    QVERIFY(part_2_inside);
    // "File saved" comes first because its box was open when the load's message arrived.
    QCOMPARE(f.driver.texts(), (QStringList{saved_text, applied_text}));
    QCOMPARE(ticked_audio_boxes(f), (QStringList{QStringLiteral("checkBox_ch1"), QStringLiteral("checkBox_ch3")}));

    // Written before the box: the routing the window showed then.
    const QByteArray file = read_file(save_path);
    QCOMPARE(file.count('\n'), 26);
    const QList<QByteArray> lines = file.split('\n');
    // Part 1 of the load had already set the KM channel, so the saved file holds the loaded value.
    QCOMPARE(lines.at(0), QByteArray("KM Control: //c2"));
    // The mouse mode belongs to part 2, which had not run when the file was written, so the value
    // from before the load stands here.
    QCOMPARE(lines.at(23), QByteArray("Mouse Mode: //ks"));
    QCOMPARE(lines.mid(24), (QList<QByteArray>{"Audio settings: //a 0", "Audio chacked state: ALL", ""}));
}

void Tst_settings_create::custom_lines_while_the_names_are_away_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Quor") << QByteArray("Quor");
}

// A Refresh takes the custom names out of the resolution boxes until its
// answers are parsed; a file saved in that time still holds every setting,
// as its label lines do.
void Tst_settings_create::custom_lines_while_the_names_are_away()
{
    QFETCH(QByteArray, model);
    const QString path = folder.filePath(QStringLiteral("names_away_%1.txt").arg(QString::fromLatin1(model)));
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    f.find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(200);
    // Nine items prove that the names are away at this moment. With 13 the file would be right
    // without testing anything.
    QCOMPARE(f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_1")->count(), 9);
    click_create(f, path);
    QCOMPARE(f.driver.texts(), QStringList{saved_text});
    const QList<QByteArray> lines = read_file(path).split('\n');
    // Indexes 9 to 12 are the custom commands and 13 to 16 the labels; both must hold the same
    // numbers and names.
    QCOMPARE(lines.mid(9, 8),
             (QList<QByteArray>{"Custom mouse movement setting 1: //MM C1 100 100 SLOW",
                                "Custom mouse movement setting 2: //MM C2 200 200 MEDIUM",
                                "Custom mouse movement setting 3: //MM C3 300 300 FAST",
                                "Custom mouse movement setting 4: //MM C4 400 400 TURBO",
                                "Data from mouse movement label 1: 100 100 SLOW",
                                "Data from mouse movement label 2: 200 200 MEDIUM",
                                "Data from mouse movement label 3: 300 300 FAST",
                                "Data from mouse movement label 4: 400 400 TURBO"}));
}

// Supplies main() with a QApplication. The .moc file is included below it because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_MAIN(Tst_settings_create)
#include "tst_settings_create.moc"
