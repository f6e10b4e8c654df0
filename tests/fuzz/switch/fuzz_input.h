#pragma once

#include <QByteArray>
#include <QList>

#include <fuzzer/FuzzedDataProvider.h>

// The keys the window code looks up in what the switch sends; a fuzz input
// picks one of them or makes up its own.
inline const QList<QByteArray> &protocol_keys()
{
    static const QList<QByteArray> keys = {
        "Current Hotkey Trigger: ", "Current KM Control: ", "Current USB Control ",
        "Current USB Control: ", "Current parking location: X=", "Y=", "KM Port Limit: ",
        "KM Cursor Rolling: ", "KM tracking mode: ", "C1\t", "C2\t", "C3\t", "C4\t",
        "Channels resolution:", "Buzzer: ", "//FF", "01B", "02B", "03B", "04B", "**M", "**C",
        "**CE", "**U", "**A ", "**A", "//A", "Saving horizontal dimension as", "//c", "//u",
        "//D", "//MP ", "//CE 1 ", "//CE 4 ", ""};
    return keys;
}

inline QByteArray consume_key(FuzzedDataProvider &input)
{
    if (input.ConsumeBool())
        return QByteArray::fromStdString(input.ConsumeRandomLengthString(24));
    return protocol_keys().at(input.ConsumeIntegralInRange<int>(0, protocol_keys().size() - 1));
}

inline QByteArray consume_text(FuzzedDataProvider &input, size_t max_length)
{
    return QByteArray::fromStdString(input.ConsumeRandomLengthString(max_length));
}

inline QByteArray remaining_text(FuzzedDataProvider &input)
{
    return QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
}
