// Loading settings files that are not a plain round trip: missing lines, a
// label that shadows a later key, values that fail to apply, a file of
// another model.

#include "tests/settings_file/settings_session.h"
#include "tests/support/delay_check.h"
#include "tests/support/probe_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <utility>

namespace {

const QString apply_error = QStringLiteral("Error in setting the interface");

QString colour_name(const QBrush &brush)
{
    const std::pair<Qt::GlobalColor, const char *> colours[] = {
        {Qt::yellow, "yellow"}, {Qt::green, "green"}, {Qt::blue, "blue"}, {Qt::red, "red"}, {Qt::gray, "gray"}};
    for (const auto &[colour, name] : colours)
        if (brush == QBrush(colour, Qt::SolidPattern))
            return QLatin1String(name);
    return QStringLiteral("other");
}

// The Layout page's items: row, column, text and, when asked, colour.
QStringList table_cells(Window_fixture &f, bool with_colour = false)
{
    QStringList cells;
    auto *table = f.find<QTableWidget>("tableWidget");
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QTableWidgetItem *item = table->item(row, column)) {
                QString cell = QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(item->text());
                if (with_colour)
                    cell += u' ' + colour_name(item->background());
                cells.append(cell);
            }
    return cells;
}

// The log's lines after its start line, each without its time, which every
// one must carry.
QStringList logged_messages()
{
    static const QRegularExpression time(QStringLiteral("   \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    QStringList messages;
    for (const QByteArray &line : read_log().split('\n')) {
        if (line.isEmpty() || line == "Start.........")
            continue;
        QString message = QString::fromUtf8(line);
        if (!message.contains(time))
            message.prepend(QStringLiteral("no time: "));
        messages.append(message.remove(time));
    }
    return messages;
}

// Loads the file into a Nelo window: every value of the base file goes out,
// and the load ends with the one success message.
void load_expecting_the_base_file(Window_fixture &f, const QString &path)
{
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    const int before = f.simulator.command_count();
    click_load(f, path);
    QVERIFY(wait_for_load(f, before, base_part_1().size() + base_part_2().size()));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + base_part_2());
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
}

} // namespace

class Tst_settings_load : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missing_lines_data();
    void missing_lines();
    void label_shadows_a_later_key();
    void keys_found_anywhere_in_their_line();
    void mouse_parking_value_data();
    void mouse_parking_value();
    void resolution_value_data();
    void resolution_value();
    void file_written_on_windows();
    void value_that_fails_to_apply_data();
    void value_that_fails_to_apply();
    void file_of_another_model_data();
    void file_of_another_model();
    void empty_custom_lines_and_labels_data();
    void empty_custom_lines_and_labels();
    void broken_grid_value_is_not_sent_data();
    void broken_grid_value_is_not_sent();
    void second_load_before_the_first_ends_data();
    void second_load_before_the_first_ends();
    void beep_of_a_file_before_the_link_is_confirmed_again();

private:
    QTemporaryDir folder;
};

void Tst_settings_load::initTestCase()
{
    use_widget_file_dialogs();
    QVERIFY(folder.isValid());
}

void Tst_settings_load::missing_lines_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Quor") << QByteArray("Quor");
}

void Tst_settings_load::missing_lines()
{
    QFETCH(QByteArray, model);
    const QString path = folder.filePath(QStringLiteral("missing_lines.txt"));
    QVERIFY(write_file(path, "KM Control: //c2\n"
                             "Data from mouse movement label 1: 150 150 QUICK\n"
                             "Mouse Mode: //km"));
    Window_fixture f;
    Switch_simulator::State state;
    state.usb_channel = 3;
    f.simulator.set_state(state);
    f.start(model);
    QVERIFY(f.wait_until_filled());
    const QStringList audio_before = model == "Quor" ? ticked_audio_boxes(f) : QStringList();

    const int before = f.simulator.command_count();
    click_load(f, path);
    // Every absent value is still sent: a lone carriage return; but a file
    // without a layout sends none. The last line has no line feed; its value
    // runs to the end of the text.
    const QList<QByteArray> part_1{"//c2", "", "", "", "", "", "", "", ""};
    QList<QByteArray> part_2{"", "", "", "", ""};
    if (model == "Quor")
        part_2.append(""); // the audio command; the checked state is not sent
    part_2.append("//km");
    QVERIFY(wait_for_load(f, before, part_1.size() + part_2.size()));
    QCOMPARE(received_since(f.simulator, before).commands, part_1 + part_2);

    // The four empty custom movement lines fail in part 1; in part 2 the
    // file holds no layout, which the load refuses.
    QCOMPARE(f.driver.texts(),
             (QStringList{apply_error, apply_error, apply_error, apply_error, apply_error, applied_text}));
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(read_log().count("Error in setting the interface"), 5);

    QCOMPARE(f.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 1);
    QCOMPARE(f.find<QComboBox>("comboBox_USB_Control")->currentIndex(), 2);
    QCOMPARE(f.find<QComboBox>("comboBox_Select_Display_Mode")->currentIndex(), 1);
    QCOMPARE(f.find<QComboBox>("comboBox_Select_active_port")->currentIndex(), -1);
    QCOMPARE(f.find<QComboBox>("comboBox_Enable_or_Disable_Cursor_Roll")->currentIndex(), 0);
    QCOMPARE(f.find<QLineEdit>("lineEdit_MouseParking_x")->text(), QStringLiteral("0"));
    QCOMPARE(f.find<QLineEdit>("lineEdit_MouseParking_y")->text(), QStringLiteral("0"));
    for (int channel = 1; channel <= 4; ++channel) {
        QCOMPARE(resolution_combo_box(f, channel)->count(), 9);
        QCOMPARE(resolution_combo_box(f, channel)->currentIndex(), -1);
    }
    // The grid keeps its four cells in row 0.
    QCOMPARE(table_cells(f).replaceInStrings(QStringLiteral("\nINACTIVE"), QString()),
             (QStringList{QStringLiteral("0,0 Channel 1"), QStringLiteral("0,1 Channel 2"),
                          QStringLiteral("0,2 Channel 3"), QStringLiteral("0,3 Channel 4")}));
    QVERIFY(f.find<QPushButton>("pushButton_ON_Beep")->isEnabled());
    QVERIFY(!f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled());
    QCOMPARE(f.find<QLabel>("label_Custom_1")->text(), QStringLiteral("150 150 QUICK"));
    for (const char *name : {"label_Custom_2", "label_Custom_3", "label_Custom_4"})
        QCOMPARE(f.find<QLabel>(name)->text(), QString());
    const QByteArray suffix = model == "Quor" ? "_2" : "";
    QCOMPARE(f.find<QLineEdit>(("lineEdit_Mouse_Movement_Name" + suffix).constData())->text(),
             QStringLiteral("QUICK"));
    if (model == "Quor")
        QCOMPARE(ticked_audio_boxes(f), audio_before);
}

void Tst_settings_load::label_shadows_a_later_key()
{
    QList<QByteArray> lines = base_file_lines();
    QCOMPARE(lines.at(13), QByteArray("Data from mouse movement label 1: 110 120 ONE"));
    lines[13] = "Data from mouse movement label 1: 110 120 Buzzer: //B1";
    const QString path = folder.filePath(QStringLiteral("shadow.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    Switch_simulator::State state;
    state.buzzer = false;
    f.simulator.set_state(state);
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QVERIFY(!f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled());

    const int before = f.simulator.command_count();
    click_load(f, path);
    QList<QByteArray> part_2 = base_part_2();
    // The first "Buzzer: " is inside the label line: its rest is the value.
    part_2.replace(part_2.indexOf("//B0"), "//B1");
    QVERIFY(wait_for_load(f, before, base_part_1().size() + part_2.size()));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + part_2);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    QVERIFY(!f.find<QPushButton>("pushButton_ON_Beep")->isEnabled());
    QVERIFY(f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled());
    QCOMPARE(f.find<QLabel>("label_Custom_1")->text(), QStringLiteral("110 120 Buzzer: //B1"));
    QVERIFY(f.simulator.state().buzzer);
}

void Tst_settings_load::keys_found_anywhere_in_their_line()
{
    // A byte-order mark, an indent, a remark: each key still has text before it.
    QList<QByteArray> lines = base_file_lines();
    QCOMPARE(lines.at(0), QByteArray("KM Control: //c2"));
    QCOMPARE(lines.at(1), QByteArray("USB Control: //u3"));
    QCOMPARE(lines.at(23), QByteArray("Mouse Mode: //km"));
    lines[0].prepend("\xEF\xBB\xBF");
    lines[1].prepend("\t ");
    lines[23].prepend("last: ");
    const QString path = folder.filePath(QStringLiteral("keys_inside_lines.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    load_expecting_the_base_file(f, path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(f.find<QComboBox>("comboBox_KM_Control")->currentIndex(), 1);
    QCOMPARE(f.find<QComboBox>("comboBox_USB_Control")->currentIndex(), 2);
    QCOMPARE(f.find<QComboBox>("comboBox_Select_Display_Mode")->currentIndex(), 1);
}

void Tst_settings_load::mouse_parking_value_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    // The blanks between x and y are no part of y; what follows y stays.
    QTest::newRow("one blank") << QByteArray("//MP 10 90") << "10" << "90";
    QTest::newRow("several blanks before y") << QByteArray("//MP 10    90") << "10" << "90";
    QTest::newRow("blanks after y stay") << QByteArray("//MP 10 90  ") << "10" << "90  ";
    QTest::newRow("blanks alone after x: y empty") << QByteArray("//MP 10   ") << "10" << "";
    QTest::newRow("one blank alone after x: y empty") << QByteArray("//MP 10 ") << "10" << "";
    // An absent value is "0".
    QTest::newRow("nothing after x") << QByteArray("//MP 10") << "10" << "0";
    QTest::newRow("no value at all") << QByteArray() << "0" << "0";
}

void Tst_settings_load::mouse_parking_value()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, x);
    QFETCH(QString, y);
    Modal_driver driver;
    Probe_window window;
    window.apply_and_send_settings_line(5, value);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_MouseParking_x")->text(), x);
    QCOMPARE(find_widget<QLineEdit>(&window, "lineEdit_MouseParking_y")->text(), y);
    QCOMPARE(driver.texts(), QStringList());
}

void Tst_settings_load::resolution_value_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("logged");
    // The number after "//CE n " selects item number - 1; nothing after the
    // key reads as "0", no item; a text that is no number keeps the item and
    // is logged.
    QTest::newRow("channel 1, 3") << 1 << QByteArray("//CE 1 3") << 2 << false;
    QTest::newRow("channel 4, 9") << 4 << QByteArray("//CE 4 9") << 8 << false;
    QTest::newRow("nothing after the key") << 1 << QByteArray("//CE 1 ") << -1 << false;
    QTest::newRow("no number after the key") << 2 << QByteArray("//CE 2 x") << 4 << true;
}

void Tst_settings_load::resolution_value()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, value);
    QFETCH(int, index);
    QFETCH(bool, logged);
    Modal_driver driver;
    Probe_window window;
    auto *combo = find_widget<QComboBox>(
        &window, QByteArray("comboBox_mouse_movement_resolution_setting_" + QByteArray::number(channel)).constData());
    combo->setCurrentIndex(4);
    const int log_before = read_log().count("stoi");
    window.apply_and_send_settings_line(9 + channel, value);
    QCOMPARE(combo->currentIndex(), index);
    QCOMPARE(read_log().count("stoi") - log_before, logged ? 1 : 0);
    QCOMPARE(driver.texts(), QStringList());
}

void Tst_settings_load::file_written_on_windows()
{
    // CR LF line ends, as the Windows build's text-mode stream writes them.
    QByteArray text = lines_to_text(base_file_lines());
    text.replace("\n", "\r\n");
    const QString path = folder.filePath(QStringLiteral("windows.txt"));
    QVERIFY(write_file(path, text));

    Window_fixture f;
    // The values carry no carriage return of their own.
    load_expecting_the_base_file(f, path);
}

void Tst_settings_load::value_that_fails_to_apply_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("part_2");
    QTest::addColumn<QString>("kept");

    QList<QByteArray> part_2 = base_part_2();
    part_2.replace(1, "//Dx");
    QTest::newRow("port limit without a number")
        << 2 << QByteArray("Limit Ports: //Dx") << part_2 << QStringLiteral("active port");
    // The coordinates place no layout: neither the grid nor the switch changes.
    part_2 = base_part_2();
    QVERIFY(part_2.removeOne("//FF01B05FF02B06FF03B07FF04B08"));
    QTest::newRow("coordinates without a number")
        << 19 << QByteArray("Coordinates channel 2: 1 x") << part_2 << QStringLiteral("layout");
}

void Tst_settings_load::value_that_fails_to_apply()
{
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, part_2);
    QFETCH(QString, kept);
    QList<QByteArray> lines = base_file_lines();
    lines[line] = text;
    const QString path = folder.filePath(QStringLiteral("failing.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start("Vasq");
    QVERIFY(f.wait_until_filled());
    auto *active_port = f.find<QComboBox>("comboBox_Select_active_port");
    const int port_before = active_port->currentIndex();
    const QStringList cells_before = table_cells(f);

    const int before = f.simulator.command_count();
    click_load(f, path);
    QVERIFY(wait_for_load(f, before, base_part_1().size() + part_2.size()));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + part_2);
    QCOMPARE(f.driver.texts(), (QStringList{apply_error, applied_text}));
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);
    QCOMPARE(read_log().count("Error in setting the interface"), 1);
    if (kept == QStringLiteral("active port")) {
        QCOMPARE(active_port->currentIndex(), port_before);
    } else {
        // Channel 4 is greyed by the three ports, and stays in its place.
        QCOMPARE(table_cells(f).replaceInStrings(QStringLiteral("\nINACTIVE"), QString()), cells_before);
        QCOMPARE(active_port->currentIndex(), 1);
    }
    // The values after the failing one are applied all the same.
    QVERIFY(!f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled());
    QCOMPARE(f.find<QComboBox>("comboBox_Select_Display_Mode")->currentIndex(), 1);
}

void Tst_settings_load::file_of_another_model_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QByteArray>>("part_2");
    QTest::addColumn<QStringList>("audio");

    // The audio lines are never looked up.
    QTest::newRow("Quor file in the Vasq window")
        << QByteArray("Vasq") << base_file_lines() + quor_audio_lines() << base_part_2() << QStringList();
    // Without audio lines: an empty audio command, and the boxes stay.
    QList<QByteArray> part_2 = base_part_2();
    part_2.insert(part_2.size() - 1, "");
    QTest::newRow("Vasq file in the Quor window")
        << QByteArray("Quor") << base_file_lines() << part_2 << QStringList{QStringLiteral("checkBox_ALL")};
    part_2 = base_part_2();
    part_2.insert(part_2.size() - 1, "//a 1 3");
    QTest::newRow("Quor file in the Quor window")
        << QByteArray("Quor") << base_file_lines() + quor_audio_lines() << part_2
        << QStringList{QStringLiteral("checkBox_ch1"), QStringLiteral("checkBox_ch3")};
}

void Tst_settings_load::file_of_another_model()
{
    QFETCH(QByteArray, model);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QByteArray>, part_2);
    QFETCH(QStringList, audio);
    const QString path = folder.filePath(QStringLiteral("other_model.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    if (model == "Quor")
        QCOMPARE(ticked_audio_boxes(f), QStringList{QStringLiteral("checkBox_ALL")});
    const int before = f.simulator.command_count();
    click_load(f, path);
    QVERIFY(wait_for_load(f, before, base_part_1().size() + part_2.size()));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + part_2);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    if (model == "Quor")
        QCOMPARE(ticked_audio_boxes(f), audio);
    QCOMPARE(f.find<QLabel>("label_Custom_4")->text(), QStringLiteral("410 420 FOUR"));
    QCOMPARE(resolution_combo_box(f, 4)->currentText(), QStringLiteral("FOUR"));
}

void Tst_settings_load::empty_custom_lines_and_labels_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QStringList>("texts");
    const QStringList part_1_errors{apply_error, apply_error, apply_error, apply_error};
    // The mouse mode comes last: before the message in the Nelo and Vasq
    // windows, after it in the Quor window.
    QTest::newRow("Nelo") << QByteArray("Nelo") << part_1_errors + QStringList{apply_error, applied_text};
    QTest::newRow("Quor") << QByteArray("Quor") << part_1_errors + QStringList{applied_text, apply_error};
}

void Tst_settings_load::empty_custom_lines_and_labels()
{
    QFETCH(QByteArray, model);
    QFETCH(QStringList, texts);
    // As a window without an answer to "//rl" writes it, with empty labels.
    QList<QByteArray> lines = base_file_lines();
    for (int k = 0; k < 4; ++k) {
        lines[9 + k] = "Custom mouse movement setting " + QByteArray::number(k + 1) + ": ";
        lines[13 + k] = "Data from mouse movement label " + QByteArray::number(k + 1) + ": ";
    }
    if (model == "Quor")
        lines += quor_audio_lines();
    const QString path = folder.filePath(QStringLiteral("empty_labels.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    // While each error box is open the user applies the mouse parking: the
    // window is still filling its widgets and writes nothing.
    int error_boxes = 0;
    f.driver.message_observer = [&](const Modal_driver::Message &message) {
        if (message.text != apply_error)
            return;
        ++error_boxes;
        f.find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    };
    const int before = f.simulator.command_count();
    click_load(f, path);
    const QList<QByteArray> part_1{"//c2", "", "", "", "", "//CE 1 3", "//CE 2 11", "//CE 3 1", "//CE 4 13"};
    QList<QByteArray> part_2 = base_part_2();
    if (model == "Quor")
        part_2.insert(part_2.size() - 1, "//a 1 3");
    QVERIFY(wait_for_load(f, before, part_1.size() + part_2.size()));
    QCOMPARE(error_boxes, 5);
    QCOMPARE(f.driver.texts(), texts);
    QCOMPARE(read_log().count("Error in setting the interface"), 5);
    // Every value is still sent, the failing ones included; nothing else.
    QCOMPARE(received_since(f.simulator, before).commands, part_1 + part_2);
    // The display mode was set before the error.
    QCOMPARE(f.find<QComboBox>("comboBox_Select_Display_Mode")->currentIndex(), 1);
    for (const char *name : {"label_Custom_1", "label_Custom_2", "label_Custom_3", "label_Custom_4"})
        QCOMPARE(f.find<QLabel>(name)->text(), QString());
    // Writing is on again after the load.
    const int after = f.simulator.command_count();
    f.find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    QVERIFY(f.wait_for_commands(after + 1));
    QCOMPARE(received_since(f.simulator, after).commands, QList<QByteArray>{"//MP 10 90"});
}

void Tst_settings_load::broken_grid_value_is_not_sent_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("grid");
    QTest::addColumn<QList<QByteArray>>("coordinates"); // lines 18 to 21; empty: none in the file
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("page");            // the Layout page after the load
    QTest::addColumn<QList<int>>("switch_cells");     // the cells the switch holds after it

    const QList<QByteArray> row_1{"Coordinates channel 1: 1 0", "Coordinates channel 2: 1 1",
                                  "Coordinates channel 3: 1 2", "Coordinates channel 4: 1 3"};
    // Before the load the switch holds channels 1 to 4 down column 1; the
    // file's three active ports then gray channel 4 wherever it stands.
    const QList<int> column_1{2, 6, 10, 14};
    const QStringList column_1_page{"0,1 Channel 1 yellow", "1,1 Channel 2 green",
                                    "2,1 Channel 3 blue", "3,1 Channel 4\nINACTIVE gray"};
    const QStringList row_1_page{"1,0 Channel 1 yellow", "1,1 Channel 2 green", "1,2 Channel 3 blue",
                                 "1,3 Channel 4\nINACTIVE gray"};
    const QStringList applied{applied_text};
    const QStringList refused{apply_error, applied_text};

    // Refused: not sent, the page keeps what it showed, the load says so.
    QTest::newRow("a channel twice, one missing")
        << QByteArray("Nelo") << QByteArray("//FF01B01FF01B02FF02B03FF04B04") << row_1 << false
        << refused << column_1_page << column_1;
    QTest::newRow("two channels on one cell")
        << QByteArray("Nelo") << QByteArray("//FF01B05FF02B05FF03B07FF04B08") << row_1 << false
        << refused << column_1_page << column_1;
    QTest::newRow("a channel missing")
        << QByteArray("Nelo") << QByteArray("//FF01B05FF02B06FF03B07") << row_1 << false << refused
        << column_1_page << column_1;
    // As the earlier drag fault wrote the whole file: channel 3 had no cell
    // of its own, so its coordinates line is empty. One refusal, not two.
    QTest::newRow("the drag fault's file")
        << QByteArray("Nelo") << QByteArray("//FF01B01FF01B02FF02B03FF04B04")
        << QList<QByteArray>{"Coordinates channel 1: 0 0", "Coordinates channel 2: 0 2",
                             "Coordinates channel 3: ", "Coordinates channel 4: 0 3"}
        << false << refused << column_1_page << column_1;
    // The Quor shows "Settings file applied" before its audio and mouse mode.
    QTest::newRow("Quor, channels 1 and 2 on cell 10")
        << QByteArray("Quor") << QByteArray("//FF01B10FF02B10FF03B07FF04B12") << row_1 << false
        << refused << column_1_page << column_1;

    // Sent: the page is rebuilt from the coordinates lines, which agree.
    QTest::newRow("valid grid value, coordinates agree")
        << QByteArray("Nelo") << QByteArray("//FF01B05FF02B06FF03B07FF04B08") << row_1 << true
        << applied << row_1_page << QList<int>{5, 6, 7, 8};
    // The two halves of the file give two layouts, or one gives none: the
    // page and the switch would part, so neither changes.
    QTest::newRow("empty grid value") << QByteArray("Nelo") << QByteArray() << row_1 << false
                                      << refused << column_1_page << column_1;
    QTest::newRow("valid grid value, no coordinates lines")
        << QByteArray("Nelo") << QByteArray("//FF01B05FF02B06FF03B07FF04B08") << QList<QByteArray>()
        << false << refused << column_1_page << column_1;
    QTest::newRow("valid grid value, coordinates on one cell")
        << QByteArray("Nelo") << QByteArray("//FF01B05FF02B06FF03B07FF04B08")
        << QList<QByteArray>{"Coordinates channel 1: 1 0", "Coordinates channel 2: 1 0",
                             "Coordinates channel 3: 1 2", "Coordinates channel 4: 1 3"}
        << false << refused << column_1_page << column_1;
    QTest::newRow("valid grid value, other valid coordinates")
        << QByteArray("Quor") << QByteArray("//FF01B09FF02B10FF03B11FF04B12") << row_1 << false
        << refused << column_1_page << column_1;
    QTest::newRow("valid grid value in another channel order")
        << QByteArray("Nelo") << QByteArray("//FF02B06FF01B05FF04B08FF03B07") << row_1 << true
        << applied << row_1_page << QList<int>{5, 6, 7, 8};
}

void Tst_settings_load::broken_grid_value_is_not_sent()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, grid);
    QFETCH(QList<QByteArray>, coordinates);
    QFETCH(bool, sent);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, page);
    QFETCH(QList<int>, switch_cells);
    QList<QByteArray> lines = base_file_lines();
    QCOMPARE(lines.at(17), QByteArray("Grid settings: //FF01B05FF02B06FF03B07FF04B08"));
    lines[17] = "Grid settings: " + grid;
    lines.erase(lines.begin() + 18, lines.begin() + 22);
    for (int i = 0; i < coordinates.size(); ++i)
        lines.insert(18 + i, coordinates.at(i));
    if (model == "Quor")
        lines += quor_audio_lines();
    const QString path = folder.filePath(QStringLiteral("broken_grid.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    Switch_simulator::State state;
    state.cells = {2, 6, 10, 14};
    f.simulator.set_state(state);
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    QCOMPARE(table_cells(f, true), (QStringList{"0,1 Channel 1 yellow", "1,1 Channel 2 green",
                                          "2,1 Channel 3 blue", "3,1 Channel 4 red"}));

    // Where the error box stands in the load: after the port limit (id 3),
    // before the buzzer (id 15); and while it is open nothing is written.
    QStringList at_error_box;
    f.driver.message_observer = [&](const Modal_driver::Message &message) {
        if (message.text != apply_error)
            return;
        at_error_box.append(QStringLiteral("ports %1, Beep Off %2")
                                .arg(f.find<QComboBox>("comboBox_Select_active_port")->currentIndex())
                                .arg(f.find<QPushButton>("pushButton_OFF_Beep")->isEnabled()));
        f.find<QPushButton>("pushButton_Apply_mouse_parking")->click();
    };
    const int before = f.simulator.command_count();
    click_load(f, path);
    // Part 2 in the order of its ids: 1, 3, 4, 5, 14, 15, then (Quor) 16, then 2.
    QList<QByteArray> part_2{"//u3", "//D3", "//o0", "//MP 10 90"};
    if (sent)
        part_2.append(grid);
    part_2.append("//B0");
    if (model == "Quor")
        part_2.append("//a 1 3");
    part_2.append("//km");
    QVERIFY(wait_for_load(f, before, base_part_1().size() + part_2.size()));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + part_2);
    const std::array<int, 4> held = f.simulator.state().cells;
    QCOMPARE(QList<int>(held.begin(), held.end()), switch_cells);
    QCOMPARE(table_cells(f, true), page);

    QCOMPARE(f.driver.texts(), texts);
    const bool reported = texts.contains(apply_error);
    QCOMPARE(at_error_box, reported ? QStringList{QStringLiteral("ports 1, Beep Off 1")} : QStringList());
    if (reported) {
        const Modal_driver::Message box = *f.driver.find(apply_error);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("Information"));
    }
    QCOMPARE(logged_messages(), reported ? QStringList{apply_error} : QStringList());
}

void Tst_settings_load::second_load_before_the_first_ends_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::newRow("Nelo") << QByteArray("Nelo");
    QTest::newRow("Quor") << QByteArray("Quor");
}

// A second load 1000 ms after a first: the first one's second part would run
// the second file's part 2 early; only the second load's own timer runs it.
void Tst_settings_load::second_load_before_the_first_ends()
{
    QFETCH(QByteArray, model);
    QList<QByteArray> first = base_file_lines();
    QList<QByteArray> second = base_file_lines();
    second[1] = "USB Control: //u4";
    second[2] = "Limit Ports: //D2";
    if (model == "Quor") {
        first += quor_audio_lines();
        second += quor_audio_lines();
    }
    const QString first_path = folder.filePath(QStringLiteral("first.txt"));
    const QString second_path = folder.filePath(QStringLiteral("second.txt"));
    QVERIFY(write_file(first_path, lines_to_text(first)));
    QVERIFY(write_file(second_path, lines_to_text(second)));
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    const int before = f.simulator.command_count();
    click_load(f, first_path);
    QTest::qWait(1000);
    File_dialog_record second_dialog;
    click_load(f, second_path, &second_dialog);
    Part_2_watch part_2_watch(f);
    QList<QByteArray> part_2 = base_part_2();
    part_2[0] = "//u4";
    part_2[1] = "//D2";
    if (model == "Quor")
        part_2.insert(part_2.size() - 1, "//a 1 3");
    QVERIFY(wait_for_load(f, before, 2 * base_part_1().size() + part_2.size()));
    // Past both timers.
    QVERIFY(wait_until([&] { return steady_ms() >= second_dialog.destroyed_ms + 2400; }, 4000));
    QCOMPARE(received_since(f.simulator, before).commands, base_part_1() + base_part_1() + part_2);
    QVERIFY_DELAY("part 2 of the second load", part_2_watch.began_ms - second_dialog.destroyed_ms, 2000);
    QCOMPARE(f.driver.texts(), QStringList{applied_text});
    QCOMPARE(f.simulator.state().port_limit, 2);
    QCOMPARE(f.find<QComboBox>("comboBox_Select_active_port")->currentIndex(), 0);
}

// A Refresh makes the link confirm itself again, which enables both beep
// buttons; a file's beep sent before that, after the query set, is newer than
// the answers and stays on the page through their parse.
void Tst_settings_load::beep_of_a_file_before_the_link_is_confirmed_again()
{
    QList<QByteArray> lines = base_file_lines();
    for (QByteArray &line : lines)
        if (line.startsWith("Buzzer: "))
            line = "Buzzer: //B1";
    const QString path = folder.filePath(QStringLiteral("beep.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));
    Window_fixture f;
    Switch_simulator::State state = f.simulator.state();
    state.buzzer = false;
    f.simulator.set_state(state);
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    auto *on = f.find<QPushButton>("pushButton_ON_Beep");
    auto *off = f.find<QPushButton>("pushButton_OFF_Beep");
    QVERIFY(on->isEnabled() && !off->isEnabled());
    File_dialog_record dialog;
    click_load(f, path, &dialog);
    QVERIFY(wait_until([&] { return steady_ms() >= dialog.destroyed_ms + 1500; }, 3000));
    // The switch answers the query set as it is when the commands arrive,
    // the first text 1000 ms late: the file's part 2 comes in between.
    const QByteArray initial = f.simulator.default_answer("//rl");
    QVERIFY(initial.contains("Buzzer: off"));
    f.simulator.script("//rl", {{1000, initial}}, true);
    f.simulator.script("//??", {{1000, f.simulator.default_answer("//??")}}, true);
    f.simulator.script("//BP", {{1000, f.simulator.default_answer("//BP")}}, true);
    f.find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(wait_until([&] { return f.simulator.state().buzzer; }, 2000));
    QVERIFY(wait_until([&] { return f.driver.saw(applied_text); }, 3000));
    QTest::qWait(2200);
    QVERIFY(f.simulator.state().buzzer);
    QVERIFY2(!on->isEnabled() && off->isEnabled(), "the page shows the beep off, the switch holds it on");
}

QTEST_MAIN(Tst_settings_load)
#include "tst_settings_load.moc"
