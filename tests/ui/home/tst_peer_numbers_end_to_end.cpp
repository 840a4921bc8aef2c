// A member of a shared workspace wrote numbers the program never sets, through a backend that
// still stored them: the real program offscreen loads the board, paints at most three stars,
// ranks and explains the item by three, and exports three, in Markdown and in JSON.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/store/board_store.h"
#include "detail/score_why_card.h"
#include "embedded_program.h"
#include "export/export_builders.h"
#include "export/export_store.h"
#include "home/board/murta_grid.h"
#include "home/board/node_tile.h"
#include "home/home_board_area.h"
#include "home/home_page.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

constexpr qint64 peerStars = 99'999'999'999;

// The program, signed in before it starts.
struct PeerProgram : EmbeddedProgram
{
    // Rows as a backend without the bounds kept them: written past the store's own checks.
    bool storeAsPeer(const QStringList &statements)
    {
        return storeRows(QStringList{QStringLiteral("PRAGMA ignore_check_constraints = ON")} +
                         statements);
    }
};

QString peerNode(const QString &id, const QString &workspace, const QString &extra)
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    return QStringLiteral("INSERT INTO nodes (id, workspace_id, title, kind, status, created_at, "
                          "updated_at, touched_at, sort_order, stars, defer_count, deadline) "
                          "VALUES ('%1', '%2', '%1', 'task', 'open', '%3', '%3', '%3', 0, %4)")
        .arg(id, workspace, now, extra);
}

} // namespace

class TestPeerNumbersEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void starsBeyondThreeLoadPaintRankAndExportAsThree();
};

void TestPeerNumbersEndToEnd::starsBeyondThreeLoadPaintRankAndExportAsThree()
{
    PeerProgram program;
    QVERIFY(program.started);
    const QString workspace = program.signUpWithWorkspace(QStringLiteral("peer-numbers"));
    QVERIFY(!workspace.isEmpty());
    const QString today = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QVERIFY(program.storeAsPeer({peerNode(QStringLiteral("starry"), workspace,
                                          QStringLiteral("%1, %1, NULL").arg(peerStars)),
                                 peerNode(QStringLiteral("due-today"), workspace,
                                          QStringLiteral("0, 0, '%1'").arg(today))}));

    QVERIFY(program.startOnHome());
    AppState &state = program.app.state();
    QCOMPARE(state.workspaces().workspaceId(), workspace);

    // Read as three stars and the most postponements counted.
    const NodePtr starry = state.board().findNodeById(QStringLiteral("starry"));
    QVERIFY(starry);
    QCOMPARE(starry->stars, node::maxStars);
    QCOMPARE(starry->deferCount, node::maxDeferCount);

    // The tile paints three.
    MurtaGrid *grid = qobject_cast<HomePage *>(program.app.window().page())->boardArea()->grid();
    QTRY_VERIFY(grid->tileOf(starry->id) && grid->tileOf(starry->id)->isVisible());
    QCOMPARE(grid->tileOf(starry->id)->model().stars, 3);
    QVERIFY(!grid->tileOf(starry->id)->grab().isNull());

    // Ranked by three stars (36 points, plus the capped deferrals): after the deadline of today.
    const ContainerScoreInfo info = state.board().getContainerScoreInfo(*starry);
    QCOMPARE(info.score, 36.0 + 20.0);
    const NodePtr dueToday = state.board().findNodeById(QStringLiteral("due-today"));
    QVERIFY(dueToday);
    QVERIFY(state.board().getContainerScoreInfo(*dueToday).score > info.score);
    const QList<ScoreWhyLine> why = ScoreWhyCard::lines(info, Translator::english());
    const ScoreWhyLine stars{AppTranslations::t(QStringLiteral("score_why_stars"), false,
                                                {{QStringLiteral("count"), 3}}),
                             36.0};
    QVERIFY2(why.contains(stars), qPrintable(why.value(0).text));

    // Exported as three.
    const Result<QList<ExportWorkspace>> workspaces =
        test_support::awaitTask(state.exporter().collectExportWorkspaces(false));
    QVERIFY(workspaces);
    const QDateTime moment = QDateTime::currentDateTime();
    const QString markdown =
        export_builders::buildWexoExportMarkdown(moment, false, workspaces.value());
    QVERIFY(markdown.contains(QStringLiteral("- [ ] starry (★★★)")));
    const QJsonObject json =
        QJsonDocument::fromJson(export_builders::buildWexoExportJson(
                                    moment, QStringLiteral("workspace"), workspaces.value())
                                    .toUtf8())
            .object();
    QJsonObject item;
    for (const QJsonValue &each : json[u"workspaces"][0][u"items"].toArray())
        if (each[u"id"] == QStringLiteral("starry"))
            item = each.toObject();
    QCOMPARE(item[u"stars"].toInteger(), 3);
    QCOMPARE(item[u"defer_count"].toInteger(), node::maxDeferCount);
}

WEXO_WIDGET_TEST_MAIN(TestPeerNumbersEndToEnd)
#include "tst_peer_numbers_end_to_end.moc"
