// The three main-window forms are written by tools/generate_main_window_forms.py
// and committed, and the build compiles the committed files. The generator run
// into a temporary folder must give them byte for byte, so that a change made
// on one side only does not go unnoticed.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
    // The first line that differs says where to look.
    for (int i = 0; i < qMin(committed_lines.size(), generated_lines.size()); ++i) {
        if (committed_lines.at(i) != generated_lines.at(i)) {
            qWarning("%s differs from the generator's output at line %d", qPrintable(file_name), i + 1);
            QCOMPARE(committed_lines.at(i), generated_lines.at(i));
        }
    }
    QCOMPARE(committed_lines.size(), generated_lines.size());
}

QTEST_GUILESS_MAIN(Tst_form_generator)
#include "tst_form_generator.moc"
