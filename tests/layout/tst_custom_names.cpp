#include <QTest>
class Tst_custom_names : public QObject { Q_OBJECT };
QTEST_MAIN(Tst_custom_names)
#include "tst_custom_names.moc"
