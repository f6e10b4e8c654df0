#pragma once

// Settings files as the walk writes and reads them: the lines a window
// holding a state writes, which page settings each line fills, and which
// values the switch takes.

#include "tests/support/switch_simulator.h"
#include "tests/walk/walk_check.h"

#include <QByteArray>
#include <QList>

#include <array>

namespace walk {

// The topology command for the cells (1 to 16) of channels 1 to 4.
QByteArray topology_of(const std::array<int, 4> &cells);

// A settings file as a window holding that state writes it, line by line.
QList<QByteArray> file_lines(const Switch_simulator::State &state, bool quor);

// The settings a file line fills on the page, by its key.
Fields fields_of_line(const QByteArray &line);

// The value after the first occurrence of key, up to the line feed, as the
// settings file reads it; empty when the key is absent.
QByteArray file_value(const QByteArray &key, const QByteArray &content);

// Digits only, low to high.
// A "Coordinates channel n: " line as the window reads it; false when a part
// is no number.
bool read_coordinates(const QByteArray &content, const QByteArray &key, int *row, int *column);
bool number_in(const QByteArray &text, int low, int high);

// A grid value with four well-formed pieces, no channel and no cell twice;
// cells, when given, gets the cell of each channel.
bool whole_layout(const QByteArray &value, std::array<int, 4> *cells = nullptr);

// Whether the switch takes the value of the line with that key as the command it is.
bool switch_takes(const QByteArray &line_key, const QByteArray &value);

} // namespace walk
