#pragma once

#include "tests/walk/walk_plan.h"

#include <QString>
#include <QStringList>

namespace walk {

struct Options
{
    quint64 seed = 1;
    int sequences = 20;
    double minutes = 0; // > 0: run until the time is up
    int only = -1;      // run this sequence of the seed alone
    Fixed fixed;
    bool verbose = false;
    // Candidate faults fail the sequence as well instead of being noted.
    bool strict = false;
    // How this run is started again, for the reports.
    QString program;
    // Sequences index % workers == worker of the seed run in that worker process.
    int workers = 1;
    int worker = -1; // -1: not a worker (the parent, or a run without workers)
    QString udp_address = QStringLiteral("127.31.1.1");
    // steady_ms() when the run began, for the reports.
    qint64 began_ms = 0;
};

struct Outcome
{
    bool passed = true;
    bool skipped = false;   // the rig could not run it
    bool udp_refused = false; // no UDP switch here: run on the serial link
    QString report;         // on failure: everything needed to see and replay it
    QStringList allowed;    // the rules that let a difference pass
    QStringList noted;      // candidate faults let pass
    QStringList findings;   // one line per difference found
    qint64 duration_ms = 0;
};

Outcome run_sequence(const Plan &plan, const Options &options);

// The command line that runs sequence index of seed alone.
QString rerun_command(const Options &options, const Plan &plan);

} // namespace walk
