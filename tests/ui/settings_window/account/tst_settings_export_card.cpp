// The export card offscreen, over a state held in memory: the scope, one export at a time, the
// outcome in the status line and the progress of a long export.
#include "app_state/app_state.h"
#include "app_translations.h"
#include "await_task.h"
#include "board/nodes/node_list.h"
#include "board/store/board_store.h"
#include "export/export_builders.h"
#include "export/export_store.h"
#include "fake_file_dialogs.h"
#include "fed_kit_look.h"
#include "selection/ui_pill_button.h"
#include "settings/store/settings_store.h"
#include "settings_window/account/settings_account_card.h"
#include "settings_window/account/settings_export_card.h"
#include "settings_window/account/settings_export_controller.h"
#include "settings_window/account/settings_export_format_row.h"
#include "state_bridge/state_look_feed.h"
#include "time/domain_clock.h"
#include "time/scoped_clock.h"
#include "widget_test_environment.h"
#include "workspaces/workspaces_store.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using test_support::awaitTask;

namespace {

// The `false` passed on is the German flag, so the expected texts are English whatever language
// the state has. One placeholder can be filled: exportCardEn("settings_export_saved_to", "path",
// file) puts the file in for `path`. An empty `name` leaves the arguments empty.
QString exportCardEn(const char *key, const QString &name = {}, const QString &value = {})
{
    AppTranslations::Args args;
    if (!name.isEmpty())
        args.append({name, value});
    return AppTranslations::t(QString::fromLatin1(key), false, args);
}

// Gives an empty string when the file cannot be opened, so callers see a missing file and an empty
// one alike.
QString exportCardRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

// init() builds a new state and card before each test function and data row, and cleanup() takes
// them down. Tests that need items call useWorkspaces(), set the path the fake dialog answers
// with, then start the export by a click on a row or directly through the controller.
class TestSettingsExportCard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        // `_files` is a plain member that lives through the whole run, so the count and the answer
        // left by the test before are wiped here.
        _files.shown = 0;
        _files.answerPath.clear();
        // Sets the local date to 14 March 2026, the `2026-03-14` of the suggested file names
        // below. It comes before the state, so whatever the state reads from the clock is already
        // this time.
        _clock = std::make_unique<ScopedClock>(
            QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone("Europe/Berlin")),
            QTimeZone("Europe/Berlin"));
        _state = std::make_unique<AppState>(AppStateOptions{});
        _state->settings().setLanguage(QStringLiteral("en"));
        _look = std::make_unique<test_support::FedKitLook>(*_state);
        _card =
            std::make_unique<SettingsExportCard>(_state->workspaces(), _state->exporter(), _files);
        _card->resize(560, 600);
        // A child of a hidden widget reports isVisible() as false, so the visibility checks need
        // the card shown.
        _card->show();
    }
    // Runs against the order of init(): the card was built from the state's workspaces and
    // exporter and goes before the state, and the clock goes last.
    void cleanup()
    {
        _card.reset();
        _look.reset();
        _state.reset();
        _clock.reset();
    }

    // With one workspace there is nothing to choose.
    void scopeOnlyWithSeveralWorkspaces()
    {
        useWorkspaces({Workspace("w1", "Home")}, 3);
        QVERIFY(!_card->scopeBlock()->isVisible());
        // The card is the same as above, so the block has to appear because the store changed, not
        // because a card was built anew.
        useWorkspaces({Workspace("w1", "Home"), Workspace("w2", "Work")}, 3);
        QVERIFY(_card->scopeBlock()->isVisible());
        // Also settles the indices the other tests click by: row 0 is JSON, row 2 is CSV.
        QCOMPARE(_card->rows().size(), 3);
        QCOMPARE(_card->rows().at(0)->title(), exportCardEn("settings_export_json_title"));
        QCOMPARE(_card->rows().at(2)->title(), exportCardEn("settings_export_csv_title"));
    }

    // The scope is taken once: choosing another one meanwhile changes neither the data nor the
    // file name nor the scope inside the document. A second click does nothing meanwhile.
    void oneExportOneScope()
    {
        // The name has a space and capitals so that its form in the file name can be checked:
        // "Home Base" becomes `home-base`.
        useWorkspaces({Workspace("w1", "Home Base"), Workspace("w2", "Work")}, 3);
        _files.answerPath = _dir->filePath("out.json");
        QTest::mouseClick(_card->rows().at(0), Qt::LeftButton);
        // The click is delivered synchronously and the event loop has not turned since, so these
        // checks see the export while it still runs.
        QVERIFY(_card->controller().isExporting());
        for (SettingsExportFormatRow *row : _card->rows())
            QVERIFY(row->isBusy());
        QVERIFY(_card->progress()->isVisible());
        QCOMPARE(_card->status()->text(), exportCardEn("settings_export_running"));
        // The pills stay usable; the rows ignore clicks.
        QTest::mouseClick(_card->allScopePill(), Qt::LeftButton);
        // The controller's scope now differs from the one the export started with, which is what
        // gives the later check on "workspace" its meaning.
        QVERIFY(_card->controller().exportAllWorkspaces());
        QTest::mouseClick(_card->rows().at(2), Qt::LeftButton);
        // Turns the event loop so that the export can go on; nothing before this line lets it
        // finish.
        QTRY_VERIFY(!_card->controller().isExporting());
        // Two rows were clicked but one dialog was shown, so the click on the CSV row started
        // nothing and was not queued either.
        QCOMPARE(_files.shown, 1);
        QCOMPARE(_files.lastSuggestedName, QString("wexo-export-home-base-2026-03-14.json"));
        const QJsonObject document =
            QJsonDocument::fromJson(exportCardRead(_files.answerPath).toUtf8()).object();
        QCOMPARE(document.value("wexo_export").toObject().value("scope").toString(),
                 QString("workspace"));
        // One workspace and not two, although all workspaces were chosen before the data was
        // written.
        QCOMPARE(document.value("workspaces").toArray().size(), 1);
        QCOMPARE(_card->status()->text(),
                 exportCardEn("settings_export_saved_to", "path", _files.answerPath));
        QVERIFY(!_card->rows().first()->isBusy());
        QVERIFY(!_card->progress()->isVisible());
    }

    // A cancelled dialog writes nothing and is told in the accent colour.
    void cancelling()
    {
        useWorkspaces({Workspace("w1", "Home")}, 2);
        _files.answerPath.clear();
        // Starts the controller's task without a click and turns the event loop until it is done,
        // so the checks below need no waiting.
        awaitTask(_card->controller().runExport("csv"));
        QCOMPARE(_files.shown, 1);
        QCOMPARE(_card->status()->text(), exportCardEn("settings_export_cancelled"));
        QVERIFY(!_card->controller().statusIsError());
        const QColor accent = SettingsAccountCard::accentOf(state_look::lookOf(_state->settings()));
        QCOMPARE(_card->status()->palette().color(QPalette::WindowText), accent);
        // init() made this folder new, so an entry in it could come only from this export.
        QVERIFY(QDir(_dir->path()).isEmpty());
    }

    // Without any workspace the file is named for "workspace" and lists none.
    void withoutAWorkspace()
    {
        // useWorkspaces() is left out on purpose: it takes the first workspace of its list, and
        // here the state must have none.
        _files.answerPath = _dir->filePath("none.json");
        awaitTask(_card->controller().runExport("json"));
        QCOMPARE(_files.lastSuggestedName, QString("wexo-export-workspace-2026-03-14.json"));
        const QJsonObject document =
            QJsonDocument::fromJson(exportCardRead(_files.answerPath).toUtf8()).object();
        QVERIFY(document.value("workspaces").toArray().isEmpty());
    }

    // The German flag chooses the Markdown words; JSON and CSV do not depend on the language.
    void languageOfTheFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("md") << "md";
        QTest::newRow("csv") << "csv";
        QTest::newRow("json") << "json";
    }
    void languageOfTheFiles()
    {
        QFETCH(QString, format);
        useWorkspaces({Workspace("w1", "Home")}, 2);
        QStringList texts;
        // German runs first, so `texts.at(0)` is the German file and `texts.at(1)` the English
        // one.
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            _state->settings().setLanguage(language);
            // Pending setting changes are flushed before the export starts, so that it runs with
            // the language just set.
            _state->settings().flushChanges();
            // One file per language, such as `de.md` and `en.md`, so the second run cannot
            // overwrite or reuse the first.
            _files.answerPath = _dir->filePath(language + "." + format);
            awaitTask(_card->controller().runExport(format));
            texts.append(exportCardRead(_files.answerPath));
        }
        // Collects the items again through the same exporter, so the expected Markdown is built
        // from the data the card exported.
        const QList<ExportWorkspace> workspaces =
            awaitTask(_state->exporter().collectExportWorkspaces(false)).value();
        if (format == "md") {
            // The second argument is the German flag: `true` for the first file, `false` for the
            // second. The time comes from the clock set in init().
            QCOMPARE(texts.at(0), export_builders::buildWexoExportMarkdown(DomainClock::now(), true,
                                                                           workspaces));
            QCOMPARE(texts.at(1), export_builders::buildWexoExportMarkdown(DomainClock::now(),
                                                                           false, workspaces));
            QVERIFY(texts.at(0) != texts.at(1));
        } else {
            QCOMPARE(texts.at(0), texts.at(1));
        }
    }

    // Ten thousand items: the UI thread keeps turning while the file is built, and the bar moves.
    void aLongExportStaysResponsive()
    {
        useWorkspaces({Workspace("w1", "Home")}, 10000);
        _files.answerPath = _dir->filePath("big.csv");
        QList<int> values;
        // The lambda writes to a local list; the card and its progress bar are gone after
        // cleanup(), before another test runs.
        connect(_card->progress(), &QProgressBar::valueChanged, this,
                [&values](int value) { values.append(value); });
        int ticks = 0;
        QTimer timer;
        // A short interval gives the timer many chances to fire. It can fire only when the UI
        // thread gets back to its event loop, so a build that blocked that thread would leave
        // `ticks` at 0.
        timer.setInterval(1);
        // Only the turns while the export runs count.
        connect(&timer, &QTimer::timeout, this, [this, &ticks] {
            if (_card->controller().isExporting())
                ++ticks;
        });
        timer.start();
        QTest::mouseClick(_card->rows().at(2), Qt::LeftButton);
        // Ten thousand items may take longer than the default wait of QTRY_VERIFY, hence the
        // minute.
        QTRY_VERIFY_WITH_TIMEOUT(!_card->controller().isExporting(), 60000);
        QVERIFY2(ticks > 0, qPrintable(QString::number(ticks)));
        // The bar moves in two steps, up to its maximum of 2, and not once per item.
        QCOMPARE(values, (QList<int>{1, 2}));
        QCOMPARE(_card->progress()->maximum(), 2);
        // One header line and 10000 item lines, each ended by one line feed. The titles made by
        // useWorkspaces() hold no line breaks that would add to the count.
        QCOMPARE(exportCardRead(_files.answerPath).count(u'\n'), 10001);
    }

private:
    // The workspaces, the first active and holding `count` items in memory.
    void useWorkspaces(const QList<Workspace> &workspaces, int count)
    {
        _state->workspaces().setWorkspaces(workspaces);
        // Needs a list with at least one workspace, as first() has no answer for an empty one.
        _state->workspaces().setWorkspaceId(workspaces.first().id);
        QList<Node> nodes;
        for (int i = 0; i < count; ++i) {
            Node node(QStringLiteral("node-%1").arg(i), QStringLiteral("Task %1").arg(i));
            // The items all belong to the first workspace; further ones in the list stay empty.
            node.workspaceId = workspaces.first().id;
            nodes.append(node);
        }
        board_fixture::seedNodes(_state->board(), NodeList::fromNodes(nodes));
        // scopeOnlyWithSeveralWorkspaces() checks the card right after this call without turning
        // the event loop, so the change has to be delivered by the time it returns.
        _state->workspaces().flushChanges();
    }

    // Not reset in cleanup(): the next init() replaces it, and that deletes the old folder with
    // its files.
    std::unique_ptr<QTemporaryDir> _dir;
    FakeFileDialogs _files;
    std::unique_ptr<ScopedClock> _clock;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<test_support::FedKitLook> _look;
    // Declared last, so even without cleanup() it would be destroyed before the state it was built
    // from.
    std::unique_ptr<SettingsExportCard> _card;
};

// The class with Q_OBJECT stands in a .cpp file, so its moc output has to be included below.
WEXO_WIDGET_TEST_MAIN(TestSettingsExportCard)
#include "tst_settings_export_card.moc"
