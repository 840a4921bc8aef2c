/*
 * Takes a LoadTicket for a store and a scope, changes one of the two and asks the ticket what has
 * become of the work. The three answers differ in reach: each change in the table makes the ticket
 * overtaken, only some also move the session, and only destroying the store makes it gone. The
 * workspace has to be set before the ticket is taken and the change made after it, since the
 * ticket is judged against the state it was taken in.
 */
#include "store/load_scope.h"
#include "store/load_ticket.h"
#include "store/state_store.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

// What ends work a store began: each case changes one thing after the ticket was taken.
class TestLoadTicket : public QObject
{
    Q_OBJECT

private slots:
    void whatEndsTheWork_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("gone");
        QTest::addColumn<bool>("overtaken");
        QTest::addColumn<bool>("sessionMoved");
        QTest::newRow("nothing") << "none" << false << false << false;
        // A workspace chosen without a new session: the user's own rows still count.
        QTest::newRow("another workspace") << "workspace" << false << true << false;
        QTest::newRow("sign-in, sign-out or switch") << "advance" << false << true << true;
        QTest::newRow("the shell ends") << "end" << false << true << true;
        // The shell disposes a store before its scope ends.
        QTest::newRow("the store is disposed") << "dispose" << false << true << false;
        QTest::newRow("the store is gone") << "destroy" << true << true << true;
    }

    void whatEndsTheWork()
    {
        QFETCH(QString, change);
        // The id stays "user-1" throughout, so a moved session has to be noticed even when the
        // same user is still there.
        LoadScope scope([] { return QStringLiteral("user-1"); });
        scope.setWorkspaceId(QStringLiteral("ws-1"));
        // Held by pointer so that the "destroy" case can end the store while the ticket lives on.
        auto store = std::make_unique<StateStore>();
        const LoadTicket ticket(*store, scope);
        QCOMPARE(ticket.workspaceId(), QStringLiteral("ws-1"));

        // The change "none" matches no branch and leaves everything as it was.
        if (change == QLatin1String("workspace"))
            scope.setWorkspaceId(QStringLiteral("ws-2"));
        else if (change == QLatin1String("advance"))
            scope.advance();
        else if (change == QLatin1String("end"))
            scope.end();
        else if (change == QLatin1String("dispose"))
            store->stopNotifying();
        else if (change == QLatin1String("destroy"))
            store.reset();

        // After "destroy" the store no longer exists, so these calls must give their answer
        // without touching it. QTEST fetches the expected value by column name.
        QTEST(ticket.gone(), "gone");
        QTEST(ticket.overtaken(), "overtaken");
        QTEST(ticket.sessionMoved(), "sessionMoved");
    }
};

WEXO_TEST_GUILESS_MAIN(TestLoadTicket)
#include "tst_load_ticket.moc"
