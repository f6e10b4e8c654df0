// A walk of random event orders: a real main window against the switch
// simulator, driven through seeded sequences of the switch's notices, the
// user's steps and answers late, cut or missing; after each sequence what
// the window shows is compared with what the switch holds.
//
//   tst_event_walk [--seed S] [--sequences N | --minutes M] [--only I]
//                  [--model Nelo|Vasq|Quor] [--link serial|udp] [--steps N]
//                  [--workers K] [--strict] [--verbose] [Qt Test options]
//
// Sequence I of seed S is made from its own generator and starts from a new
// window and a new switch, so "--seed S --only I" runs it again alone (with
// the same --model, --link and --steps, which change what is drawn). With
// --workers the sequences are shared out to K processes of this program side
// by side (each with a loopback address of its own for the UDP switch).
//
// A sequence: a random switch state and manner (line ends, the USB key's
// colon, one datagram per answer), the window built and filled (checked
// once), then 2 to 8 steps at random moments (walk_plan.h), each with the
// notices that follow it; boxes are held open at random and pressed with a
// real click, and the switch speaks while they are open.
//
// Quiet: no box open and none closed in the last 150 ms, no timer a step armed
// still to fire (a load's second part at 2000 ms, the refresh 800 ms after a
// custom Submit), nothing the simulator has still to send, nothing the window
// has still to write, and nothing sent or received for 1100 ms (past the
// 1000 ms parse and layout re-read a text can arm).
//
// Then: each setting as the page shows it against the switch (walk_check.h),
// nothing left unread on the serial port or the UDP socket, the commands the
// switch got against those the steps and the notices cause, and the boxes
// against those the steps show. A difference is let pass only under a rule of
// the table in walk_check.cpp, granted by an event of the sequence and ended
// by the next complete read after it; candidate faults in the same table are
// let pass and named unless --strict. A failure prints the sequence, what
// happened with its times and the command that runs it again.

#include "tests/support/modal_driver.h"
#include "tests/walk/walk_check.h"
#include "tests/walk/walk_runner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

walk::Options options;

bool parse_options(int &argc, char **argv, std::vector<char *> &rest)
{
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const auto value = [&](QByteArray *out) {
            if (i + 1 >= argc)
                return false;
            *out = argv[++i];
            return true;
        };
        QByteArray v;
        if (arg == "--seed" && value(&v)) {
            options.seed = v.toULongLong();
        } else if (arg == "--sequences" && value(&v)) {
            options.sequences = v.toInt();
        } else if (arg == "--minutes" && value(&v)) {
            options.minutes = v.toDouble();
        } else if (arg == "--only" && value(&v)) {
            options.only = v.toInt();
        } else if (arg == "--model" && value(&v)) {
            if (v != "Nelo" && v != "Vasq" && v != "Quor")
                return false;
            options.fixed.model = v;
        } else if (arg == "--link" && value(&v)) {
            if (v != "serial" && v != "udp")
                return false;
            options.fixed.link = int(v == "udp" ? walk::Link::udp : walk::Link::serial);
        } else if (arg == "--steps" && value(&v)) {
            options.fixed.max_steps = std::max(2, v.toInt());
        } else if (arg == "--workers" && value(&v)) {
            options.workers = std::max(1, v.toInt());
        } else if (arg == "--worker" && value(&v)) {
            options.worker = v.toInt();
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg.startsWith("--")) {
            std::fprintf(stderr, "tst_event_walk: unknown option %s\n", argv[i]);
            return false;
        } else {
            rest.push_back(argv[i]);
        }
    }
    return true;
}

} // namespace

class Tst_event_walk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void walk();
};

void Tst_event_walk::initTestCase()
{
    // Widget file dialogs, which the walk answers; a native one would block.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

namespace {

// The same walk in worker processes side by side, each taking every
// workers-th sequence: the product's timers, not the processor, set the pace.
bool run_workers(QStringList *failures)
{
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Each worker writes to a file of its own: a pipe read only at the end
    // would fill up and stop the worker's GUI thread inside a sequence.
    QTemporaryDir outputs;
    QList<QProcess *> processes;
    for (int w = 0; w < options.workers; ++w) {
        auto *process = new QProcess;
        process->setStandardOutputFile(outputs.filePath(QString::number(w)));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each window truncates its log when it is built: one log per worker.
        environment.insert(QStringLiteral("BRISALON_LOG_FILE"),
                           environment.value(QStringLiteral("BRISALON_LOG_FILE"), QStringLiteral("walk.log"))
                               + QStringLiteral(".%1").arg(w));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(),
                       arguments + QStringList{QStringLiteral("--worker"), QString::number(w)});
        processes.append(process);
    }
    bool passed = true;
    for (int w = 0; w < processes.size(); ++w) {
        QProcess *process = processes.at(w);
        process->waitForFinished(-1);
        QFile file(outputs.filePath(QString::number(w)));
        const QByteArray output = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        std::printf("--- worker %d of %d\n%s", w, options.workers, output.constData());
        if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
            passed = false;
            failures->append(QStringLiteral("worker %1 failed (exit code %2)").arg(w).arg(process->exitCode()));
        }
        delete process;
    }
    std::fflush(stdout);
    return passed;
}

} // namespace

void Tst_event_walk::walk()
{
    if (options.workers > 1 && options.worker < 0 && options.only < 0) {
        QStringList failures;
        QVERIFY2(run_workers(&failures), qPrintable(failures.join(u'\n')));
        return;
    }
    const int first = options.worker < 0 ? 0 : options.worker;
    const int stride = options.worker < 0 ? 1 : options.workers;
    QElapsedTimer clock;
    clock.start();
    options.began_ms = steady_ms();
    int run = 0;
    int failed = 0;
    int skipped = 0;
    int udp_refused = 0;
    QMap<QString, int> by_kind;
    QMap<QString, int> allowed;
    QMap<QString, QList<int>> noted; // candidate, the sequences it let pass
    QStringList failures;
    bool stopped = false;
    const auto one = [&](int index) {
        const walk::Plan plan = walk::make_plan(options.seed, index, options.fixed);
        if (options.verbose)
            std::printf("--- sequence %d of seed %llu\n%s", index, static_cast<unsigned long long>(options.seed),
                        qPrintable(walk::describe(plan)));
        const walk::Outcome outcome = walk::run_sequence(plan, options);
        if (outcome.skipped) {
            ++skipped;
            return;
        }
        ++run;
        if (outcome.udp_refused)
            ++udp_refused;
        const bool udp = plan.link == walk::Link::udp && !outcome.udp_refused;
        ++by_kind[QString::fromLatin1(plan.model) + (udp ? QStringLiteral(" UDP") : QStringLiteral(" serial"))];
        for (const QString &id : outcome.allowed)
            ++allowed[id];
        for (const QString &id : outcome.noted)
            noted[id].append(index);
        if (options.verbose)
            std::printf("    %s in %lld ms%s%s\n", outcome.passed ? "passed" : "FAILED",
                        static_cast<long long>(outcome.duration_ms),
                        outcome.allowed.isEmpty() ? "" : qPrintable(QStringLiteral(", allowed: ") + outcome.allowed.join(u' ')),
                        outcome.noted.isEmpty() ? "" : qPrintable(QStringLiteral(", noted: ") + outcome.noted.join(u' ')));
        if (!outcome.passed) {
            ++failed;
            std::printf("%s", qPrintable(outcome.report));
            failures.append(QStringLiteral("sequence %1: %2 -- rerun: %3")
                                .arg(index)
                                .arg(outcome.findings.join(QStringLiteral("; ")), walk::rerun_command(options, plan)));
        }
        std::fflush(stdout);
        // A box the driver could not answer fails the test and leaves it to
        // close every dialog after: nothing after this sequence would mean anything.
        if (QTest::currentTestFailed()) {
            std::printf("walk: the box driver failed during sequence %d; the walk stops here\n", index);
            stopped = true;
        }
    };
    if (options.only >= 0) {
        one(options.only);
    } else if (options.minutes > 0) {
        for (int index = first; !stopped && clock.elapsed() < qint64(options.minutes * 60000); index += stride)
            one(index);
    } else {
        for (int index = first; !stopped && index < options.sequences; index += stride)
            one(index);
    }
    QStringList kinds;
    for (auto it = by_kind.begin(); it != by_kind.end(); ++it)
        kinds.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    QStringList allowed_list;
    for (auto it = allowed.begin(); it != allowed.end(); ++it)
        allowed_list.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
    QStringList noted_list;
    for (auto it = noted.begin(); it != noted.end(); ++it) {
        QStringList indexes;
        for (int index : it.value())
            indexes.append(QString::number(index));
        noted_list.append(QStringLiteral("%1 in sequence(s) %2").arg(it.key(), indexes.join(u' ')));
    }
    if (udp_refused)
        std::printf("walk: %d sequences drawn for the UDP link ran on the serial link: no UDP switch on port 23 here\n",
                    udp_refused);
    std::printf("walk: seed %llu: %d sequences (%s), %d skipped, %d failed, in %.1f s\n"
                "walk: allowed differences: %s\nwalk: candidate faults let pass: %s\n",
                static_cast<unsigned long long>(options.seed), run, qPrintable(kinds.join(QStringLiteral(", "))),
                skipped, failed, clock.elapsed() / 1000.0, qPrintable(allowed_list.join(QStringLiteral(", "))),
                qPrintable(noted_list.isEmpty() ? QStringLiteral("none") : noted_list.join(QStringLiteral(", "))));
    std::fflush(stdout);
    QVERIFY2(failed == 0, qPrintable(failures.join(u'\n')));
}

int main(int argc, char **argv)
{
    std::vector<char *> rest;
    if (!parse_options(argc, argv, rest))
        return 2;
    options.program = QString::fromLocal8Bit(argv[0]);
    // A long walk is one test function; CTest's timeout guards the shards.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    // An address of its own for each seed and worker: where no network
    // namespace keeps the shards apart, they still do not share port 23.
    options.udp_address = QStringLiteral("127.31.%1.%2").arg(options.seed % 250 + 1).arg(std::max(0, options.worker) + 1);
    QApplication app(argc, argv);
    Tst_event_walk test;
    int rest_count = int(rest.size());
    return QTest::qExec(&test, rest_count, rest.data());
}

#include "tst_event_walk.moc"
