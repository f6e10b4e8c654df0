// End to end over the serial link: the window against the switch simulator
// on a pseudo-terminal.

#include "tests/support/window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

class Tst_serial_session : public QObject
{
    Q_OBJECT
private slots:
    void nelo_start_fills_the_pages();
};

void Tst_serial_session::nelo_start_fills_the_pages()
{
    Window_fixture f;
    f.start("Nelo");
    QVERIFY(f.wait_until_filled());
    // The combo box's slot and the constructor each send the query set.
    QCOMPARE(f.commands().mid(0, 6),
             (QList<QByteArray>{"//rl", "//??", "//BP", "//rl", "//??", "//BP"}));
    QCOMPARE(f.find<QLabel>("label_Current_Hotkey_Trigger_Data")->text(), QStringLiteral("Scroll Lock"));
    QCOMPARE(f.find<QLineEdit>("lineEdit_MouseParking_x")->text(), QStringLiteral("50"));
    QCOMPARE(f.find<QComboBox>("comboBox_Select_active_port")->currentIndex(), 2);
    QCOMPARE(f.find<QComboBox>("comboBox_mouse_movement_resolution_setting_3")->currentText(),
             QStringLiteral("SLOW"));
    QCOMPARE(f.find<QLabel>("label_Custom_2")->text(), QStringLiteral("200 200 MEDIUM"));
    QVERIFY(!f.find<QPushButton>("pushButton_ON_Beep")->isEnabled());
    auto *table = f.find<QTableWidget>("tableWidget");
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Channel 4"));
}

QTEST_MAIN(Tst_serial_session)
#include "tst_serial_session.moc"
