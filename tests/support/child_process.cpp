#include "tests/support/child_process.h"

#include "tests/support/modal_driver.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

Child_result run_child(const QString &scenario, const QProcessEnvironment &environment,
                       int timeout_ms)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scenario});
    Child_result result;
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
    return QTest::qExec(&test, argc, argv);
}
