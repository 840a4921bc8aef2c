// placeholder until the board tests land
#include <QTest>
class TestServerScores : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestServerScores)
#include "tst_server_scores.moc"
