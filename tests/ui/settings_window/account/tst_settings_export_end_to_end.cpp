// The export card against the project's own server: two workspaces saved as JSON, CSV and
// Markdown through a fake save dialog and read back, a failed read and a failed write.
#include "export/export_builders.h"
#include "fake_file_dialogs.h"
#include "fed_kit_look.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/settings_export_card.h"
#include "settings_window/account/settings_export_controller.h"
#include "state_fixture.h"
#include "test_registry.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

using test_support::awaitTask;
using test_support::ok;
using test_support::StateFixture;
using test_support::workspaceTask;

namespace {

// An unreadable file gives an empty string, which then fails the checks on its contents.
QString exportEndToEndRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The personal workspace (active) and "Second", each with two items; one title a spreadsheet
// would run as a formula, one work-on date late in the UTC day.
struct ExportEndToEndBoard
{
    // Writes four items to the server: two workspaces with two items each. It has to run before
    // makeState(), so that the state finds the workspaces and the preference when it loads.
    // Signing up comes first, as the later calls act for that account.
    explicit ExportEndToEndBoard(StateFixture &fx)
    {
        fx.signUp("export-card");
        home = ok(awaitTask(fx.service().ensurePersonalWorkspace())).value();
        second = ok(awaitTask(fx.service().createWorkspace("#10B981", "Second"))).value().id;
        for (const QString &ws : {home, second}) {
            // The workspace id is part of the node id, so the four ids differ and none replaces
            // another in `expected`.
            Node plain = workspaceTask("node-a-" + ws, ws);
            plain.title = "Plain " + ws.left(6);
            Node formula = workspaceTask("node-b-" + ws, ws);
            formula.title = "=SUM(A1:A3)";
            // 23:30 UTC on 14 March is 00:30 on 15 March in Berlin, one hour ahead in winter time.
            // The CSV check relies on this to tell a local day from a UTC day.
            formula.dueDate = QDateTime(QDate(2026, 3, 14), QTime(23, 30), QTimeZone::utc());
            for (const Node &node : {plain, formula}) {
                // Each write is awaited before the next starts, and the item is noted in
                // `expected` after it was stored.
                ok(awaitTask(fx.nodeStore->upsertNode(node)));
                expected.insert(node.id, node.title);
            }
        }
        // Makes the personal workspace the active one, so "Second" is reached only by an export of
        // all workspaces.
        fx.prefs->setString("active_workspace_id", home);
    }

    QString home;
    QString second;
    // Id → title of every item written.
    QMap<QString, QString> expected;
};

} // namespace

// One server serves the whole run, while every test makes its own fixture, board, state and card
// as locals. The card is declared after the state, the look and the dialogs, so it is destroyed
// before them.
class TestSettingsExportEndToEnd : public QObject
{
    Q_OBJECT

    test_support::SharedServer _server;

private slots:
    // Runs once before the first test, unlike init(), which runs before each data row.
    void initTestCase() { _server.start(); }
    void cleanupTestCase() { _server.stop(); }

    void init()
    {
        // Berlin: 23:30 UTC is the next local day. The time itself stays real, for the
        // server's tokens.
        _clock = std::make_unique<ScopedClock>(QTimeZone("Europe/Berlin"));
    }
    // Drops the Berlin zone after each row, so it ends with the test that needed it.
    void cleanup() { _clock.reset(); }

    void twoWorkspacesReadBack_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("json") << "json";
        QTest::newRow("csv") << "csv";
        QTest::newRow("md") << "md";
    }
    void twoWorkspacesReadBack()
    {
        QFETCH(QString, format);
        // The order matters: the fixture connects to the server, the board fills it, and only then
        // is the state made and awaited until loaded.
        StateFixture fx(_server.get());
        ExportEndToEndBoard board(fx);
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        // The texts compared below, such as "Export failed: " in the last test, are English.
        state.settings().setLanguage("en");
        const test_support::FedKitLook look(state);
        QTemporaryDir dir;
        FakeFileDialogs files;
        files.answerPath = dir.filePath("export." + format);
        SettingsExportCard card(state.workspaces(), state.exporter(), files);
        // Sets the scope on the controller instead of tapping the pill; the export takes it when
        // it starts.
        card.controller().setExportAllWorkspaces(true);
        awaitTask(card.controller().runExport(format));
        // On failure the status line is printed, which holds the reason the user would see.
        QVERIFY2(!card.controller().statusIsError(), qPrintable(card.status()->text()));
        // With all workspaces chosen, `account` stands where a single export has the workspace's
        // name. The date is not compared, since the time is real here.
        QVERIFY(files.lastSuggestedName.startsWith("wexo-export-account-"));
        QVERIFY(files.lastSuggestedName.endsWith("." + format));
        const QString text = exportEndToEndRead(files.answerPath);

        if (format == "json") {
            const QJsonArray workspaces =
                QJsonDocument::fromJson(text.toUtf8()).object().value("workspaces").toArray();
            QCOMPARE(workspaces.size(), 2);
            // Gathers id and title over both workspaces, so one comparison at the end finds
            // missing, extra and wrongly titled items.
            QMap<QString, QString> found;
            for (const QJsonValue &workspace : workspaces) {
                const QString id = workspace.toObject().value("id").toString();
                for (const QJsonValue &item : workspace.toObject().value("items").toArray()) {
                    const QJsonObject row = item.toObject();
                    found.insert(row.value("id").toString(), row.value("title").toString());
                    // Each item also has to sit under the workspace it names, which the gathered
                    // map alone would not show.
                    QCOMPARE(row.value("workspace_id").toString(), id);
                }
            }
            QCOMPARE(found, board.expected);
        } else if (format == "csv") {
            // Read a second time as bytes, because decoding to a QString may drop the byte order
            // mark that is checked here.
            QFile raw(files.answerPath);
            QVERIFY(raw.open(QIODevice::ReadOnly));
            QVERIFY(raw.readAll().startsWith("\xEF\xBB\xBF"));
            // Rows end with CR LF, and skipping empty parts drops the piece after the last one.
            // Five lines are left: the header, removed next, and four items.
            QStringList rows = text.split("\r\n", Qt::SkipEmptyParts);
            rows.removeFirst();
            QCOMPARE(rows.size(), board.expected.size());
            for (auto it = board.expected.cbegin(); it != board.expected.cend(); ++it) {
                // The quotes around the id make it match a whole cell, not a piece of a longer
                // one. Exactly one row may match, so no item is missing or written twice.
                const QStringList matching = rows.filter("\"" + it.key() + "\"");
                QCOMPARE(matching.size(), 1);
                // For the formula item the cell reads `'=SUM(A1:A3)` within its quotes, so a
                // spreadsheet takes it as text. Its date, stored as 23:30 UTC on the 14th, comes
                // out as 2026-03-15.
                if (it.value().startsWith('=')) {
                    // Formula-like cells start with an apostrophe; dates are local days.
                    QVERIFY2(matching.first().contains("\"'=SUM(A1:A3)\""),
                             qPrintable(matching.first()));
                    QVERIFY2(matching.first().contains("\"2026-03-15\""),
                             qPrintable(matching.first()));
                } else {
                    // A title that does not start with `=` is written without the apostrophe.
                    QVERIFY(matching.first().contains("\"" + it.value() + "\""));
                }
            }
        } else {
            // Looping over a QMap yields its values, so these are the titles and not the ids.
            for (const QString &title : board.expected)
                QVERIFY2(text.contains(title), qPrintable(title));
            // The workspace's name appears as well, not just its items.
            QVERIFY(text.contains("Second"));
        }
    }

    // A workspace that cannot be read fails the export, named, before any dialog opens.
    void failedReadWritesNothing()
    {
        StateFixture fx(_server.get());
        ExportEndToEndBoard board(fx);
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        state.settings().setLanguage("en");
        const test_support::FedKitLook look(state);
        // Set after waitLoaded(), so the state loads as usual and the reads made for the export
        // are the ones that fail.
        fx.gate->failNodeReads = true;
        FakeFileDialogs files;
        QTemporaryDir dir;
        // The dialog has an answer ready although it must not open. If it did open, `shown` would
        // tell, and so would a file at this path.
        files.answerPath = dir.filePath("never.json");
        SettingsExportCard card(state.workspaces(), state.exporter(), files);
        // With both workspaces in scope the export has to read "Second", which is not the active
        // one; the message is expected to name it in quotes.
        card.controller().setExportAllWorkspaces(true);
        awaitTask(card.controller().runExport("json"));
        QVERIFY(card.controller().statusIsError());
        QVERIFY2(card.status()->text().contains("\"Second\""), qPrintable(card.status()->text()));
        QCOMPARE(files.shown, 0);
        QVERIFY(!QFile::exists(files.answerPath));
    }

    // A folder that takes no file: the export fails and nothing is left there.
    void readOnlyFolderLeavesNoFile()
    {
        StateFixture fx(_server.get());
        ExportEndToEndBoard board(fx);
        AppState &state = fx.makeState();
        QVERIFY(StateFixture::waitLoaded(state));
        state.settings().setLanguage("en");
        const test_support::FedKitLook look(state);
        QTemporaryDir dir;
        // The owner may still list and enter the folder but not create files in it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QString folder = dir.path();
        // The superuser writes anywhere on disk; a kernel folder refuses even it.
        QFile probe(QDir(folder).filePath("probe"));
        // If the probe opens, the permissions do not hold this user back. The probe is removed
        // again and `/proc` takes the folder's place, where no ordinary file can be created.
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            folder = QStringLiteral("/proc");
        }
        FakeFileDialogs files;
        files.answerPath = QDir(folder).filePath("wexo-export.json");
        SettingsExportCard card(state.workspaces(), state.exporter(), files);
        awaitTask(card.controller().runExport("json"));
        // The dialog was shown, unlike after a failed read: the data was collected, and the
        // failure came with writing to the chosen path.
        QCOMPARE(files.shown, 1);
        QVERIFY(card.controller().statusIsError());
        QVERIFY(card.status()->text().startsWith("Export failed: "));
        QVERIFY(!QFile::exists(files.answerPath));
        // Looks for more than the target itself: hidden files count too, and the pattern also
        // finds a partial file whose name begins like the target's.
        QCOMPARE(QDir(folder).entryList({"wexo-export*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        // Gives the write permission back so that QTemporaryDir can delete the folder when it goes
        // out of scope.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }

private:
    std::unique_ptr<ScopedClock> _clock;
};

WEXO_WIDGET_TEST_MAIN(TestSettingsExportEndToEnd)
#include "tst_settings_export_end_to_end.moc"
