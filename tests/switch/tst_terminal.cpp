// The terminal shows what the switch sends, chunk after chunk, as if its
// whole text were re-set with every chunk.

#include "tests/support/delay_check.h"
#include "tests/support/modal_driver.h"
#include "tests/support/probe_window.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>

// Feeds byte chunks to a window and, after each one, compares its terminal with a plain QTextEdit
// whose whole text is set again from the text so far plus the chunk. The fixed rows and the random
// run both go through check(). The last test instead moves the cursor away after a chunk and times
// its return to the end of the text.
class Tst_terminal : public QObject
{
    Q_OBJECT
private slots:
    void same_text_as_a_full_reset_data();
    void same_text_as_a_full_reset();
    void random_chunks_give_the_same_text();
    void cursor_back_at_the_end_100_ms_later();

private:
    static void check(const QList<QByteArray> &chunks);
};

// A failing QCOMPARE returns from this function only, not from its caller. Both callers therefore
// do nothing after the call.
void Tst_terminal::check(const QList<QByteArray> &chunks)
{
    Probe_window window;
    auto *terminal = window.findChild<QTextEdit *>(QStringLiteral("textEdit_Main_Terminal"));
    QTextEdit reference;
    for (const QByteArray &chunk : chunks) {
        window.take_serial_chunk(chunk);
        // A chunk counts up to its first NUL, so "ab\0cd" adds "ab". It is decoded alone: "\xc3"
        // and "\xa9" in two chunks give replacement characters, not one letter.
        const qsizetype nul = chunk.indexOf('\0');
        // toPlainText() turns a line separator into a line feed and a no-break space into a space,
        // so the next round sets the converted text.
        reference.setPlainText(reference.toPlainText()
                               + QString::fromUtf8(nul < 0 ? chunk : chunk.left(nul)));
        QCOMPARE(terminal->toPlainText(), reference.toPlainText());
        QCOMPARE(terminal->document()->blockCount(), reference.document()->blockCount());
        // The raw text still tells a line separator from a paragraph break, which toPlainText()
        // makes equal.
        QCOMPARE(terminal->document()->toRawText(), reference.document()->toRawText());
    }
}

void Tst_terminal::same_text_as_a_full_reset_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::newRow("line ends within chunks") << QList<QByteArray>{"a\nb\n", "c\r\nd", "e\n"};
    QTest::newRow("carriage return and line feed split")
        << QList<QByteArray>{"KM Port Limit: 4\r", "\nBuzzer: on\r", "\n"};
    QTest::newRow("lone carriage returns") << QList<QByteArray>{"a\rb", "\r", "\rc"};
    QTest::newRow("unicode separators and no-break spaces")
        << QList<QByteArray>{"x\xe2\x80\xa8y", "\xc2\xa0z", "\xe2\x80\xa9w"};
    // The explicit length keeps the bytes behind the NUL.
    QTest::newRow("empty chunk and NUL cut") << QList<QByteArray>{"", QByteArray("ab\0cd", 5), "ef"};
    QTest::newRow("UTF-8 split across chunks") << QList<QByteArray>{"\xc3", "\xa9t\xc3\xa9"};
}

void Tst_terminal::same_text_as_a_full_reset()
{
    QFETCH(QList<QByteArray>, chunks);
    check(chunks);
}

void Tst_terminal::random_chunks_give_the_same_text()
{
    // The fixed seed makes a failure repeatable.
    QRandomGenerator random(20261219);
    const QByteArray alphabet("ab \t\r\n**M2\xc2\xa0\xe2\x80\xa8");
    QList<QByteArray> chunks;
    for (int i = 0; i < 300; ++i) {
        QByteArray chunk;
        const int length = random.bounded(12);
        for (int j = 0; j < length; ++j)
            chunk.append(alphabet.at(random.bounded(int(alphabet.size()))));
        chunks.append(chunk);
    }
    check(chunks);
}

void Tst_terminal::cursor_back_at_the_end_100_ms_later()
{
    Modal_driver driver;
    Probe_window window;
    auto *terminal = window.findChild<QTextEdit *>(QStringLiteral("textEdit_Main_Terminal"));
    bool watching = false;
    qint64 at_end_ms = -1;
    connect(terminal, &QTextEdit::cursorPositionChanged, &window, [&] {
        if (watching && at_end_ms < 0 && terminal->textCursor().atEnd())
            at_end_ms = steady_ms();
    });
    const qint64 appended_ms = steady_ms();
    window.take_serial_chunk("KM Cursor Rolling: Enabled\n");
    QVERIFY(terminal->textCursor().atEnd());
    // The user puts the cursor elsewhere; the timer brings it back.
    terminal->moveCursor(QTextCursor::Start);
    // Set after the move, so that only later cursor changes are timed.
    watching = true;
    QVERIFY(wait_until([&at_end_ms] { return at_end_ms >= 0; }, 1000));
    QVERIFY_DELAY("cursor back at the end", at_end_ms - appended_ms, 100);
}

QTEST_MAIN(Tst_terminal)
#include "tst_terminal.moc"
