// Appending to the terminal must cost time in proportion to the chunk, not to
// the terminal: 20,000 chunks should take about twice as long as 10,000.
// Prints its times; not a timed test.

#include "tests/support/probe_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextEdit>

#include <cstdio>

namespace {

double append_chunks(int count)
{
    Probe_window window;
    const QByteArray chunk = QByteArray(99, 'x') + '\n';
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        window.take_serial_chunk(chunk);
    const double seconds = timer.nsecsElapsed() / 1e9;
    auto *terminal = window.findChild<QTextEdit *>(QStringLiteral("textEdit_Main_Terminal"));
    if (terminal->document()->blockCount() != count + 1)
        std::printf("terminal holds %d lines, expected %d\n", terminal->document()->blockCount(),
                    count + 1);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const double ten = append_chunks(10000);
    const double twenty = append_chunks(20000);
    std::printf("10,000 chunks of 100 bytes: %.3f s\n", ten);
    std::printf("20,000 chunks of 100 bytes: %.3f s (%.2f times the first)\n", twenty, twenty / ten);
    return 0;
}
