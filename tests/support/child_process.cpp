/*
 * Lets a test binary start itself again as a child process and inspect how that child ended. The
 * parent side builds an environment, starts its own executable with a scenario name and collects
 * exit status and standard output. On the child side, main lands in the same entry function, which
 * sees the flag and runs the named scenario in place of the Qt Test object. The same entry point
 * can also run a suite minus some named functions.
 */
#include "tests/support/child_process.h"

#include "tests/support/modal_driver.h"

#include <QApplication>
#include <QMetaMethod>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <vector>

// Blocks until the child ends. Standard error is forwarded to the parent's own, so output holds
// standard output alone.
Child_result run_child(const QString &scenario, const QProcessEnvironment &environment,
                       int timeout_ms)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scenario});
    Child_result result;
    // Also false when the child could not be started. The result then keeps its defaults,
    // exit_code -1 and crashed false, and drops output printed before the kill.
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exit_code = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

QProcessEnvironment child_environment(const std::map<QString, QString> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}

void print_messages_of(Modal_driver &driver)
{
    driver.message_observer = [](const Modal_driver::Message &message) {
        std::printf("MESSAGE %s|%s\n", qPrintable(message.title), qPrintable(message.text));
        std::fflush(stdout);
    };
}

namespace {

// The test functions of the object as Qt Test finds them, less the excluded.
QByteArrayList test_functions_but(const QObject &test, const QByteArrayList &excluded)
{
    static const QByteArrayList special{"initTestCase", "initTestCase_data", "cleanupTestCase",
                                        "init", "cleanup"};
    QByteArrayList names;
    const QMetaObject *meta = test.metaObject();
    // Starting at methodOffset() leaves out slots inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QByteArray name = method.name();
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0 || name.endsWith("_data") || special.contains(name)
            || excluded.contains(name))
            continue;
        names.append(name);
    }
    return names;
}

} // namespace

int child_or_test_main(int argc, char **argv, QObject &test,
                       const std::map<QString, std::function<int()>> &scenarios)
{
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        const auto scenario = scenarios.find(QString::fromLocal8Bit(argv[2]));
        if (scenario == scenarios.end())
            return 99;
        return scenario->second();
    }
    if (argc >= 3 && QByteArray(argv[1]) == "--all-but") {
        // The other part of a suite that CTest runs in two: every function
        // not named, including any added since the split was written down.
        QByteArrayList names = test_functions_but(test, QByteArray(argv[2]).split(','));
        if (names.isEmpty()) {
            std::fprintf(stderr, "--all-but leaves no test function\n");
            return 1;
        }
        // The rebuilt command line is the program name, the options after the list, then the
        // function names. With "--all-but f,g -v2" it becomes the program, -v2 and the remaining
        // functions. The pointers refer into names, which therefore has to outlive qExec.
        std::vector<char *> arguments{argv[0]};
        for (int i = 3; i < argc; ++i)
            arguments.push_back(argv[i]);
        for (QByteArray &name : names)
            arguments.push_back(name.data());
        return QTest::qExec(&test, int(arguments.size()), arguments.data());
    }
    return QTest::qExec(&test, argc, argv);
}
