#pragma once

#include "settings_window/account/settings_account_card.h"

#include <QList>

class ExportStore;
class FileDialogs;
class QLabel;
class QProgressBar;
class SettingsExportController;
class SettingsExportFormatRow;
class UiPillButton;
class WorkspacesStore;

// The account section's export: the scope (with more than one workspace), one row per format,
// the note that no credentials are exported, and the status line with the running export's
// progress. It follows the language, the theme and the workspace list while shown.
class SettingsExportCard : public SettingsAccountCard
{
    Q_OBJECT

public:
    SettingsExportCard(WorkspacesStore &workspaces, ExportStore &exporter, FileDialogs &files,
                       QWidget *parent = nullptr);

    SettingsExportController &controller() const { return *_controller; }
    const QList<SettingsExportFormatRow *> &rows() const { return _rows; }
    QWidget *scopeBlock() const { return _scope; }
    UiPillButton *currentScopePill() const { return _current; }
    UiPillButton *allScopePill() const { return _all; }
    QLabel *status() const { return _status; }
    QProgressBar *progress() const { return _progress; }

private:
    void _refresh();

    SettingsExportController *_controller;
    QLabel *_description;
    QWidget *_scope;
    QLabel *_scopeLabel;
    UiPillButton *_current = nullptr;
    UiPillButton *_all = nullptr;
    QString _pillLook;
    QList<SettingsExportFormatRow *> _rows;
    QWidget *_lockRow;
    QLabel *_lockText;
    QLabel *_status;
    QProgressBar *_progress;
};
