// The Quor window's Audio Control group against the switch simulator: the
// click rules on the real check boxes, Audio Submit, the notices that set
// the boxes, and "//QA" closing every query set.

#include "tests/settings_file/settings_session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

// Every "//BP" is followed by "//QA", and nothing else sends "//QA".
bool every_query_set_ends_with_QA(const QList<QByteArray> &commands)
{
    // The loop checks the pairing and the last line checks the totals. {"//BP", "//QA", "//QA"}
    // gets through the loop with one query set, but fails at the end on two "//QA" against one
    // set.
    int query_sets = 0;
    for (int i = 0; i < commands.size(); ++i) {
        if (commands.at(i) == "//BP") {
            ++query_sets;
            if (i + 1 >= commands.size() || commands.at(i + 1) != "//QA")
                return false;
        }
    }
    // A list without "//BP" gives false, so a window that sent no query set cannot pass.
    return query_sets > 0 && commands.count("//QA") == query_sets;
}

} // namespace

// Qt Test runs each test slot once for each row of the slot with the same name plus "_data". Each
// run builds its own Window_fixture, so a row starts from a new window and simulator and needs
// nothing from the row before it.
class Tst_quor_audio : public QObject
{
    Q_OBJECT
private slots:
    void click_rules_and_submit_data();
    void click_rules_and_submit();
    void notices_data();
    void notices();
    void query_sets_end_with_QA_data();
    void query_sets_end_with_QA();
};

// The clicks are made in list order on a window that starts with ALL ticked. The ticked names are
// compared as a list, so their order counts too.
void Tst_quor_audio::click_rules_and_submit_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QByteArray>("sent");

    // The switch reports ALL at the start ("**A 0").
    QTest::newRow("nothing clicked") << QStringList() << QStringList{"checkBox_ALL"} << QByteArray("//a 0\r");
    QTest::newRow("channel 1 unticks ALL")
        << QStringList{"checkBox_ch1"} << QStringList{"checkBox_ch1"} << QByteArray("//a 1\r");
    QTest::newRow("channels 2 and 4") << QStringList{"checkBox_ch2", "checkBox_ch4"}
                                      << QStringList{"checkBox_ch2", "checkBox_ch4"} << QByteArray("//a 2 4\r");
    // Channel 1 takes the tick from ALL, channel 3 joins it, then FOLLOW clears both, which leaves
    // "f" to send.
    QTest::newRow("FOLLOW unticks channels 1 and 3")
        << QStringList{"checkBox_ch1", "checkBox_ch3", "checkBox_FOLLOW"} << QStringList{"checkBox_FOLLOW"}
        << QByteArray("//a f\r");
    QTest::newRow("channel 2 unticks FOLLOW")
        << QStringList{"checkBox_FOLLOW", "checkBox_ch2"} << QStringList{"checkBox_ch2"} << QByteArray("//a 2\r");
    QTest::newRow("ALL unticks FOLLOW and channels")
        << QStringList{"checkBox_FOLLOW", "checkBox_ch2", "checkBox_ch3", "checkBox_ALL"}
        << QStringList{"checkBox_ALL"} << QByteArray("//a 0\r");
    QTest::newRow("ALL unticked") << QStringList{"checkBox_ALL"} << QStringList() << QByteArray("//a x\r");
    // The first click ticks FOLLOW and clears ALL; the second clears FOLLOW, and ALL does not come
    // back by itself.
    QTest::newRow("FOLLOW unticked") << QStringList{"checkBox_FOLLOW", "checkBox_FOLLOW"} << QStringList()
                                     << QByteArray("//a x\r");
    QTest::newRow("a channel unticked") << QStringList{"checkBox_ch2", "checkBox_ch3", "checkBox_ch2"}
                                        << QStringList{"checkBox_ch3"} << QByteArray("//a 3\r");
}

void Tst_quor_audio::click_rules_and_submit()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, ticked);
    QFETCH(QByteArray, sent);
    Window_fixture f;
    f.start("Quor");
    // Without this wait a late "**A 0" from the set-up could tick ALL again after the clicks.
    QVERIFY(f.wait_until_filled());
    QCOMPARE(ticked_audio_boxes(f), QStringList{"checkBox_ALL"});

    for (const QString &name : std::as_const(clicks)) {
        auto *box = f.find<QCheckBox>(name.toLatin1().constData());
        // A check box reacts on its indicator and label, and the widget can be wider than both. A
        // point half the height in from the left edge hits the indicator.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->height() / 2, box->height() / 2));
    }
    QCOMPARE(ticked_audio_boxes(f), ticked);
    // The boxes send nothing by themselves.
    const int before = f.simulator.command_count();
    // A command goes out asynchronously, so a stray one needs this time to show in the count.
    QTest::qWait(50);
    QCOMPARE(f.simulator.command_count(), before);

    f.find<QPushButton>("pushButton_AudioSubmit")->click();
    QVERIFY(f.wait_for_commands(before + 1));
    // Everything received from "before" on is compared, so a second command that has arrived by
    // now fails the test too.
    QCOMPARE(f.simulator.commands().mid(before), QList<QByteArray>{sent});
    QCOMPARE(ticked_audio_boxes(f), ticked);
}

void Tst_quor_audio::notices_data()
{
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("channel_index"); // of KM and USB Control; -1: unchanged

    // The combo boxes count from 0: channel 2 is index 1.
    QTest::newRow("**M 2: KM, USB and audio to channel 2")
        << QByteArray("**M2\n") << QStringList{"checkBox_ch2"} << 1;
    QTest::newRow("**M 0 changes nothing") << QByteArray("**M0\n") << QStringList{"checkBox_ALL"} << -1;
    QTest::newRow("**A channels 1 and 3") << QByteArray("**A 1 3\n") << QStringList{"checkBox_ch1", "checkBox_ch3"}
                                          << -1;
    QTest::newRow("**A follow") << QByteArray("**A F\n") << QStringList{"checkBox_FOLLOW"} << -1;
    // The value runs to the end of the received text.
    QTest::newRow("**A with a later line") << QByteArray("**A 2\r\nPort 4 ready\r\n")
                                           << QStringList{"checkBox_ch2", "checkBox_ch4"} << -1;
}

void Tst_quor_audio::notices()
{
    QFETCH(QByteArray, notice);
    QFETCH(QStringList, ticked);
    QFETCH(int, channel_index);
    Window_fixture f;
    f.start("Quor");
    QVERIFY(f.wait_until_filled());
    auto *KM = f.find<QComboBox>("comboBox_KM_Control");
    auto *USB = f.find<QComboBox>("comboBox_USB_Control");
    // Rows with -1 are compared with these indexes, read before the notice is sent.
    const int KM_before = KM->currentIndex();
    const int USB_before = USB->currentIndex();
    const int before = f.simulator.command_count();

    f.simulator.send_unasked(notice);
    QVERIFY2(wait_until([&] { return ticked_audio_boxes(f) == ticked; }, 2000),
             qPrintable(ticked_audio_boxes(f).join(u' ')));
    // In the "**M 0" row ALL is ticked already, so the wait above ends at once. This pause gives
    // the notice time to do harm before the boxes are compared again.
    QTest::qWait(100);
    QCOMPARE(ticked_audio_boxes(f), ticked);
    QCOMPARE(KM->currentIndex(), channel_index < 0 ? KM_before : channel_index);
    QCOMPARE(USB->currentIndex(), channel_index < 0 ? USB_before : channel_index);
    // The window fills its widgets without sending.
    QCOMPARE(f.simulator.command_count(), before);
}

void Tst_quor_audio::query_sets_end_with_QA_data()
{
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QString>("trigger");
    QTest::newRow("Quor connection set-up") << QByteArray("Quor") << "start";
    QTest::newRow("Vasq connection set-up") << QByteArray("Vasq") << "start";
    QTest::newRow("Quor Refresh") << QByteArray("Quor") << "Refresh";
    QTest::newRow("Quor On") << QByteArray("Quor") << "On";
    QTest::newRow("Quor port change") << QByteArray("Quor") << "port";
}

void Tst_quor_audio::query_sets_end_with_QA()
{
    QFETCH(QByteArray, model);
    QFETCH(QString, trigger);
    Window_fixture f;
    // The port row needs a second link: it later selects entry 1 of the port box and reads the
    // commands of link 2.
    f.start(model, trigger == "port" ? 2 : 1);
    QVERIFY(f.wait_until_filled());
    if (trigger == "start") {
        // These commands come without the carriage return that f.simulator.commands() keeps, which
        // is why the texts here and in query_set differ.
        const QList<QByteArray> commands = f.commands();
        if (model == "Quor")
            QVERIFY2(every_query_set_ends_with_QA(commands), commands.join(' ').constData());
        else
            QVERIFY(!commands.contains("//QA") && commands.contains("//BP"));
        return;
    }
    const QList<QByteArray> query_set{"//rl\r", "//??\r", "//BP\r", "//QA\r"};
    // The tick is not submitted, so the switch still holds ALL. When ALL comes back at the end,
    // the window has read the answer to the new query.
    f.find<QCheckBox>("checkBox_ch3")->click();
    QCOMPARE(ticked_audio_boxes(f), QStringList{"checkBox_ch3"});
    int link = 1;
    const int before = f.simulator.commands(1).size();
    if (trigger == "Refresh") {
        f.find<QPushButton>("pushButton_Refresh")->click();
    } else if (trigger == "On") {
        f.find<QPushButton>("pushButton_OFF_Connection")->click();
        f.find<QPushButton>("pushButton_ON_Connection")->click();
    } else {
        link = 2;
        f.find<QComboBox>("comboBox_SelectPort")->setCurrentIndex(1);
    }
    // Link 1 already holds the commands of the set-up, which are skipped; link 2 is read from its
    // first command.
    const int from = link == 1 ? before : 0;
    QVERIFY(wait_until([&] { return f.simulator.commands(link).size() >= from + 4; }));
    // The wait above ends at the fourth command; a fifth would arrive in this pause and make the
    // comparison fail.
    QTest::qWait(50);
    QCOMPARE(f.simulator.commands(link).mid(from), query_set);
    // The switch's answer "**A 0" ticks ALL again.
    QVERIFY(wait_until([&] { return ticked_audio_boxes(f) == QStringList{"checkBox_ALL"}; }, 2000));
}

QTEST_MAIN(Tst_quor_audio)
#include "tst_quor_audio.moc"
