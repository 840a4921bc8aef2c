#pragma once

#include "icons/icon.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ExportStore;
class FileDialogs;
class WorkspacesStore;

// The export card without its widgets: the scope, the one export that may run, its progress and
// the status line. An export takes its scope and moment once, collects the workspaces, builds the
// file's text off the UI thread and saves it through the save dialog; a failed read or write
// leaves no file behind.
class SettingsExportController : public QObject
{
    Q_OBJECT

public:
    struct Format
    {
        QString key; // also the file's extension
        Icon icon;
        QString titleKey;
        QString descriptionKey;
    };
    // JSON, Markdown, CSV: the rows in their order.
    static const QList<Format> &formats();

    SettingsExportController(WorkspacesStore &workspaces, ExportStore &exporter, FileDialogs &files,
                             QObject *parent = nullptr);

    bool exportAllWorkspaces() const { return _exportAllWorkspaces; }
    bool isExporting() const { return _isExporting; }
    const std::optional<QString> &statusMessage() const { return _statusMessage; }
    bool statusIsError() const { return _statusIsError; }
    // The scope choice shows only with more than one workspace.
    bool showsScope() const;
    // The running export's steps: one per workspace read, one for the build.
    int progressDone() const { return _progressDone; }
    int progressTotal() const { return _progressTotal; }

    // Applies to the next export; a running one keeps its scope.
    void setExportAllWorkspaces(bool all);
    // In the language of the look at its start.
    QCoro::Task<> runExport(QString formatKey);

    // Runs the work on a thread of its own; the caller's thread stays free meanwhile.
    static QFuture<QString> runOffThread(std::function<QString()> work);

signals:
    void changed();

private:
    WorkspacesStore &_workspaces;
    ExportStore &_exporter;
    FileDialogs &_files;
    bool _exportAllWorkspaces = false;
    bool _isExporting = false;
    std::optional<QString> _statusMessage;
    bool _statusIsError = false;
    int _progressDone = 0;
    int _progressTotal = 0;
};
