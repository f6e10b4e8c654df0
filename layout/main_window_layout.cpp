// The Layout page: the four channel cells on the 4x4 table, the active
// ports, dragging with its read-back, the topology command and Submit.

#include "app/main_window.h"

#include "app/log.h"
#include "app/messages.h"
#include "layout/topology.h"
#include "switch/command_text.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSerialPort>
#include <QTableWidget>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// Starts with a line break, so it stands below the name and the first nine characters of the text
// remain the channel name.
const QString inactive_mark = QStringLiteral("\nINACTIVE");

// Gray is the mark of an inactive channel in cells as well as on screen. Brushes compare by value,
// so a fresh one from here equals one stored earlier.
QBrush gray_brush()
{
    return QBrush(Qt::gray, Qt::SolidPattern);
}

} // namespace

// The table owns the new item and deletes the one it replaces. Placing the item and then changing
// it raises cellChanged several times, so callers hold table_updating, or the drawing would be
// counted as a user's move. A place off the grid is ignored.
void Main_window::set_table_item(int row, int column, const QString &text, const QBrush &brush)
{
    if (!Grid_cell(row, column).inside_grid())
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(18);
    font.setWeight(QFont::Bold);
    w.tableWidget->setItem(row, column, new QTableWidgetItem);
    QTableWidgetItem *item = w.tableWidget->item(row, column);
    item->setBackground(brush);
    item->setText(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setFont(font);
}

// Appends without looking for an earlier entry, so a caller that replaces the layout empties cells
// first, as set_layout does.
void Main_window::add_cell(int row, int column, const QString &name, const QBrush &brush)
{
    cells.append(Grid_cell(row, column, name, brush));
    set_table_item(row, column, name, brush);
}

// One row in channel order. Its cells have 1, 2, 2 and 1 neighbours, a sum of 6, so Submit accepts
// this layout unchanged.
void Main_window::set_default_layout()
{
    table_updating = true;
    add_cell(0, 0, QStringLiteral("Channel 1"), yellow_brush);
    add_cell(0, 1, QStringLiteral("Channel 2"), green_brush);
    add_cell(0, 2, QStringLiteral("Channel 3"), blue_brush);
    add_cell(0, 3, QStringLiteral("Channel 4"), red_brush);
    table_updating = false;
}

void Main_window::set_layout(const Grid_cell &cell_1, const Grid_cell &cell_2,
                             const Grid_cell &cell_3, const Grid_cell &cell_4)
{
    // A cell off the 4x4 grid has no place in the table, and two channels on
    // one cell would leave a display without a place: such a layout is
    // refused whole and the grid stays as it was.
    const QList<Grid_cell> layout = {
        Grid_cell(cell_1.row, cell_1.column, QStringLiteral("Channel 1"), yellow_brush),
        Grid_cell(cell_2.row, cell_2.column, QStringLiteral("Channel 2"), green_brush),
        Grid_cell(cell_3.row, cell_3.column, QStringLiteral("Channel 3"), blue_brush),
        Grid_cell(cell_4.row, cell_4.column, QStringLiteral("Channel 4"), red_brush)};
    // Thrown before the table or cells is touched; callers must be ready for it when the positions
    // come from the switch.
    if (!topology::holds_each_channel_once(layout))
        throw std::out_of_range("layout cell outside the grid or shared");
    table_updating = true;
    w.tableWidget->clear();
    cells.clear();
    for (const Grid_cell &cell : layout)
        add_cell(cell.row, cell.column, cell.name, cell.brush);
    // The new cells all carry their active colours, so the inactive ones are grayed again from the
    // combo box. The call also resets table_updating, a plain flag that does not nest, so no
    // drawing may follow it here.
    set_active_ports_on_layout(w.comboBox_Select_active_port->currentIndex());
    table_updating = false;
}

// The index counts in cells and must be in range. If the table has no item there, just the stored
// brush changes, and the next refresh_table draws it.
void Main_window::set_cell_color(const QBrush &brush, int index)
{
    Grid_cell &cell = cells[index];
    cell.brush = brush;
    QTableWidgetItem *item = w.tableWidget->item(cell.row, cell.column);
    if (!item)
        return;
    item->setBackground(brush);
    item->setText(item->text().remove(inactive_mark));
}

// Draws the table from cells alone and derives the inactive mark from the gray brush, so text and
// colour agree again whatever a drop left behind.
void Main_window::refresh_table()
{
    if (table_updating)
        return;
    table_updating = true;
    w.tableWidget->clear();
    for (const Grid_cell &cell : std::as_const(cells))
        set_table_item(cell.row, cell.column,
                       cell.brush == gray_brush() ? cell.name + inactive_mark : cell.name,
                       cell.brush);
    table_updating = false;
}

void Main_window::set_active_ports_on_layout(int k)
{
    table_updating = true;
    if (cells.isEmpty()) {
        table_updating = false;
        return;
    }
    // After a drop cells follows the table row by row. Sorting by name puts Channel 1 at index 0
    // and Channel 4 at index 3, which the comparison with active_count relies on.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Grid_cell &a, const Grid_cell &b) { return a.name < b.name; });
    // Index 1 gives 3: Channel 3 at index 2 turns blue and Channel 4 at index 3 turns gray. The
    // sum is taken in 64 bits, so a large k cannot overflow it.
    const qint64 active_count = qint64(k) + 2;
    for (int i = 0; i < cells.size(); ++i) {
        Grid_cell &cell = cells[i];
        if (i < active_count) {
            if (cell.name == QStringLiteral("Channel 3"))
                set_cell_color(blue_brush, i);
            else if (cell.name == QStringLiteral("Channel 4"))
                set_cell_color(red_brush, i);
        } else if (cell.brush == blue_brush || cell.brush == red_brush) {
            // Reached only from blue or red: Channels 1 and 2 are never grayed, and a cell that is
            // already gray does not get the mark a second time.
            cell.brush = gray_brush();
            if (QTableWidgetItem *item = w.tableWidget->item(cell.row, cell.column)) {
                item->setBackground(gray_brush());
                item->setText(item->text() + inactive_mark);
            }
        }
    }
    table_updating = false;
}

void Main_window::read_topology_from_table()
{
    // Filled row by row into a list of its own, so cells still holds the last good layout while
    // the result is checked.
    cells_from_table.clear();
    try {
        for (int row = 0; row < w.tableWidget->rowCount(); ++row) {
            for (int column = 0; column < w.tableWidget->columnCount(); ++column) {
                const QTableWidgetItem *item = w.tableWidget->item(row, column);
                // Nine characters is "Channel 1": the inactive mark is dropped
                // while a gray cell keeps its gray brush.
                if (item)
                    cells_from_table.append(
                        Grid_cell(row, column, item->text().left(9), item->background()));
            }
        }
    } catch (const std::exception &error) {
        write_log(QByteArray(error.what()));
        write_log("Topology setting error");
    }
}

// The selected cell is tinted with its own channel colour at alpha 128, about half, so it stays
// recognisable. The sheet covers the whole table and is rebuilt at each press on a filled cell; an
// empty cell is just deselected.
void Main_window::set_selection_style(int row, int column)
{
    const QTableWidgetItem *item = w.tableWidget->item(row, column);
    if (!item) {
        deselect_cell(row, column);
        return;
    }
    const QColor color = item->background().color();
    w.tableWidget->setStyleSheet(
        QStringLiteral("QTableWidget::item:selected { background-color: rgba(%1, %2, %3, %4); "
                       "border: 5px solid black;} QTableWidget {background-color: rgb(109, 109, "
                       "105); gridline-color: rgb(159, 159, 159);}")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(QStringLiteral("128")));
}

// Adds to the selection without clearing it, so a group of cells can be built up.
void Main_window::select_cell(int row, int column)
{
    w.tableWidget->selectionModel()->select(w.tableWidget->model()->index(row, column),
                                            QItemSelectionModel::Select);
}

void Main_window::deselect_cell(int row, int column)
{
    w.tableWidget->selectionModel()->select(w.tableWidget->model()->index(row, column),
                                            QItemSelectionModel::Deselect);
}

void Main_window::enable_drag()
{
    w.tableWidget->setDragEnabled(true);
    w.tableWidget->setDragDropMode(QAbstractItemView::InternalMove);
    w.tableWidget->verticalHeader()->setSectionsMovable(true);
}

void Main_window::disable_drag()
{
    w.tableWidget->setDragEnabled(false);
    w.tableWidget->setDragDropMode(QAbstractItemView::NoDragDrop);
    w.tableWidget->verticalHeader()->setSectionsMovable(false);
}

// A press on an empty cell switches selecting and dragging off, so no drag can start from there;
// the next press on a channel switches both on again.
void Main_window::on_tableWidget_cellPressed(int row, int column)
{
    set_selection_style(row, column);
    if (!w.tableWidget->item(row, column)) {
        w.tableWidget->setSelectionMode(QAbstractItemView::NoSelection);
        disable_drag();
    } else {
        select_cell(row, column);
        enable_drag();
        w.tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
}

// Counts even while table_dropping is set, which is how finish_table_drop learns that the drop
// changed something. Changes drawn by the program itself return before the count.
void Main_window::on_tableWidget_cellChanged(int row, int column)
{
    if (table_updating)
        return;
    // A move reports the cell it leaves and the cell it reaches. A drop is
    // read back once it is complete (finish_table_drop).
    if (++cell_changed_count != 2 || table_dropping)
        return;
    deselect_cell(row, column);
    adopt_or_undo_read_back();
}

void Main_window::finish_table_drop()
{
    if (cell_changed_count > 0)
        adopt_or_undo_read_back();
}

void Main_window::adopt_or_undo_read_back()
{
    read_topology_from_table();
    // Only a table that still holds each channel once, on its own cell, is a
    // layout; anything else is drawn back to the last one. So is a group
    // that did not keep its shape: Qt wraps a cell dropped past the last
    // column into the next row, a cell the user never pointed at.
    if (topology::holds_each_channel_once(cells_from_table)
        && topology::moved_by_one_offset(cells, cells_from_table)) {
        // The adopted cells take their brushes from the table, so an inactive channel is still
        // gray at its new place.
        cells = cells_from_table;
        cells_from_table.clear();
    }
    // Runs for both outcomes. If one channel overwrote another, the read-back holds three cells,
    // is not adopted, and the four old ones are drawn again.
    refresh_table();
    // The next move has to start from zero for its second report to be recognised.
    cell_changed_count = 0;
}

// With catches_bad_cell_number set, a number that does not parse becomes (-1, -1), which
// set_layout then refuses as off the grid. Without it, the exception goes straight to the caller.
Grid_cell Main_window::position_to_cell(const QByteArray &position)
{
    if (!profile.catches_bad_cell_number)
        return topology::position_to_cell(position);
    try {
        return topology::position_to_cell(position);
    } catch (const std::invalid_argument &error) {
        std::printf("Invalid argument: %s\n", error.what());
        std::fflush(stdout);
        return Grid_cell(-1, -1);
    }
}

// The strings are members and are appended to, so they are emptied first. The brush tells the
// channel of an active cell; the name is needed just for Channels 3 and 4, the two that can be
// gray.
void Main_window::build_topology_strings()
{
    topology_ch1.clear();
    topology_ch2.clear();
    topology_ch3.clear();
    topology_ch4.clear();
    for (const Grid_cell &cell : std::as_const(cells)) {
        const QString position = topology::cell_to_position(cell);
        if (cell.brush == yellow_brush)
            topology_ch1 += topology::cell_topology_code(u'1', position);
        else if (cell.brush == green_brush)
            topology_ch2 += topology::cell_topology_code(u'2', position);
        else if (cell.brush == blue_brush)
            topology_ch3 += topology::cell_topology_code(u'3', position);
        else if (cell.brush == red_brush)
            topology_ch4 += topology::cell_topology_code(u'4', position);
        // A gray cell's brush does not say its channel; its name still does.
        else if (cell.name == QStringLiteral("Channel 3"))
            topology_ch3 += topology::cell_topology_code(u'3', position);
        else if (cell.name == QStringLiteral("Channel 4"))
            topology_ch4 += topology::cell_topology_code(u'4', position);
    }
}

QString Main_window::get_topology_command()
{
    build_topology_strings();
    // The codes go out in channel order, whatever order cells has after a drop.
    return QStringLiteral("//") + topology_ch1 + topology_ch2 + topology_ch3 + topology_ch4;
}

// Occupied places come from the table, not from cells, and names play no part. In the default row
// the cell at (0, 1) has two neighbours and the one at (0, 0) has one.
int Main_window::count_neighbour_cells(const Grid_cell &cell) const
{
    QList<Grid_cell> occupied;
    for (int row = 0; row < w.tableWidget->rowCount(); ++row)
        for (int column = 0; column < w.tableWidget->columnCount(); ++column)
            if (w.tableWidget->item(row, column))
                occupied.append(Grid_cell(row, column));
    return topology::count_neighbours(cell, occupied);
}

// The result may be null or a closed device, so callers test for both before writing.
QIODevice *Main_window::link_device() const
{
    if (is_TCP_IP())
        return socket;
    return serial_port;
}

void Main_window::on_pushButtonSubmit_clicked()
{
    // Two separate pairs add up to 4 and fail, as does a row of three with the fourth cell apart.
    // Three side-by-side pairs among four cells always join them all, since a grid has no
    // triangles, so an L or T shape passes with 6 too.
    int sum = 0;
    for (const Grid_cell &cell : std::as_const(cells))
        sum += count_neighbour_cells(cell);
    // Side-by-side pairs count twice: 6 is one chain of four, 8 a 2x2 block.
    // Only a layout with each channel once, on its own cell, may reach the switch.
    if (!topology::holds_each_channel_once(cells) || (sum != 6 && sum != 8)) {
        show_message(QStringLiteral("Failed to update, connect all displays"), QMessageBox::Warning);
        return;
    }
    show_message(QStringLiteral("Display topology has been updated"), QMessageBox::Information);
    // Kept because the index is set to 2 for the write; the last line puts the user's choice back
    // whether or not anything was sent.
    saved_active_port_index = w.comboBox_Select_active_port->currentIndex();
    // All four ports are active while the topology is written.
    w.comboBox_Select_active_port->setCurrentIndex(2);
    QString command = get_topology_command();
    const QByteArray bytes = command_text::qstring_command_to_bytes(command, &report_error);
    QIODevice *device = link_device();
    // A missing or closed link or an empty command sends nothing, and then no page change is noted
    // either.
    if (device && device->isOpen() && !bytes.isEmpty()) {
        device->write(bytes);
        note_page_change(layout_setting);
    }
    w.comboBox_Select_active_port->setCurrentIndex(saved_active_port_index);
}

QByteArray Main_window::get_position_after_key(const QByteArray &key)
{
    // An empty reply gives an empty position, which no cell number parses from.
    if (layout_data.isEmpty())
        return {};
    return topology::position_after_key(key, layout_data);
}

// All four positions are read before the grid is touched, so a number that throws leaves the old
// layout standing. One turned into (-1, -1) makes set_layout throw instead, so for every model a
// bad reply reaches the caller as an exception.
void Main_window::set_layout_from_Dralo()
{
    const Grid_cell cell_4 = position_to_cell(get_position_after_key("04B"));
    const Grid_cell cell_3 = position_to_cell(get_position_after_key("03B"));
    const Grid_cell cell_2 = position_to_cell(get_position_after_key("02B"));
    const Grid_cell cell_1 = position_to_cell(get_position_after_key("01B"));
    set_layout(cell_1, cell_2, cell_3, cell_4);
}
