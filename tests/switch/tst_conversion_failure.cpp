// The command conversions out of memory: each reports its own failure and
// hands back nothing to write, and none of them lets the failure escape.
// Each case runs in a child whose address space is capped just above what it
// already uses.

#include "switch/command_text.h"
#include "tests/support/child_process.h"

#include <QFile>
#include <QTest>

#include <cstdio>
#include <exception>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;

// Caps the address space at what is mapped now plus the headroom.
bool cap_address_space(qsizetype headroom)
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return false;
    const qint64 pages = statm.readAll().split(' ').first().toLongLong();
    const rlim_t size = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(headroom);
    const rlimit limit{size, size};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

void print_report(const QByteArray &text)
{
    std::printf("REPORT %s\n", text.constData());
}

int run_case(const std::function<qsizetype()> &convert)
{
    try {
        std::printf("RESULT %lld\n", static_cast<long long>(convert()));
    } catch (const std::exception &) {
        std::printf("ESCAPED\n");
    }
    std::fflush(stdout);
    return 0;
}

const qsizetype text_size = 128 * mebibyte;

int hex_out_of_memory()
{
    QByteArray text(text_size, 'a');
    return run_case([&text] {
        // The hex text needs twice the room left.
        if (!cap_address_space(text_size))
            return qsizetype(-2);
        return command_text::string_to_hex(text, print_report).size();
    });
}

int bytes_out_of_memory()
{
    QByteArray command(text_size, 'a');
    command.reserve(text_size + 1);
    return run_case([&command] {
        // Room for the hex text, not for its wide copy.
        if (!cap_address_space(3 * text_size))
            return qsizetype(-2);
        return command_text::command_to_bytes(command, print_report).size();
    });
}

int qstring_bytes_out_of_memory()
{
    QString command(text_size, u'a');
    command.reserve(text_size + 1);
    return run_case([&command] {
        // No room for the UTF-8 copy.
        if (!cap_address_space(text_size / 2))
            return qsizetype(-2);
        return command_text::qstring_command_to_bytes(command, print_report).size();
    });
}

} // namespace

class Tst_conversion_failure : public QObject
{
    Q_OBJECT
private slots:
    void reports_its_own_text_data();
    void reports_its_own_text();
};

void Tst_conversion_failure::reports_its_own_text_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("string_to_hex") << "hex" << QByteArray("Hex converting error");
    QTest::newRow("command_to_bytes") << "bytes" << QByteArray("Bytes converting error");
    QTest::newRow("qstring_command_to_bytes") << "qstring-bytes" << QByteArray("Bytes converting error");
}

void Tst_conversion_failure::reports_its_own_text()
{
    QFETCH(QString, scenario);
    QFETCH(QByteArray, text);
    const Child_result result = run_child(scenario, child_environment({}));
    QCOMPARE(result.exit_code, 0);
    // Nothing to write, and the failure told once, with its own text.
    QVERIFY2(result.output.contains("RESULT 0\n"), result.output.constData());
    QVERIFY2(result.output.contains("REPORT " + text + "\n"), result.output.constData());
    QCOMPARE(result.output.count("REPORT "), 1);
}

int main(int argc, char **argv)
{
    Tst_conversion_failure test;
    return child_or_test_main(argc, argv, test,
                              {{QStringLiteral("hex"), hex_out_of_memory},
                               {QStringLiteral("bytes"), bytes_out_of_memory},
                               {QStringLiteral("qstring-bytes"), qstring_bytes_out_of_memory}});
}

#include "tst_conversion_failure.moc"
