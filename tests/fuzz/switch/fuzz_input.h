#pragma once

#include <QByteArray>
#include <QList>

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstdint>
#include <iterator>

// Building the texts of a fuzz input: raw bytes, or lines made of the keys
// the code looks up and the values it reads from them.

// The keys the window code looks up in what the switch sends.
inline const QList<QByteArray> &protocol_keys()
{
    static const QList<QByteArray> keys = {
        "Current Hotkey Trigger: ", "Current KM Control: ", "Current USB Control ",
        "Current USB Control: ", "Current parking location: X=", "Y=", "KM Port Limit: ",
        "KM Cursor Rolling: ", "KM tracking mode: ", "C1\t", "C2\t", "C3\t", "C4\t",
        "Channels resolution:", "Buzzer: ", "//RL", "//FF", "01B", "02B", "03B", "04B", "**M",
        "**C", "**CE", "**U", "**A ", "**A", "//A", "Saving horizontal dimension as", ""};
    return keys;
}

// The keys of a settings file, and the commands its values hold.
inline const QList<QByteArray> &file_keys()
{
    static const QList<QByteArray> keys = {
        "KM Control: ", "USB Control: ", "Limit Ports: ", "Cursor Rolling: ", "Mouse Parking: ",
        "Resolution channel 1: ", "Resolution channel 2: ", "Resolution channel 3: ",
        "Resolution channel 4: ", "Custom mouse movement setting 1: ",
        "Custom mouse movement setting 2: ", "Custom mouse movement setting 3: ",
        "Custom mouse movement setting 4: ", "Data from mouse movement label 1: ",
        "Data from mouse movement label 2: ", "Data from mouse movement label 3: ",
        "Data from mouse movement label 4: ", "Grid settings: ", "Coordinates channel 1: ",
        "Coordinates channel 2: ", "Coordinates channel 3: ", "Coordinates channel 4: ",
        "Buzzer: ", "Mouse Mode: ", "Audio settings: ", "Audio chacked state: ", "//c", "//u",
        "//D", "//MP ", "//CE 1 ", "//CE 2 ", "//CE 3 ", "//CE 4 ", "//MM C", "//o1", "//B1",
        "//km", "//FF01B"};
    return keys;
}

inline QByteArray consume_text(FuzzedDataProvider &input, size_t max_length)
{
    return QByteArray::fromStdString(input.ConsumeRandomLengthString(max_length));
}

inline QByteArray remaining_text(FuzzedDataProvider &input)
{
    return QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
}

inline QByteArray consume_key(FuzzedDataProvider &input, const QList<QByteArray> &keys)
{
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return consume_text(input, 24);
    return keys.at(input.ConsumeIntegralInRange<qsizetype>(0, keys.size() - 1));
}

// A number as the switch or a file could write it, the int limits and the
// numbers just past them among them.
inline QByteArray consume_number(FuzzedDataProvider &input)
{
    static const int64_t edges[] = {0,           1,           -1,          2,          4,
                                    9,           16,          17,          100,        500,
                                    501,         INT_MAX,     INT_MIN,     INT64_C(2147483648),
                                    INT64_C(-2147483649),     INT64_MAX,   INT64_MIN};
    const int64_t n = input.ConsumeBool()
        ? edges[input.ConsumeIntegralInRange<size_t>(0, std::size(edges) - 1)]
        : input.ConsumeIntegral<int64_t>();
    QByteArray text = QByteArray::number(qlonglong(n));
    if (input.ConsumeIntegralInRange(0, 3) == 0)
        text.prepend(input.ConsumeBool() ? " " : "0");
    return text;
}

inline QByteArray consume_value(FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return consume_number(input);
    case 1:
        return consume_number(input) + ' ' + consume_number(input);
    default:
        return consume_text(input, 40);
    }
}

// Lines of keys and values with LF, CR LF or no line end.
inline QByteArray consume_lines(FuzzedDataProvider &input, const QList<QByteArray> &keys,
                                int max_lines)
{
    QByteArray text;
    const int lines = input.ConsumeIntegralInRange(1, max_lines);
    for (int i = 0; i < lines && input.remaining_bytes() > 0; ++i) {
        text += consume_key(input, keys);
        text += consume_value(input);
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            break;
        case 1:
            text += "\r\n";
            break;
        default:
            text += '\n';
            break;
        }
    }
    return text;
}

// Raw bytes or lines, as the input chooses.
inline QByteArray consume_reply(FuzzedDataProvider &input, const QList<QByteArray> &keys,
                                size_t max_length)
{
    if (input.ConsumeBool())
        return consume_text(input, max_length);
    return consume_lines(input, keys, 16);
}
