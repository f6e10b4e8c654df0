#pragma once

#include <QByteArray>
#include <QString>

// Building the command texts sent to the switch. A command begins with "//";
// the writer ends it with a carriage return.
namespace command_text {

// prefix followed by the decimal digits of n.
QString append_number(const QString &prefix, int n);

// Told the text of a conversion that failed (out of memory); the conversion
// then gives back nothing to write.
using Failure_report = void (*)(const QByteArray &text);

// Every byte as two lower-case hex digits; "" after "Hex converting error".
QByteArray string_to_hex(const QByteArray &text, Failure_report report = nullptr);

// Appends the carriage return to the command and returns the bytes to write;
// empty after "Bytes converting error" (or the hex step's failure).
QByteArray command_to_bytes(QByteArray &command, Failure_report report = nullptr);
QByteArray qstring_command_to_bytes(QString &command, Failure_report report = nullptr);

// The custom mouse movement Submit: "//MM C" + marker + " " + X + " " + Y +
// " " + NAME + " ", at most 99 bytes cut at a character boundary (the end,
// closing blank first, is lost).
QByteArray custom_movement_submit_command(const QByteArray &marker, const QByteArray &x,
                                          const QByteArray &y, const QByteArray &name);

// The settings-file form of custom setting n: "//MM C" + n + " " + X + " " + Y
// + " " + NAME cut to 49 bytes at a character boundary, runs of blanks folded
// to one.
QByteArray custom_movement_file_command(int n, const QByteArray &x, const QByteArray &y,
                                        const QByteArray &name);

} // namespace command_text
