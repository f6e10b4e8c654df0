#pragma once

#include <QString>
#include <QTest>

// How much later than its interval a precise timer may be seen to act: the
// largest overshoot seen under heavy load was some 80 ms.
inline constexpr qint64 delay_slack_ms = 150;

inline QString delay_report(const char *what, qint64 measured_ms, qint64 timer_ms)
{
    return QStringLiteral("%1 after %2 ms (%3 to %4)")
        .arg(QLatin1String(what))
        .arg(measured_ms)
        .arg(timer_ms)
        .arg(timer_ms + delay_slack_ms);
}

// A delay measured from a moment at or before the product armed its timer to
// one at or after the timer fired, so that scheduling can only lengthen it:
// never shorter than the timer, and at most delay_slack_ms longer. Printed
// also when it passes.
#define QVERIFY_DELAY(what, measured_ms, timer_ms)                                               \
    do {                                                                                         \
        const qint64 delay_measured_ = (measured_ms);                                            \
        const qint64 delay_timer_ = (timer_ms);                                                  \
        const QString delay_text_ = delay_report((what), delay_measured_, delay_timer_);         \
        qInfo("%s", qPrintable(delay_text_));                                                    \
        QVERIFY2(delay_measured_ >= delay_timer_ && delay_measured_ <= delay_timer_ + delay_slack_ms, \
                 qPrintable(delay_text_));                                                       \
    } while (false)
