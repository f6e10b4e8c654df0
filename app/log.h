#pragma once

#include <QByteArray>

// One process-wide log file. Every line is flushed at once, so a fatal exit
// loses nothing but the stop line.

// Truncates the log file and writes the start line; 1 when the file is open, else -1.
int start_log();

// The message, three blanks and the local time "yyyy-MM-dd hh:mm:ss".
void write_log(const QByteArray &message);

// The stop line, then the file is closed.
void stop_log();

// Closes the file without a stop line (the fatal exits).
void abandon_log();
