/*
 * Writes the log through a single stream shared by the whole process. start_log opens the file,
 * and stop_log or abandon_log closes it; another start_log empties it and begins again.
 */
#include "app/log.h"

#include "app/platform.h"

#include <QDateTime>

#include <fstream>

namespace {

std::ofstream &log_stream()
{
    static std::ofstream stream;
    return stream;
}

} // namespace

int start_log()
{
    std::ofstream &stream = log_stream();
    // open() fails on a stream that already has a file, so the old one is closed first.
    if (stream.is_open())
        stream.close();
    stream.open(platform::log_file_path().toLocal8Bit().toStdString(),
                std::ios::out | std::ios::trunc);
    if (stream.is_open())
        stream.clear();
    else
        stream.setstate(std::ios::failbit);
    stream << "Start........." << '\n';
    stream.flush();
    return stream.is_open() ? 1 : -1;
}

void write_log(const QByteArray &message)
{
    std::ofstream &stream = log_stream();
    const QByteArray stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
    // The explicit size keeps NUL bytes that << would stop at.
    stream.write(message.constData(), message.size());
    stream << "   ";
    stream.write(stamp.constData(), stamp.size());
    stream << '\n';
    stream.flush();
}

void stop_log()
{
    std::ofstream &stream = log_stream();
    stream << "Stop........." << '\n';
    stream.flush();
    stream.close();
}

void abandon_log()
{
    std::ofstream &stream = log_stream();
    stream.flush();
    // close() without an open file would set failbit.
    if (stream.is_open())
        stream.close();
}
