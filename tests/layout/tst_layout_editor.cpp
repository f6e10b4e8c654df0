// The Layout page in a live window: the look of a press, real drags of one
// and of several cells, layouts from the switch and from a file that the grid
// must refuse, and Submit's own write to the link.
//
// A real drag needs a platform that runs one: the offscreen platform drops
// every drag at once, the minimal platform runs Qt's own drag loop. The drag
// cases therefore run in a child of this binary on the minimal platform.

#include "app/brisalon_korvane_nelo.h"
#include "tests/settings_file/settings_session.h"
#include "tests/support/child_process.h"
#include "tests/support/window_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString topology_updated = QStringLiteral("Display topology has been updated");
const QString not_connected = QStringLiteral("Failed to update, connect all displays");
const QString reply_error = QStringLiteral("Setting data from Dralo error");
const QByteArray default_topology = "//FF01B01FF02B02FF03B03FF04B04";

QString selection_style(int red, int green, int blue)
{
    return QStringLiteral("QTableWidget::item:selected { background-color: rgba(%1, %2, %3, 128); "
                          "border: 5px solid black;} QTableWidget {background-color: rgb(109, 109, "
                          "105); gridline-color: rgb(159, 159, 159);}")
        .arg(red)
        .arg(green)
        .arg(blue);
}

// "row,column" places separated by blanks, as QPoint(column, row).
QList<QPoint> places(const QByteArray &text)
{
    QList<QPoint> result;
    for (const QByteArray &place : text.split(' ')) {
        const QList<QByteArray> parts = place.split(',');
        result.append(QPoint(parts.at(1).toInt(), parts.at(0).toInt()));
    }
    return result;
}

// Every item of the table as "row column text", row by row.
QStringList table_items(const QTableWidget *table)
{
    QStringList items;
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            if (const QTableWidgetItem *item = table->item(row, column))
                items.append(QStringLiteral("%1 %2 %3").arg(row).arg(column).arg(item->text()));
    return items;
}

// The table as the window's cells say it must be: one item per channel at
// the place the settings file would store.
QStringList items_of_cells(Main_window *window, const QTableWidget *table)
{
    const QString coordinates[4] = {window->get_coordinates_channel_1(), window->get_coordinates_channel_2(),
                                    window->get_coordinates_channel_3(), window->get_coordinates_channel_4()};
    QStringList items;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int channel = 1; channel <= 4; ++channel)
                if (coordinates[channel - 1] == QStringLiteral("%1 %2").arg(row).arg(column)) {
                    const QTableWidgetItem *item = table->item(row, column);
                    const bool gray = item && item->background() == QBrush(Qt::gray, Qt::SolidPattern);
                    items.append(QStringLiteral("%1 %2 Channel %3%4")
                                     .arg(row)
                                     .arg(column)
                                     .arg(channel)
                                     .arg(gray ? QStringLiteral("\nINACTIVE") : QString()));
                }
    return items;
}

QStringList default_items()
{
    return {QStringLiteral("0 0 Channel 1"), QStringLiteral("0 1 Channel 2"), QStringLiteral("0 2 Channel 3"),
            QStringLiteral("0 3 Channel 4")};
}

QPoint centre(const QTableWidget *table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

void show_layout_page(Window_fixture &f)
{
    f.find<QPushButton>("TopologyAndDisplayBtn")->click();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
}

void press(QTableWidget *table, int row, int column, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(table->viewport(), Qt::LeftButton, modifiers, centre(table, row, column));
}

// What a user does: press the first cell, Ctrl-press the others, keep the
// button down on the last one and drag it to the target, where the button
// is let go. Qt's drag loop runs inside the second move; the drop is sent
// from within it.
void drag_selection(QTableWidget *table, const QList<QPoint> &selection, const QPoint &target)
{
    QWidget *view = table->viewport();
    for (int i = 0; i < selection.size(); ++i) {
        const QPoint at = centre(table, selection.at(i).y(), selection.at(i).x());
        QTest::mousePress(view, Qt::LeftButton, i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier, at);
        if (i + 1 < selection.size())
            QTest::mouseRelease(view, Qt::LeftButton, {}, at);
    }
    const QPoint from = centre(table, selection.last().y(), selection.last().x());
    const QPoint to = centre(table, target.y(), target.x());
    bool dropped = false;
    QTimer::singleShot(0, view, [view, to, &dropped] {
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        dropped = true;
    });
    QTest::mouseMove(view, from + QPoint(2, 2));
    QTest::mouseMove(view, from + QPoint(40, 40));
    QVERIFY2(dropped, "the drag loop did not run");
}

} // namespace

// Runs in the child, on the minimal platform.
class Tst_real_drags : public QObject
{
    Q_OBJECT
private slots:
    void drag_then_submit_data();
    void drag_then_submit();
};

void Tst_real_drags::drag_then_submit_data()
{
    QTest::addColumn<QByteArray>("start_cells"); // grid cells of channels 1 to 4; empty: the default row
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("topology");
    QTest::addColumn<QString>("message");

    QTest::newRow("one cell to an empty cell")
        << QByteArray() << QByteArray("0,1") << QByteArray("1,1") << QByteArray("//FF01B01FF02B06FF03B03FF04B04") << not_connected;
    // The selection keeps its shape: its top left cell lands on the target.
    QTest::newRow("two cells to empty cells")
        << QByteArray() << QByteArray("0,2 0,3") << QByteArray("1,1") << QByteArray("//FF01B01FF02B02FF03B06FF04B07") << topology_updated;
    // Four touching pairs: a 2x2 block passes as a chain of four does.
    QTest::newRow("two cells under the other two, a block")
        << QByteArray() << QByteArray("0,2 0,3") << QByteArray("1,0") << QByteArray("//FF01B01FF02B02FF03B05FF04B06") << topology_updated;
    QTest::newRow("three cells down a row, the fourth left apart")
        << QByteArray() << QByteArray("0,0 0,1 0,2") << QByteArray("1,0") << QByteArray("//FF01B05FF02B06FF03B07FF04B04") << not_connected;
    // Channels 1 and 2 land on channels 3 and 4. (A drop on a selected cell
    // is no drop at all.)
    QTest::newRow("two cells onto the two beside them")
        << QByteArray() << QByteArray("0,0 0,1") << QByteArray("0,2") << default_topology << topology_updated;
    QTest::newRow("two apart cells onto two channels")
        << QByteArray() << QByteArray("0,0 0,2") << QByteArray("0,1") << default_topology << topology_updated;
    // The second cell would land past the last cell of the table.
    QTest::newRow("two cells partly off the grid")
        << QByteArray() << QByteArray("0,2 0,3") << QByteArray("3,3") << default_topology << topology_updated;
    // Qt would put the second cell in the first column of the next row, a
    // cell the user never pointed at: the group keeps its shape or stays.
    QTest::newRow("row pair over the right edge")
        << QByteArray() << QByteArray("0,2 0,3") << QByteArray("1,3") << default_topology << topology_updated;
    QTest::newRow("row pair into the bottom row")
        << QByteArray() << QByteArray("0,2 0,3") << QByteArray("3,2") << QByteArray("//FF01B01FF02B02FF03B15FF04B16") << not_connected;
    // Channels 1 and 2 in a column, channels 3 and 4 beside channel 1.
    const QByteArray column_pair = "1 5 2 3";
    const QByteArray column_pair_topology = "//FF01B01FF02B05FF03B02FF04B03";
    QTest::newRow("column pair over the bottom edge")
        << column_pair << QByteArray("0,0 1,0") << QByteArray("3,3") << column_pair_topology << topology_updated;
    QTest::newRow("column pair into the right column")
        << column_pair << QByteArray("0,0 1,0") << QByteArray("2,3") << QByteArray("//FF01B12FF02B16FF03B02FF04B03") << not_connected;
    QTest::newRow("row pair over the right edge beside a column")
        << column_pair << QByteArray("0,1 0,2") << QByteArray("2,3") << column_pair_topology << topology_updated;
}

void Tst_real_drags::drag_then_submit()
{
    QFETCH(QByteArray, start_cells);
    QFETCH(QByteArray, selection);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, topology);
    QFETCH(QString, message);
    Window_fixture f;
    if (!start_cells.isEmpty()) {
        Switch_simulator::State state;
        const QList<QByteArray> numbers = start_cells.split(' ');
        for (int channel = 0; channel < 4; ++channel)
            state.cells[channel] = numbers.at(channel).toInt();
        f.simulator.set_state(state);
    }
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    show_layout_page(f);
    auto *table = f.find<QTableWidget>("tableWidget");

    drag_selection(table, places(selection), places(target).first());
    QCOMPARE(f.window->get_topology_command(), QString::fromUtf8(topology));
    // The table shows exactly the cells: four items, one per channel.
    QCOMPARE(table_items(table), items_of_cells(f.window.get(), table));
    QCOMPARE(table_items(table).size(), 4);

    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButtonSubmit")->click();
    QCOMPARE(f.driver.texts(), QStringList{message});
    QTest::qWait(300);
    if (message == topology_updated)
        QCOMPARE(f.commands().mid(before), QList<QByteArray>{topology});
    else
        QCOMPARE(f.simulator.command_count(), before);
}

// Nelo with the writer's flags in reach.
class Flag_window : public Brisalon_Korvane_NELO
{
public:
    using Main_window::send_on_change;
    using Main_window::write_enabled;
};

class Tst_layout_editor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void real_drags_in_a_live_window();
    void press_look_data();
    void press_look();
    void cell_items_look();
    void drop_sequence_read_back_midway_data();
    void drop_sequence_read_back_midway();
    void layout_reply_with_a_shared_cell_is_refused_data();
    void layout_reply_with_a_shared_cell_is_refused();
    void file_coordinates_the_grid_refuses_data();
    void file_coordinates_the_grid_refuses();
    void submit_writes_past_the_writer_data();
    void submit_writes_past_the_writer();

private:
    QTemporaryDir folder;
};

void Tst_layout_editor::initTestCase()
{
    QVERIFY(folder.isValid());
    use_widget_file_dialogs();
}

void Tst_layout_editor::real_drags_in_a_live_window()
{
    const Child_result result = run_child(QStringLiteral("real-drags"),
                                          child_environment({{QStringLiteral("QT_QPA_PLATFORM"),
                                                              QStringLiteral("minimal")}}),
                                          120000);
    QVERIFY2(!result.crashed && result.exit_code == 0, result.output.constData());
    QVERIFY2(result.output.contains("PASS   : Tst_real_drags::drag_then_submit(two cells to empty cells)"),
             result.output.constData());
}

void Tst_layout_editor::press_look_data()
{
    QTest::addColumn<int>("ports");
    QTest::addColumn<QByteArray>("presses");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("channel");

    QTest::newRow("yellow cell") << 2 << QByteArray("0,0") << selection_style(255, 255, 0) << true;
    QTest::newRow("gray cell") << 0 << QByteArray("0,3") << selection_style(160, 160, 164) << true;
    // An empty cell leaves the style of the last channel press.
    QTest::newRow("empty cell after the yellow one")
        << 2 << QByteArray("0,0 1,1") << selection_style(255, 255, 0) << false;
}

void Tst_layout_editor::press_look()
{
    QFETCH(int, ports);
    QFETCH(QByteArray, presses);
    QFETCH(QString, style);
    QFETCH(bool, channel);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    f.find<QComboBox>("comboBox_Select_active_port")->setCurrentIndex(ports);
    show_layout_page(f);
    auto *table = f.find<QTableWidget>("tableWidget");

    const QList<QPoint> pressed = places(presses);
    for (const QPoint &place : pressed) {
        press(table, place.y(), place.x());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, centre(table, place.y(), place.x()));
    }
    QCOMPARE(table->styleSheet(), style);
    const QModelIndex last = table->model()->index(pressed.last().y(), pressed.last().x());
    QCOMPARE(table->selectionModel()->isSelected(last), channel);
    QCOMPARE(table->selectionMode(),
             channel ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    QCOMPARE(table->dragEnabled(), channel);
    QCOMPARE(table->dragDropMode(), channel ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    QCOMPARE(table->verticalHeader()->sectionsMovable(), channel);
}

void Tst_layout_editor::cell_items_look()
{
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    auto *table = f.find<QTableWidget>("tableWidget");
    const QColor colours[4] = {Qt::yellow, Qt::green, Qt::blue, Qt::red};
    for (int column = 0; column < 4; ++column) {
        const QTableWidgetItem *item = table->item(0, column);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Channel %1").arg(column + 1));
        QCOMPARE(item->background(), QBrush(colours[column], Qt::SolidPattern));
        QCOMPARE(item->font().family(), QStringLiteral("Arial"));
        QCOMPARE(item->font().pointSize(), 18);
        QCOMPARE(item->font().weight(), QFont::Bold);
        QCOMPARE(item->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    }

    // Two ports active greys channels 3 and 4; all four active gives them
    // their own colours and names back.
    auto *ports = f.find<QComboBox>("comboBox_Select_active_port");
    ports->setCurrentIndex(0);
    for (int column : {2, 3}) {
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1\nINACTIVE").arg(column + 1));
        QCOMPARE(table->item(0, column)->background(), QBrush(Qt::gray, Qt::SolidPattern));
    }
    ports->setCurrentIndex(2);
    for (int column : {2, 3}) {
        QCOMPARE(table->item(0, column)->text(), QStringLiteral("Channel %1").arg(column + 1));
        QCOMPARE(table->item(0, column)->background(), QBrush(colours[column], Qt::SolidPattern));
    }
}

void Tst_layout_editor::drop_sequence_read_back_midway_data()
{
    QTest::addColumn<QByteArray>("selection");
    QTest::addColumn<QByteArray>("target");

    // Qt's move of a selection: every item taken out first, then each one
    // placed, every step a change notification. Without a drop event the
    // read-back runs on every second one, in the middle of the move.
    QTest::newRow("two cells shifted right by one") << QByteArray("0,0 0,1") << QByteArray("0,1");
    QTest::newRow("three cells shifted down by one") << QByteArray("0,0 0,1 0,2") << QByteArray("1,0");
}

void Tst_layout_editor::drop_sequence_read_back_midway()
{
    QFETCH(QByteArray, selection);
    QFETCH(QByteArray, target);
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    QTest::qWait(200);
    auto *table = f.find<QTableWidget>("tableWidget");

    const QList<QPoint> selected = places(selection);
    const QPoint to = places(target).first();
    for (const QPoint &place : selected)
        QMetaObject::invokeMethod(f.window.get(), "on_tableWidget_cellPressed", Q_ARG(int, place.y()),
                                  Q_ARG(int, place.x()));
    QList<QTableWidgetItem *> taken;
    for (const QPoint &place : selected)
        taken.append(table->takeItem(place.y(), place.x()));
    for (const QPoint &place : selected)
        table->setItem(place.y() - selected.first().y() + to.y(), place.x() - selected.first().x() + to.x(),
                       taken.takeFirst());

    // No read-back on the way held a channel twice or lost one.
    QCOMPARE(table_items(table), items_of_cells(f.window.get(), table));
    QCOMPARE(table_items(table), default_items());
    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButtonSubmit")->click();
    QCOMPARE(f.driver.texts(), QStringList{topology_updated});
    QVERIFY(wait_until([&f, before] { return f.commands().mid(before).contains(default_topology); }));
}

void Tst_layout_editor::layout_reply_with_a_shared_cell_is_refused_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<bool>("notice");

    QTest::newRow("Nelo, channel 3 on channel 2's cell")
        << QByteArray("Nelo") << QByteArray("//FF01B01FF02B02FF03B02FF04B04\n") << false;
    QTest::newRow("Vasq, all four on one cell")
        << QByteArray("Vasq") << QByteArray("//FF01B07FF02B07FF03B07FF04B07\n") << false;
    QTest::newRow("Quor, channel 4 on channel 1's cell")
        << QByteArray("Quor") << QByteArray("//FF01B05FF02B06FF03B07FF04B05\n") << false;
    // The layout read again after the switch saved it.
    QTest::newRow("Nelo, after the saving notice")
        << QByteArray("Nelo") << QByteArray("//FF01B09FF02B10FF03B09FF04B12\n") << true;
}

void Tst_layout_editor::layout_reply_with_a_shared_cell_is_refused()
{
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, layout);
    QFETCH(bool, notice);
    Window_fixture f;
    f.start(model);
    QVERIFY(f.wait_until_filled());
    QTest::qWait(100);
    f.simulator.script("//BP", {{0, layout}}, true);
    if (notice)
        f.simulator.send_unasked("Saving horizontal dimension as 1920\n");
    else
        f.find<QPushButton>("pushButton_Refresh")->click();
    QVERIFY(wait_until([&f] { return !f.driver.messages.isEmpty(); }, 4000));
    QCOMPARE(f.driver.texts(), QStringList{reply_error});
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);

    // The grid keeps its last layout whole, and Submit sends that.
    auto *table = f.find<QTableWidget>("tableWidget");
    QCOMPARE(table_items(table), default_items());
    QCOMPARE(f.window->get_topology_command(), QString::fromUtf8(default_topology));
    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButtonSubmit")->click();
    QVERIFY(wait_until([&f, before] { return f.commands().mid(before).contains(default_topology); }));
}

void Tst_layout_editor::file_coordinates_the_grid_refuses_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");

    // Lines 18 to 21 of the file (counted from 0) hold the coordinates of channels 1 to 4.
    QTest::newRow("channel 3 on channel 2's cell") << 20 << QByteArray("Coordinates channel 3: 1 1");
    QTest::newRow("row 4") << 19 << QByteArray("Coordinates channel 2: 4 1");
    QTest::newRow("column 4") << 18 << QByteArray("Coordinates channel 1: 1 4");
    QTest::newRow("row -1") << 21 << QByteArray("Coordinates channel 4: -1 3");
    QTest::newRow("column -1") << 20 << QByteArray("Coordinates channel 3: 1 -1");
}

void Tst_layout_editor::file_coordinates_the_grid_refuses()
{
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    QList<QByteArray> lines = base_file_lines();
    lines[line] = text;
    const QString path = folder.filePath(QStringLiteral("refused.txt"));
    QVERIFY(write_file(path, lines_to_text(lines)));

    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    // The Nelo start sends its query set twice.
    QTest::qWait(200);
    const int before = f.simulator.command_count();
    click_load(f, path);
    // Nor does the switch get the file's layout.
    QList<QByteArray> part_2 = base_part_2();
    QVERIFY(part_2.removeOne("//FF01B05FF02B06FF03B07FF04B08"));
    QVERIFY(wait_for_load(f, before, base_part_1().size() + part_2.size()));
    QCOMPARE(f.commands().mid(before), base_part_1() + part_2);
    QCOMPARE(f.driver.texts(), (QStringList{QStringLiteral("Error in setting the interface"), applied_text}));
    QCOMPARE(f.driver.messages.first().icon, QMessageBox::Warning);

    // The cells stay where they were; the file's three ports gray channel 4.
    auto *table = f.find<QTableWidget>("tableWidget");
    QStringList expected = default_items();
    expected.last() += QStringLiteral("\nINACTIVE");
    QCOMPARE(table_items(table), expected);
    QCOMPARE(f.window->get_coordinates_channel_4(), QStringLiteral("0 3"));
}

void Tst_layout_editor::submit_writes_past_the_writer_data()
{
    QTest::addColumn<bool>("send_on_change");
    QTest::addColumn<bool>("write_enabled");

    // The combo box's slot sends nothing and leaves channels 3 and 4 gray.
    QTest::newRow("sending on change cleared") << false << true;
    // The slot runs, but the writer drops both "//D" commands.
    QTest::newRow("writing disabled") << true << false;
}

void Tst_layout_editor::submit_writes_past_the_writer()
{
    QFETCH(bool, send_on_change);
    QFETCH(bool, write_enabled);
    Window_fixture f;
    qputenv("BRISALON_SERIAL_PORTS", f.simulator.open_pty().toUtf8());
    f.window = std::make_unique<Flag_window>();
    f.window->show();
    QVERIFY(f.wait_until_filled());
    QTest::qWait(100);
    auto *ports = f.find<QComboBox>("comboBox_Select_active_port");
    ports->setCurrentIndex(0);
    auto *table = f.find<QTableWidget>("tableWidget");
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Channel 3\nINACTIVE"));
    QVERIFY(wait_until([&f] { return f.commands().contains("//D2"); }));

    auto *window = static_cast<Flag_window *>(f.window.get());
    window->send_on_change = send_on_change;
    window->write_enabled = write_enabled;
    const int before = f.simulator.command_count();
    f.find<QPushButton>("pushButtonSubmit")->click();
    QCOMPARE(f.driver.texts(), QStringList{topology_updated});
    QVERIFY(f.wait_for_commands(before + 1));
    QTest::qWait(300);
    QCOMPARE(f.commands().mid(before), QList<QByteArray>{default_topology});
    QCOMPARE(ports->currentIndex(), 0);
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Channel 3\nINACTIVE"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Channel 4\nINACTIVE"));
}

int main(int argc, char **argv)
{
    Tst_layout_editor test;
    Tst_real_drags drags;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("real-drags"), [&drags] { return QTest::qExec(&drags); }}});
}

#include "tst_layout_editor.moc"
