// The three main-window forms are written by tools/generate_main_window_forms.py
// and committed, and the build compiles the committed files. The generator run
// into a temporary folder must give them byte for byte, so that a change made
// on one side only does not go unnoticed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Where the committed form and the generator's output first part (a line
// index), or -1 when they agree.
qsizetype first_differing_line(const QByteArrayList &committed, const QByteArrayList &generated)
{
    const qsizetype common = qMin(committed.size(), generated.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (committed.at(i) != generated.at(i))
            return i;
    }
    return committed.size() == generated.size() ? -1 : common;
}

QByteArray quoted_line(const QByteArrayList &lines, qsizetype i)
{
    return i < lines.size() ? '"' + lines.at(i) + '"' : QByteArray("(end of file)");
}

} // namespace

class Tst_form_generator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void committed_form_is_generated_data();
    void committed_form_is_generated();

private:
    QTemporaryDir output;
};

void Tst_form_generator::initTestCase()
{
    QVERIFY(output.isValid());
    QProcess generator;
    generator.start(QStringLiteral(BRISALON_PYTHON),
                    {QStringLiteral(BRISALON_SOURCE_DIR "/tools/generate_main_window_forms.py"),
                     output.path()});
    QVERIFY2(generator.waitForFinished(60000), qPrintable(generator.errorString()));
    const QByteArray errors = generator.readAllStandardError();
    QVERIFY2(generator.exitStatus() == QProcess::NormalExit && generator.exitCode() == 0,
             errors.constData());
    QVERIFY2(errors.isEmpty(), errors.constData());
}

void Tst_form_generator::committed_form_is_generated_data()
{
    QTest::addColumn<QString>("file_name");
    QTest::newRow("Nelo") << QStringLiteral("dralo_pellamar_nelo_ui.ui");
    QTest::newRow("Vasq") << QStringLiteral("dralo_pellamar_ui.ui");
    QTest::newRow("Quor") << QStringLiteral("dralo_pellamar_quor_ui.ui");
}

void Tst_form_generator::committed_form_is_generated()
{
    QFETCH(QString, file_name);
    QFile committed(QStringLiteral(BRISALON_SOURCE_DIR "/forms/") + file_name);
    QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(committed.fileName()));
    QFile generated(QDir(output.path()).filePath(file_name));
    QVERIFY2(generated.open(QIODevice::ReadOnly), qPrintable(file_name + " was not generated"));
    const QByteArrayList committed_lines = committed.readAll().split('\n');
    const QByteArrayList generated_lines = generated.readAll().split('\n');
    const qsizetype line = first_differing_line(committed_lines, generated_lines);
    if (line < 0)
        return;
    // Most often a Designer edit: say where, and how the form is made.
    const QByteArray failure =
        "forms/" + file_name.toUtf8() + " differs from the generator's output at line "
        + QByteArray::number(line + 1) + "\n   committed: " + quoted_line(committed_lines, line)
        + "\n   generated: " + quoted_line(generated_lines, line)
        + "\n   The form is generated: make the change in tools/generate_main_window_forms.py,"
          "\n   then regenerate the three forms from the repository root with"
          "\n       tools/generate_main_window_forms.py"
          "\n   and commit them with the generator.";
    QFAIL(failure.constData());
}

QTEST_GUILESS_MAIN(Tst_form_generator)
#include "tst_form_generator.moc"
