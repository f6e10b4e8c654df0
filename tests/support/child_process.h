#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <map>

// Scenarios that end the process (the fatal exits) run in a child: the test
// binary starts itself with "--child <scenario>".
struct Child_result
{
    int exit_code = -1;
    bool crashed = false;
    QByteArray output; // standard output
};

// Starts this test binary with the scenario and waits for it.
Child_result run_child(const QString &scenario, const QProcessEnvironment &environment,
                       int timeout_ms = 30000);

// The environment of this process with the given variables replaced.
QProcessEnvironment child_environment(const std::map<QString, QString> &variables);

// In the child: every message box that opens is printed to standard output
// as "MESSAGE <title>|<text>" before it is answered.
void print_messages_of(class Modal_driver &driver);

// main() of a suite that has child scenarios: runs the scenario named after
// "--child", else the Qt Test object. "--all-but f,g [options]" runs every
// test function of the object except f and g.
int child_or_test_main(int argc, char **argv, QObject &test,
                       const std::map<QString, std::function<int()>> &scenarios);
