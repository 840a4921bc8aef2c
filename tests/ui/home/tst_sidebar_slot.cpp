// The board's right-hand panel: which content, under which key.
#include "home/sidebar_slot.h"
#include "test_registry.h"

#include <QTest>

using sidebar_slot::Content;

// A table test: each row gives the selection, the completed switch and the view mode, and names
// the content and key that choose() must return. The key follows the content, so "offer" as the
// selected id gives "sidebar-offer".
class TestSidebarSlot : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
};

void TestSidebarSlot::choose_data()
{
    // Empty: nothing selected.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("showCompleted");
    QTest::addColumn<QString>("viewMode");
    QTest::addColumn<int>("content");
    QTest::addColumn<QString>("key");
    const QString none;
    const QString offer = QStringLiteral("offer");
    // Contents travel through the table as int, and choose() casts its result the same way before
    // comparing.
    const int detail = int(Content::Detail);
    const int completed = int(Content::CompletedTasks);
    const int hidden = int(Content::Hidden);
    QTest::newRow("nothing") << none << false << "canvas" << hidden << "sidebar-panel-hidden";
    QTest::newRow("selected") << offer << false << "canvas" << detail << "sidebar-offer";
    QTest::newRow("selection beats completed")
        << offer << true << "canvas" << detail << "sidebar-offer";
    QTest::newRow("completed back after deselecting")
        << none << true << "canvas" << completed << "sidebar-completed-tasks";
    // The same input as the row before except for the view mode, so the mode alone turns the
    // completed tasks into a hidden panel.
    QTest::newRow("list never shows completed")
        << none << true << "list" << hidden << "sidebar-panel-hidden";
    QTest::newRow("list shows the detail") << offer << true << "list" << detail << "sidebar-offer";
}

void TestSidebarSlot::choose()
{
    QFETCH(QString, selected);
    QFETCH(bool, showCompleted);
    QFETCH(QString, viewMode);
    QFETCH(int, content);
    QFETCH(QString, key);
    // An empty string in the table stands for no selection and becomes nullopt here.
    const sidebar_slot::Choice choice = sidebar_slot::choose(
        selected.isEmpty() ? std::nullopt : std::optional(selected), showCompleted, viewMode);
    QCOMPARE(int(choice.content), content);
    QCOMPARE(choice.key, key);
}

WEXO_TEST_APPLESS_MAIN(TestSidebarSlot)
#include "tst_sidebar_slot.moc"
