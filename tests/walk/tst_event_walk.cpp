// A walk of random event orders: a real main window against the switch
// simulator, driven through seeded sequences of the switch's notices, the
// user's steps and answers late, cut or missing; after each sequence what
// the window shows is compared with what the switch holds.
//
//   tst_event_walk [--seed S] [--sequences N | --minutes M] [--only I]
//                  [--model Nelo|Vasq|Quor] [--link serial|udp] [--steps N]
//                  [--strict] [--verbose] [Qt Test options]
//
// Sequence I of seed S is made from its own generator and starts from a new
// window and a new switch, so "--seed S --only I" runs it again alone.

#include "tests/walk/walk_check.h"
#include "tests/walk/walk_runner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMap>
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

void Tst_event_walk::walk()
{
    QElapsedTimer clock;
    clock.start();
    int run = 0;
    int failed = 0;
    int skipped = 0;
    QMap<QString, int> by_kind;
    QMap<QString, int> allowed;
    QMap<QString, int> noted;
    QStringList failures;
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
        ++by_kind[QString::fromLatin1(plan.model) + (plan.link == walk::Link::udp ? QStringLiteral(" UDP") : QStringLiteral(" serial"))];
        for (const QString &id : outcome.allowed)
            ++allowed[id];
        for (const QString &id : outcome.noted)
            ++noted[id];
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
    };
    if (options.only >= 0) {
        one(options.only);
    } else if (options.minutes > 0) {
        for (int index = 0; clock.elapsed() < qint64(options.minutes * 60000); ++index)
            one(index);
    } else {
        for (int index = 0; index < options.sequences; ++index)
            one(index);
    }
    QStringList kinds;
    for (auto it = by_kind.begin(); it != by_kind.end(); ++it)
        kinds.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    QStringList allowed_list;
    for (auto it = allowed.begin(); it != allowed.end(); ++it)
        allowed_list.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
    QStringList noted_list;
    for (auto it = noted.begin(); it != noted.end(); ++it)
        noted_list.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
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
    QApplication app(argc, argv);
    Tst_event_walk test;
    int rest_count = int(rest.size());
    return QTest::qExec(&test, rest_count, rest.data());
}

#include "tst_event_walk.moc"
