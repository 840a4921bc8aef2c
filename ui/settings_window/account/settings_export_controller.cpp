/*
 * Runs an export as one coroutine: collect the workspaces, build the text on another thread, then
 * save it. It shares its state with the card through plain fields, and each step writes those
 * fields before it emits changed(), because listeners read them back at once. The controller may
 * be destroyed while a step is awaited, so a QPointer is checked after each wait before a member
 * is touched. The busy flag is set before the first wait and cleared on both the failure and the
 * finishing path.
 */
#include "settings_window/account/settings_export_controller.h"

#include "export/export_builders.h"
#include "export/export_store.h"
#include "files/file_save_stub.h"
#include "look/kit_look_provider.h"
#include "time/domain_clock.h"
#include "translator.h"
#include "workspaces/workspaces_store.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <memory>

namespace {

// Prefers the failure's text and falls back to its message when the text is empty.
QString settingsExportFailureText(const BackendFailure &failure)
{
    return failure.text.isEmpty() ? failure.message : failure.text;
}

} // namespace

const QList<SettingsExportController::Format> &SettingsExportController::formats()
{
    // Built on the first call and kept for the program's life, so references to its entries stay
    // valid.
    static const QList<Format> rows{
        {QStringLiteral("json"), Icon::Code, QStringLiteral("settings_export_json_title"),
         QStringLiteral("settings_export_json_description")},
        {QStringLiteral("md"), Icon::Note, QStringLiteral("settings_export_markdown_title"),
         QStringLiteral("settings_export_markdown_description")},
        {QStringLiteral("csv"), Icon::GridView, QStringLiteral("settings_export_csv_title"),
         QStringLiteral("settings_export_csv_description")},
    };
    return rows;
}

SettingsExportController::SettingsExportController(WorkspacesStore &workspaces,
                                                   ExportStore &exporter, FileDialogs &files,
                                                   QObject *parent)
    : QObject(parent)
    , _workspaces(workspaces)
    , _exporter(exporter)
    , _files(files)
{}

bool SettingsExportController::showsScope() const
{
    return _workspaces.workspaces().size() > 1;
}

void SettingsExportController::setExportAllWorkspaces(bool all)
{
    // Choosing the current scope again emits nothing and so causes no refresh.
    if (_exportAllWorkspaces == all)
        return;
    _exportAllWorkspaces = all;
    emit changed();
}

QFuture<QString> SettingsExportController::runOffThread(std::function<QString()> work)
{
    // QPromise can't be copied, so a shared pointer lets the thread's function hold it and keep it
    // alive until the result is in. The future is taken and started before the thread runs, so the
    // caller can await it straight away.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    QThread *thread = QThread::create([promise, work = std::move(work)] {
        promise->addResult(work());
        promise->finish();
    });
    // The thread has no parent and nobody waits for it, so it deletes itself once it has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return future;
}

QCoro::Task<> SettingsExportController::runExport(QString formatKey)
{
    // This check and the flag below run before the first co_await, so a second call during an
    // export returns here without changing anything.
    if (_isExporting)
        co_return;
    // One scope, one language and one moment serve every step of this export.
    const bool all = _exportAllWorkspaces;
    const Translator texts = kit_look::current().translator();
    const bool german = texts.isGerman();
    _isExporting = true;
    _statusIsError = false;
    _statusMessage = texts(QStringLiteral("settings_export_running"));
    const QList<Workspace> &workspaces = _workspaces.workspaces();
    const std::optional<Workspace> active = _workspaces.activeWorkspace();
    // With the single scope this is 1, or 0 when no workspace id is set. The total adds one step
    // for the build: three workspaces give 4, so the bar can't be full while the text is still
    // missing.
    const int expected =
        all ? int(workspaces.size()) : (_workspaces.workspaceId().isEmpty() ? 0 : 1);
    _progressDone = 0;
    _progressTotal = expected + 1;
    emit changed();

    const QDateTime moment = DomainClock::now();
    // This name goes into the file name only: the active workspace's name, or a fixed word when
    // there is none. The JSON builder gets the plain scope word instead.
    const QString scopeName = all      ? QStringLiteral("account")
                              : active ? active->name
                                       : QStringLiteral("workspace");
    QPointer<SettingsExportController> self(this);
    std::function<void(int, int)> onProgress = [self](int done, int total) {
        if (!self)
            return;
        self->_progressDone = done;
        // Keeps the extra build step when the exporter reports its own total: 2 of 3 read shows as
        // 2 of 4.
        self->_progressTotal = total + 1;
        emit self->changed();
    };
    const Result<QList<ExportWorkspace>> collected =
        co_await _exporter.collectExportWorkspaces(all, onProgress);
    // Returning without touching a member is all that can be done once the controller is gone.
    if (!self)
        co_return;
    if (!collected) {
        // Cleared before changed() so that the refresh it causes enables the rows again.
        _isExporting = false;
        _statusIsError = true;
        _statusMessage =
            texts(QStringLiteral("settings_export_error"),
                  {{QStringLiteral("error"), settingsExportFailureText(collected.error())}});
        emit changed();
        co_return;
    }

    // The builders only read the workspaces and the clock's zone, so they run beside the UI.
    const QList<ExportWorkspace> exported = collected.value();
    const QString scopeText = all ? QStringLiteral("account") : QStringLiteral("workspace");
    // Captures copies only and never the controller, so the build can finish on its thread even if
    // the controller is destroyed meanwhile. A key other than md or csv yields JSON.
    std::function<QString()> build = [formatKey, moment, german, scopeText, exported] {
        if (formatKey == QLatin1String("md"))
            return export_builders::buildWexoExportMarkdown(moment, german, exported);
        if (formatKey == QLatin1String("csv"))
            return export_builders::buildWexoExportCsv(exported);
        return export_builders::buildWexoExportJson(moment, scopeText, exported);
    };
    QFuture<QString> building = runOffThread(std::move(build));
    const QString text = co_await building;
    if (!self)
        co_return;
    // Marks the build step as done. The export stays busy until the save below has ended, so no
    // second one can start in between.
    _progressDone = _progressTotal;
    emit changed();

    const QString fileName = export_builders::buildExportFileName(formatKey, moment, scopeName);
    const Result<QString> saved = co_await file_save_stub::saveTextFile(_files, text, fileName);
    if (!self)
        co_return;
    _isExporting = false;
    if (!saved) {
        _statusIsError = true;
        _statusMessage =
            texts(QStringLiteral("settings_export_error"),
                  {{QStringLiteral("error"), settingsExportFailureText(saved.error())}});
    } else {
        _statusIsError = false;
        // A successful result with an empty path means the save was cancelled, which is reported
        // as a normal message and not as an error.
        _statusMessage = saved.value().isEmpty()
                             ? texts(QStringLiteral("settings_export_cancelled"))
                             : texts(QStringLiteral("settings_export_saved_to"),
                                     {{QStringLiteral("path"), saved.value()}});
    }
    emit changed();
}
