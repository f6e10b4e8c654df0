#include "switch/command_text.h"

#include <exception>

namespace command_text {

namespace {

// What formatting into a fixed buffer of that many bytes keeps.
// What a C buffer of buffer_size bytes keeps of the text, but never cut
// through a UTF-8 character: its lead and continuation bytes go together.
QByteArray fit_buffer_at_character(const QByteArray &text, int buffer_size)
{
    qsizetype end = buffer_size - 1;
    if (text.size() <= end)
        return text;
    while (end > 0 && (static_cast<unsigned char>(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

// The text after a snprintf "%s": up to its first NUL.
QByteArray c_string(const QByteArray &text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

void tell(Failure_report report, const QByteArray &text)
{
    if (report)
        report(text);
}

} // namespace

QString append_number(const QString &prefix, int n)
{
    return prefix + QString::number(n);
}

QByteArray string_to_hex(const QByteArray &text, Failure_report report)
{
    try {
        return text.toHex();
    } catch (const std::exception &) {
        tell(report, "Hex converting error");
        return {};
    }
}

QByteArray command_to_bytes(QByteArray &command, Failure_report report)
{
    try {
        command.append('\r');
        return QByteArray::fromHex(QString::fromLatin1(string_to_hex(command, report)).toLatin1());
    } catch (const std::exception &) {
        tell(report, "Bytes converting error");
        return {};
    }
}

QByteArray qstring_command_to_bytes(QString &command, Failure_report report)
{
    try {
        command.append(QChar(0x0D));
        return QByteArray::fromHex(string_to_hex(command.toUtf8(), report));
    } catch (const std::exception &) {
        tell(report, "Bytes converting error");
        return {};
    }
}

QByteArray custom_movement_submit_command(const QByteArray &marker, const QByteArray &x,
                                          const QByteArray &y, const QByteArray &name)
{
    const QByteArray command = "//MM C" + c_string(marker) + ' ' + c_string(x) + ' ' + c_string(y)
        + ' ' + c_string(name) + ' ';
    return fit_buffer_at_character(command, 100);
}

QByteArray custom_movement_file_command(int n, const QByteArray &x, const QByteArray &y,
                                        const QByteArray &name)
{
    const QByteArray full = "//MM C" + QByteArray::number(n) + ' ' + c_string(x) + ' ' + c_string(y)
        + ' ' + c_string(name);
    const QByteArray command = fit_buffer_at_character(full, 50);
    QByteArray folded;
    folded.reserve(command.size());
    for (const char c : command) {
        if (c == ' ' && folded.endsWith(' '))
            continue;
        folded.append(c);
    }
    return folded;
}

} // namespace command_text
