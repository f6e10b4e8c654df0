// How much CPU the blocking exchanges burn while they wait: they sleep in the
// socket, so a discovery that nobody answers, or a settings read that the
// module ignores, should cost almost nothing but wall time.

#include "app/log.h"
#include "network/ketra_client.h"
#include "network/ketra_searcher.h"
#include "tests/network/ketra_fixture.h"
#include "tests/support/modal_driver.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>
#include <functional>

using namespace ketra_fixture;

namespace {

double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The process's CPU time over the wall time of the call, printed. The call
// must block at least min_wall_seconds, or it did not wait at all.
double cpu_share(const char *what, double min_wall_seconds, const std::function<void()> &call)
{
    QElapsedTimer wall;
    const double cpu_before = process_cpu_seconds();
    wall.start();
    call();
    const double wall_seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu_seconds = process_cpu_seconds() - cpu_before;
    const double share = cpu_seconds / wall_seconds;
    qInfo("%s: wall %.3f s, CPU %.4f s, CPU/wall %.4f", what, wall_seconds, cpu_seconds, share);
    if (wall_seconds < min_wall_seconds)
        qWarning("%s returned after %.3f s: nothing was measured", what, wall_seconds);
    return wall_seconds < min_wall_seconds ? 1.0 : share;
}

} // namespace

class Bench_ketra_blocking_cpu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { start_log(); }

    void discovery_nobody_answers()
    {
        // A silent module: the port stays held, nothing answers.
        Module module = module_at(2);
        module.script.silent = true;
        auto simulator = start_simulator({module});
        QVERIFY(simulator);

        Ketra_searcher searcher;
        int result = 0;
        const double share =
            cpu_share("discovery, nobody answers", 1.5, [&] { result = searcher.search_Ketra(); });
        QCOMPARE(result, -1);
        QVERIFY2(share < 0.1, "the collection second spins");
    }

    void settings_read_never_answered()
    {
        Module module = module_at(2);
        module.script.ignored_settings_reads = -1;
        auto simulator = start_simulator({module});
        QVERIFY(simulator);
        Modal_driver driver;

        Ketra_client client(module.address, QStringLiteral("admin"), QStringLiteral("secret"));
        client.set_settings_attempts(2);
        QString name;
        // get_name runs the read on a fresh client and shows no box.
        const double share = cpu_share("settings read, 2 attempts unanswered", 4.0,
                                       [&] { name = client.get_name(); });
        QCOMPARE(name, QStringLiteral("Desk"));
        QVERIFY2(share < 0.1, "the settings read spins");
    }
};

QTEST_MAIN(Bench_ketra_blocking_cpu)
#include "bench_ketra_blocking_cpu.moc"
