#pragma once

#include "layout/grid_cell.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The switch's display topology as text: for each display "FF0", its channel
// digit, "B" and the two-digit number of its grid cell ("01" to "16", row by
// row). The command is "//" and the pieces of channels 1 to 4.
namespace topology {

QString cell_to_position(const Grid_cell &cell);

// Row and column of a cell number. Throws std::invalid_argument for a text
// without digits (the empty text among them).
Grid_cell position_to_cell(const QByteArray &position);

QString cell_topology_code(QChar channel_digit, const QString &position);

// The two characters after key in the layout reply (its first occurrence,
// up to the line end). Throws std::out_of_range when fewer follow.
QByteArray position_after_key(const QByteArray &key, const QByteArray &layout_reply);

// True when the cells are the four channels "Channel 1" to "Channel 4",
// each exactly once and each on its own cell of the grid: the only layout
// the switch can be given.
bool holds_each_channel_once(const QList<Grid_cell> &cells);

// True when a topology command holds four pieces, one for each of the
// channels 1 to 4, each on its own cell of the grid ("01" to "16").
bool command_places_each_channel_once(const QByteArray &command);

// True when the command places each channel once, on the cell at which
// cells_by_channel (channels 1 to 4 in this order) has it.
bool command_places_cells(const QByteArray &command, const QList<Grid_cell> &cells_by_channel);

// True when the cells after a move are the cells before it, those that moved
// all moved by one offset: a group dropped keeps its shape.
bool moved_by_one_offset(const QList<Grid_cell> &before, const QList<Grid_cell> &after);

// Places (r-1,c), (r+1,c), (r,c-1), (r,c+1) among the occupied ones.
int count_neighbours(const Grid_cell &cell, const QList<Grid_cell> &occupied);

} // namespace topology
