// The custom name items of the four resolution combo boxes: removed before
// each query set and load, after a parse of the answer to "//rl" that stopped
// early and a settings file that lacks a setting, renamed by a custom Submit;
// and the edit fields filled from a setting's label.

#include "tests/settings_file/settings_session.h"
#include "tests/support/delay_check.h"
#include "tests/support/probe_window.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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

QStringList fixed_items(QComboBox *combo_box)
{
    QStringList items;
    for (int i = 0; i < 9 && i < combo_box->count(); ++i)
        items.append(combo_box->itemText(i));
    return items;
}

const QStringList switch_names{QStringLiteral("SLOW"), QStringLiteral("MEDIUM"), QStringLiteral("FAST"),
                               QStringLiteral("TURBO")};

// Reaches the removal and the flag it manages.
class Removal_window : public Probe_window
{
public:
    using Main_window::remove_custom_mouse_settings;
    using Main_window::send_on_change;
};

// A cut-off copy of a whole file: setting 4's two lines are gone.
QList<QByteArray> without_setting_4(QList<QByteArray> lines)
{
    lines.removeIf([](const QByteArray &line) {
        return line.startsWith("Custom mouse movement setting 4: ")
            || line.startsWith("Data from mouse movement label 4: ");
    });
    return lines;
}

} // namespace

class Tst_custom_names : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void removal_takes_every_custom_item_data();
    void removal_takes_every_custom_item();
    void parse_that_stops_early_data();
    void parse_that_stops_early();
    void quor_submit_clicked();
    void submit_renames_its_own_item_data();
    void submit_renames_its_own_item();
    void fields_from_the_label_data();
    void fields_from_the_label();
    void label_at_the_name_offset_data();
    void label_at_the_name_offset();
    void names_after_a_partial_load_data();
    void names_after_a_partial_load();
    void each_name_at_its_setting_data();
    void each_name_at_its_setting();
    void load_while_answers_wait_for_their_parse_data();
    void load_while_answers_wait_for_their_parse();
    void load_second_part_while_a_refresh_waits();
};

void Tst_custom_names::initTestCase()
{
    use_widget_file_dialogs();
}

void Tst_custom_names::removal_takes_every_custom_item_data()
{
    // Items after the nine fixed ones, in resolution combo boxes 1 to 4.
    QTest::addColumn<QList<int>>("custom_counts");
    QTest::addColumn<bool>("send_on_change_before");
    QTest::newRow("none") << QList<int>{0, 0, 0, 0} << false;
    QTest::newRow("one, after a parse stopped at C2") << QList<int>{1, 1, 1, 1} << true;
    QTest::newRow("three, after a load without setting 4") << QList<int>{3, 3, 3, 3} << true;
    QTest::newRow("four") << QList<int>{4, 4, 4, 4} << true;
    QTest::newRow("four, sending off before") << QList<int>{4, 4, 4, 4} << false;
    QTest::newRow("seven, names appended behind three") << QList<int>{7, 7, 7, 7} << true;
    // Each combo box by its own count, not by the first one's.
    QTest::newRow("first combo box without any") << QList<int>{0, 4, 2, 1} << true;
}

void Tst_custom_names::removal_takes_every_custom_item()
{
    QFETCH(QList<int>, custom_counts);
    QFETCH(bool, send_on_change_before);
    Modal_driver driver;
    Removal_window window;
    QList<QComboBox *> combo_boxes;
    for (const char *name :
         {"comboBox_mouse_movement_resolution_setting_1", "comboBox_mouse_movement_resolution_setting_2",
          "comboBox_mouse_movement_resolution_setting_3", "comboBox_mouse_movement_resolution_setting_4"})
        combo_boxes.append(find_widget<QComboBox>(&window, name));
    bool any = false;
    QList<bool> flag_at_index_change;
    for (int i = 0; i < 4; ++i) {
        QComboBox *combo_box = combo_boxes.at(i);
        QCOMPARE(combo_box->count(), 9);
        for (int k = 0; k < custom_counts.at(i); ++k)
            combo_box->addItem(QStringLiteral("N%1").arg(k));
        // A channel on its last custom item: the removal moves its index.
        combo_box->setCurrentIndex(combo_box->count() - 1);
        any = any || custom_counts.at(i) > 0;
        connect(combo_box, &QComboBox::currentIndexChanged, &window,
                [&] { flag_at_index_change.append(window.send_on_change); });
    }
    window.send_on_change = send_on_change_before;

    window.remove_custom_mouse_settings(9, 12);

    for (QComboBox *combo_box : std::as_const(combo_boxes)) {
        QCOMPARE(custom_items(combo_box), QStringList());
        QCOMPARE(fixed_items(combo_box),
                 (QStringList{"1080p", "4K", "2K", "3840x1080", "5760x1080", "7680x1080", "1920x2160",
                              "1920x3240", "1920x4320"}));
    }
    // Set after a removal, whatever it was; untouched when nothing was removed.
    QCOMPARE(window.send_on_change, any || send_on_change_before);
    // While the items go, the resolution slots send nothing.
    if (any)
        QVERIFY(!flag_at_index_change.isEmpty());
    QCOMPARE(flag_at_index_change, QList<bool>(flag_at_index_change.size(), false));
    QCOMPARE(driver.texts(), QStringList());
}

void Tst_custom_names::parse_that_stops_early_data()
{
    QTest::addColumn<int>("broken_setting");
    QTest::addColumn<bool>("missing"); // the entry's line is gone, or its value too short
    QTest::addColumn<QStringList>("after_broken_parse");

    // The simulator's four settings are named SLOW, MEDIUM, FAST and TURBO.
    QTest::newRow("10 items") << 2 << false << QStringList{QStringLiteral("SLOW")};
    QTest::newRow("11 items") << 3 << false
                              << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM")};
    QTest::newRow("11 items, C3 missing") << 3 << true
                                          << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM")};
    QTest::newRow("12 items") << 4 << false
                              << QStringList{QStringLiteral("SLOW"), QStringLiteral("MEDIUM"),
                                             QStringLiteral("FAST")};
}

void Tst_custom_names::parse_that_stops_early()
{
    QFETCH(int, broken_setting);
    QFETCH(bool, missing);
    QFETCH(QStringList, after_broken_parse);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);

    // One answer in which this setting's entry holds no name.
    QByteArray answer = f.simulator.default_answer("//rl");
    const QByteArray key = "C" + QByteArray::number(broken_setting) + "\t";
    const int at = int(answer.indexOf(key));
    QVERIFY(at >= 0);
    const int line_end = int(answer.indexOf('\n', at));
    if (missing)
        answer.remove(at, line_end + 1 - at);
    else
        answer.replace(at + key.size(), line_end - at - key.size(), "100 10");
    f.simulator.script("//rl", {{0, answer}}, true);
    QMetaObject::invokeMethod(f.window.get(), "refresh_UI");
    QVERIFY(wait_until([&f] { return !f.driver.messages.isEmpty(); }, 4000));
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), after_broken_parse);

    // The names the broken parse left go before the next query set, so the
    // whole answer puts the switch's four names at items 9 to 12 again.
    QTest::qWait(1200);
    Switch_simulator::State state = f.simulator.state();
    state.hotkey_trigger = "Pause"; // shows when the next answers are parsed
    f.simulator.set_state(state);
    QMetaObject::invokeMethod(f.window.get(), "refresh_UI");
    auto *hotkey = f.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 4000));
    QTest::qWait(200);
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("Setting data from Dralo error")});
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), switch_names);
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

void Tst_custom_names::names_after_a_partial_load_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("refresh"); // after the partial load
    QTest::newRow("Nelo") << QByteArray("Nelo") << false;
    QTest::newRow("Quor") << QByteArray("Quor") << false;
    QTest::newRow("Nelo, refresh between") << QByteArray("Nelo") << true;
    QTest::newRow("Quor, refresh between") << QByteArray("Quor") << true;
}

void Tst_custom_names::names_after_a_partial_load()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, refresh);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> whole = base_file_lines();
    if (model == "Quor")
        whole += quor_audio_lines();
    const QString partial_path = folder.filePath(QStringLiteral("partial.txt"));
    const QString whole_path = folder.filePath(QStringLiteral("whole.txt"));
    const QString saved_path = folder.filePath(QStringLiteral("saved.txt"));
    QVERIFY(write_file(partial_path, lines_to_text(without_setting_4(whole))));
    QVERIFY(write_file(whole_path, lines_to_text(whole)));

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), switch_names);

    // Setting 4 has no line to bring its name back.
    click_load(f, partial_path);
    QVERIFY(wait_until([&f] { return f.driver.saw(applied_text); }, 6000));
    QTest::qWait(300);
    QCOMPARE(f.driver.texts(), (QStringList{QStringLiteral("Error in setting the interface"), applied_text}));
    const QStringList three{QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE")};
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), three);

    if (refresh) {
        f.find<QPushButton>("pushButton_Refresh")->click();
        // The partial load emptied this label; the switch's answer fills it.
        auto *label = f.find<QLabel>("label_Custom_4");
        QVERIFY(wait_until([label] { return label->text() == QStringLiteral("400 400 TURBO"); }, 4000));
        QTest::qWait(200);
        for (int channel = 1; channel <= 4; ++channel)
            QCOMPARE(custom_items(resolution_combo_box(f, channel)),
                     three + QStringList{QStringLiteral("TURBO")});
    }

    f.driver.messages.clear();
    click_load(f, whole_path);
    QVERIFY(wait_until([&f] { return f.driver.saw(applied_text); }, 6000));
    QTest::qWait(300);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), three + QStringList{QStringLiteral("FOUR")});
    // The file's "//CE 2 11" and "//CE 4 13" choose the second and the fourth name.
    QCOMPARE(resolution_combo_box(f, 2)->currentText(), QStringLiteral("TWO"));
    QCOMPARE(resolution_combo_box(f, 4)->currentText(), QStringLiteral("FOUR"));

    f.driver.messages.clear();
    click_create(f, saved_path);
    QCOMPARE(f.driver.texts(), QStringList{QStringLiteral("File saved")});
    const QList<QByteArray> saved = read_file(saved_path).split('\n');
    QCOMPARE(saved.size(), whole.size() + 1);
    // What the whole file gave the switch, which the labels show as well.
    QCOMPARE(saved.mid(9, 4), whole.mid(9, 4));
    const Switch_simulator::State held = f.simulator.state();
    QCOMPARE(held.custom[0], (Switch_simulator::Custom_setting{110, 120, "ONE"}));
    QCOMPARE(held.custom[3], (Switch_simulator::Custom_setting{410, 420, "FOUR"}));
}

void Tst_custom_names::each_name_at_its_setting_data()
{
    QTest::addColumn<int>("missing"); // the setting whose line the file lacks
    QTest::addColumn<QStringList>("items");
    // A setting without a name keeps an empty item: the next names stay at
    // 8 + their number.
    QTest::newRow("setting 1 missing") << 1 << QStringList{"", "TWO", "THREE", "FOUR"};
    QTest::newRow("setting 2 missing") << 2 << QStringList{"ONE", "", "THREE", "FOUR"};
    QTest::newRow("setting 4 missing") << 4 << QStringList{"ONE", "TWO", "THREE"};
}

void Tst_custom_names::each_name_at_its_setting()
{
    QFETCH(int, missing);
    QFETCH(QStringList, items);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> lines = base_file_lines();
    const QByteArray key = "Custom mouse movement setting " + QByteArray::number(missing) + ": ";
    QCOMPARE(lines.removeIf([&key](const QByteArray &line) { return line.startsWith(key); }), 1);
    const QString path = folder.filePath(QStringLiteral("cut.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    click_load(f, path);
    QVERIFY(wait_until([&f] { return f.driver.saw(applied_text); }, 6000));
    QTest::qWait(200);
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), items);
    // "//CE 2 11" and "//CE 4 13": setting 2's item and setting 4's item.
    QCOMPARE(resolution_combo_box(f, 2)->currentText(), items.value(1));
    QCOMPARE(resolution_combo_box(f, 4)->currentText(), items.value(3));
}

void Tst_custom_names::load_while_answers_wait_for_their_parse_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<bool>("create"); // Create Settings File after the load, which sends "//rl" alone
    QTest::addColumn<int>("dialog_ms"); // how long the file dialog stays open
    QTest::newRow("Nelo") << QByteArray("Nelo") << false << 0;
    QTest::newRow("Quor") << QByteArray("Quor") << false << 0;
    QTest::newRow("Nelo, and a file saved") << QByteArray("Nelo") << true << 0;
    // The answers are parsed while the dialog is open: their names come
    // before the file's, which take their items.
    QTest::newRow("Nelo, the parse while the file is chosen") << QByteArray("Nelo") << false << 1300;
}

// The answers to a Refresh wait 1000 ms for their parse; a load in that time
// sends the file's settings, which the older answers do not undo.
void Tst_custom_names::load_while_answers_wait_for_their_parse()
{
    QFETCH(QByteArray, model);
    QFETCH(bool, create);
    QFETCH(int, dialog_ms);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QList<QByteArray> lines = base_file_lines();
    if (model == "Quor")
        lines += quor_audio_lines();
    const QString path = folder.filePath(QStringLiteral("whole.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    Switch_simulator::State state = f.simulator.state();
    state.hotkey_trigger = "Pause";
    f.simulator.set_state(state);
    f.find<QPushButton>("pushButton_Refresh")->click();
    QTest::qWait(200);
    auto *hotkey = f.find<QLabel>("label_Current_Hotkey_Trigger_Data");
    QVERIFY2(hotkey->text() != QStringLiteral("Pause"), "parsed before the load");
    if (dialog_ms > 0) {
        f.driver.on_next_dialog([path, dialog_ms](QWidget *dialog) {
            QTest::qWait(dialog_ms);
            auto *file_dialog = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(file_dialog);
            // Typed, as the user would after looking around.
            auto *name = file_dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            static_cast<QDialog *>(file_dialog)->accept();
        });
        f.find<QPushButton>("pushButton_Load_Settings_File")->click();
        QVERIFY2(hotkey->text() == QStringLiteral("Pause"), "not parsed while the dialog was open");
    } else {
        click_load(f, path);
    }
    // Its "//rl" alone is answered, but not parsed.
    if (create)
        click_create(f, folder.filePath(QStringLiteral("saved.txt")));
    QVERIFY(wait_until([hotkey] { return hotkey->text() == QStringLiteral("Pause"); }, 2000));
    QVERIFY(wait_until([&f] { return f.driver.saw(applied_text); }, 4000));
    QTest::qWait(300);
    const QStringList texts = create ? QStringList{QStringLiteral("File saved"), applied_text}
                                     : QStringList{applied_text};
    QCOMPARE(f.driver.texts(), texts);
    const QStringList file_names{QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE"),
                                 QStringLiteral("FOUR")};
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), file_names);
    // The file's "KM Control: //c2" and "//CE 1 3", "//CE 2 11", "//CE 3 1", "//CE 4 13".
    const Switch_simulator::State held = f.simulator.state();
    QCOMPARE(held.km_channel, 2);
    QCOMPARE(f.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 1);
    QCOMPARE(held.resolution, (std::array<int, 4>{3, 11, 1, 13}));
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(resolution_combo_box(f, channel)->currentIndex() + 1, held.resolution[channel - 1]);
    QCOMPARE(held.custom[1].name, QByteArray("TWO"));
    QCOMPARE(f.find<QLabel>("label_Custom_2")->text(), QStringLiteral("210 220 TWO"));
}

// A Refresh between a load's two parts: the labels of part 2 come while the
// Refresh has the names away and its answers wait for their parse, which
// gives every name back.
void Tst_custom_names::load_second_part_while_a_refresh_waits()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("whole.txt"));
    QVERIFY(write_file(path, lines_to_text(base_file_lines())));
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    click_load(f, path);
    // Part 2 comes 2000 ms after part 1, the parse 1000 ms after the answers.
    QTest::qWait(1500);
    f.find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(wait_until([&f] { return f.driver.saw(applied_text); }, 4000));
    QCOMPARE(resolution_combo_box(f, 1)->count(), 9);
    QTest::qWait(1000);
    const QStringList file_names{QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE"),
                                 QStringLiteral("FOUR")};
    for (int channel = 1; channel <= 4; ++channel)
        QCOMPARE(custom_items(resolution_combo_box(f, channel)), file_names);
    // "//CE 2 11" and "//CE 4 13" of part 1.
    QCOMPARE(resolution_combo_box(f, 2)->currentText(), QStringLiteral("TWO"));
    QCOMPARE(resolution_combo_box(f, 4)->currentText(), QStringLiteral("FOUR"));
    QCOMPARE(f.find<QLabel>("label_Custom_4")->text(), QStringLiteral("410 420 FOUR"));
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
}

QTEST_MAIN(Tst_custom_names)
#include "tst_custom_names.moc"
