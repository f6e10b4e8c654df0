/*
 * Converts between grid cells and the two-digit cell numbers of the switch's text, and tests
 * whether a layout or a command puts the four channels on cells of their own. Numbers run row by
 * row over four columns and start at 1, while rows and columns start at 0, so each conversion adds
 * or takes away that 1. Both command checks rest on one parser, cells_of_command, whose empty list
 * stands for a malformed command. The parsing functions report a bad text by an exception, the
 * checks by false.
 */
#include "layout/topology.h"

#include "switch/reply_lookup.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace topology {

// Row 0, column 2 gives "03"; row 2, column 1 gives 4 * 2 + 1 + 1 = 10, so "10". The cell is not
// tested against the grid here.
QString cell_to_position(const Grid_cell &cell)
{
    if (cell.row == 0)
        return QStringLiteral("0") + QString::number(cell.column + 1);
    const int n = 4 * cell.row + cell.column + 1;
    return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// "07" loses its zero, 7 becomes index 6, and that is row 1, column 2. The range is left to the
// caller: "17" gives row 4, column 0.
Grid_cell position_to_cell(const QByteArray &position)
{
    QByteArray text = position;
    if (text.startsWith('0'))
        text.remove(0, 1);
    int n = 0;
    try {
        n = reply::parse_int(text);
    } catch (const std::out_of_range &) {
        // Two characters never overflow; a longer text is no cell number either.
        throw std::invalid_argument("stoi");
    }
    // Widened first, so that taking 1 from the smallest int cannot overflow.
    const qint64 index = qint64(n) - 1;
    return Grid_cell(int(index / 4), int(index % 4));
}

QString cell_topology_code(QChar channel_digit, const QString &position)
{
    return QStringLiteral("FF0") + channel_digit + QStringLiteral("B") + position;
}

QByteArray position_after_key(const QByteArray &key, const QByteArray &layout_reply)
{
    const QByteArray value = reply::raw_value_after_key(key, layout_reply);
    // left(2) would quietly return a shorter text, so the length has to be tested before it.
    if (value.size() < 2)
        throw std::out_of_range("layout position");
    return value.left(2);
}

bool holds_each_channel_once(const QList<Grid_cell> &cells)
{
    static const QStringList channels = {QStringLiteral("Channel 1"), QStringLiteral("Channel 2"),
                                         QStringLiteral("Channel 3"), QStringLiteral("Channel 4")};
    // With exactly four cells and each of the four names found once, no cell is left over that
    // could bear a foreign name.
    if (cells.size() != channels.size())
        return false;
    for (const QString &channel : channels) {
        const auto named = [&channel](const Grid_cell &cell) { return cell.name == channel; };
        if (std::count_if(cells.begin(), cells.end(), named) != 1)
            return false;
    }
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells.at(i).inside_grid())
            return false;
        // Comparing with the earlier cells is enough, as each pair then comes up once.
        for (int j = 0; j < i; ++j)
            if (cells.at(j).row == cells.at(i).row && cells.at(j).column == cells.at(i).column)
                return false;
    }
    return true;
}

namespace {

// The cell number of each channel 1 to 4 (index 0 to 3) when the command
// holds four well-formed pieces, no channel and no cell twice; else none.
QList<int> cells_of_command(const QByteArray &command)
{
    static const QRegularExpression piece(QStringLiteral("FF0([1-4])B(0[1-9]|1[0-6])"));
    QList<int> cell_of_channel(4, 0);
    QSet<int> places;
    int pieces = 0;
    for (const QRegularExpressionMatch &match : piece.globalMatch(QString::fromLatin1(command))) {
        cell_of_channel[match.captured(1).toInt() - 1] = match.captured(2).toInt();
        places.insert(match.captured(2).toInt());
        ++pieces;
    }
    // The pattern skips what it cannot read, so the count of "FF0" exposes a malformed extra
    // piece: "FF05B01" is no match but makes that count 5. A repeated channel leaves another
    // channel's entry at 0, and a repeated cell leaves fewer than four places.
    if (pieces != 4 || command.count("FF0") != 4 || places.size() != 4 || cell_of_channel.contains(0))
        return {};
    return cell_of_channel;
}

} // namespace

bool command_places_each_channel_once(const QByteArray &command)
{
    return !cells_of_command(command).isEmpty();
}

bool command_places_cells(const QByteArray &command, const QList<Grid_cell> &cells_by_channel)
{
    const QList<int> cell_of_channel = cells_of_command(command);
    if (cell_of_channel.isEmpty() || cells_by_channel.size() != 4)
        return false;
    for (int k = 0; k < 4; ++k) {
        const Grid_cell &cell = cells_by_channel.at(k);
        // The grid test must come first, because a column beyond the grid yields another cell's
        // number: row 0, column 4 would give 5, which is row 1, column 0.
        if (!cell.inside_grid() || 4 * cell.row + cell.column + 1 != cell_of_channel.at(k))
            return false;
    }
    return true;
}

bool moved_by_one_offset(const QList<Grid_cell> &before, const QList<Grid_cell> &after)
{
    bool moved = false;
    int row_offset = 0;
    int column_offset = 0;
    for (const Grid_cell &cell : after) {
        const auto same_name = [&cell](const Grid_cell &old) { return old.name == cell.name; };
        const auto old = std::find_if(before.begin(), before.end(), same_name);
        if (old == before.end())
            return false;
        const int rows = cell.row - old->row;
        const int columns = cell.column - old->column;
        if (rows == 0 && columns == 0)
            continue;
        // The first moved cell sets the offset for the rest. Moves from (0,0) to (1,1) and from
        // (0,1) to (1,2) agree on +1,+1; had the second gone to (1,3), the answer would be false.
        // Cells that stayed are passed over, so a layout without a move gives true.
        if (moved && (rows != row_offset || columns != column_offset))
            return false;
        moved = true;
        row_offset = rows;
        column_offset = columns;
    }
    return true;
}

int count_neighbours(const Grid_cell &cell, const QList<Grid_cell> &occupied)
{
    const int places[4][2] = {{cell.row - 1, cell.column},
                              {cell.row + 1, cell.column},
                              {cell.row, cell.column - 1},
                              {cell.row, cell.column + 1}};
    int count = 0;
    for (const auto &place : places) {
        for (const Grid_cell &other : occupied) {
            if (other.row == place[0] && other.column == place[1]) {
                ++count;
                // A place counts once even if several listed cells lie on it, which keeps the
                // result between 0 and 4.
                break;
            }
        }
    }
    return count;
}

} // namespace topology
