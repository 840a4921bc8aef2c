// placeholder until the board tests land
#include <QTest>
class TestServerBoard : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestServerBoard)
#include "tst_server_board.moc"
