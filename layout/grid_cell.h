/*
 * Ties a channel's name and colour to its place on the grid.
 */
#pragma once

#include <QBrush>
#include <QString>

// One cell of the 4x4 layout grid.
struct Grid_cell
{
    int row = 0;
    int column = 0;
    QString name;
    QBrush brush;

    Grid_cell() = default;
    Grid_cell(int row_, int column_) : row(row_), column(column_) {}
    Grid_cell(int row_, int column_, const QString &name_, const QBrush &brush_)
        : row(row_), column(column_), name(name_), brush(brush_)
    {
    }

    // Indexes run from 0 to 3: (3, 3) passes, while (-1, -1), the mark of a bad cell number,
    // fails.
    bool inside_grid() const { return row >= 0 && row < 4 && column >= 0 && column < 4; }
};
