#include <QTest>
class Tst_layout_network : public QObject { Q_OBJECT };
QTEST_MAIN(Tst_layout_network)
#include "tst_layout_network.moc"
