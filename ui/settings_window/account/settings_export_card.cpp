/*
 * Builds the export card once in the constructor and redraws all of it from one method,
 * _refresh(). The controller's changed(), the workspace list and the look each lead to that
 * method, which reads the controller's state afresh and keeps only the pills' look string between
 * calls. Clicks go the other way: a format row starts an export and a pill sets the scope, and the
 * result comes back through changed(). The widgets are therefore never updated from a click
 * directly.
 */
#include "settings_window/account/settings_export_card.h"

#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "selection/ui_pill_button.h"
#include "settings_window/account/settings_export_controller.h"
#include "settings_window/account/settings_export_format_row.h"
#include "workspaces/workspaces_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

SettingsExportCard::SettingsExportCard(WorkspacesStore &workspaces, ExportStore &exporter,
                                       FileDialogs &files, QWidget *parent)
    : SettingsAccountCard(Icon::ArrowDown, false, parent)
    , _controller(new SettingsExportController(workspaces, exporter, files, this))
    , _description(new QLabel)
    , _scope(new QWidget)
    , _scopeLabel(new QLabel)
    , _lockRow(new QWidget)
    , _lockText(new QLabel)
    , _status(new QLabel)
    , _progress(new QProgressBar)
{
    setObjectName(QStringLiteral("settingsExportCard"));
    _description->setWordWrap(true);
    body()->addWidget(_description);
    auto *scopeRow = new QHBoxLayout(_scope);
    scopeRow->setContentsMargins(0, 2, 0, 2);
    scopeRow->setSpacing(8);
    scopeRow->addWidget(_scopeLabel);
    scopeRow->addStretch(1);
    body()->addWidget(_scope);
    // Rows are appended in the order of formats(), and _refresh() pairs row i with format i by
    // index, so the two lists must keep the same order and length. Each lambda holds its own copy
    // of the key. The task that runExport() returns is dropped; the coroutine carries on without
    // it.
    for (const SettingsExportController::Format &format : SettingsExportController::formats()) {
        const QString key = format.key;
        auto *row =
            new SettingsExportFormatRow(format.icon, [this, key] { _controller->runExport(key); });
        row->setObjectName(QStringLiteral("settingsExportRow_") + key);
        _rows.append(row);
        body()->addWidget(row);
    }
    auto *lockLine = new QHBoxLayout(_lockRow);
    lockLine->setContentsMargins(0, 0, 0, 0);
    lockLine->setSpacing(8);
    auto *lock = new IconView(Icon::Lock, 14);
    // The icon is not kept in a field, so _refresh() finds it by this name to recolour it.
    lock->setObjectName(QStringLiteral("settingsExportLock"));
    lockLine->addWidget(lock, 0, Qt::AlignTop);
    _lockText->setWordWrap(true);
    lockLine->addWidget(_lockText, 1);
    body()->addWidget(_lockRow);
    _status->setObjectName(QStringLiteral("settingsExportStatus"));
    _status->setWordWrap(true);
    _status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body()->addWidget(_status);
    _progress->setObjectName(QStringLiteral("settingsExportProgress"));
    _progress->setTextVisible(false);
    _progress->setFixedHeight(6);
    body()->addWidget(_progress);

    connect(_controller, &SettingsExportController::changed, this, &SettingsExportCard::_refresh);
    StateStore::subscribe(workspaces, this, StateAspect::Workspaces, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

void SettingsExportCard::_refresh()
{
    const KitLook look = kit_look::current();
    const QColor accent = accentOf(look);
    applyLook(look);
    setTitle(look.text(QStringLiteral("settings_export_title")));
    _description->setText(look.text(QStringLiteral("settings_export_description")));
    styleLabel(_description, look, 13, 400, look.secondaryText());

    _scope->setVisible(_controller->showsScope());
    _scopeLabel->setText(look.text(QStringLiteral("settings_export_scope")));
    styleLabel(_scopeLabel, look, 12.5, 600, look.muted);
    // True selects the second pill and false the first, so exactly one of them is selected after
    // each refresh.
    const bool all = _controller->exportAllWorkspaces();
    const QString currentLabel = look.text(QStringLiteral("settings_export_current_workspace"));
    const QString allLabel = look.text(QStringLiteral("settings_export_all_workspaces"));
    // A pill is made with its label and colour; only a new look or language makes new ones.
    const QString pillLook = currentLabel + u'|' + allLabel + u'|' + accent.name(QColor::HexArgb) +
                             (look.dark ? u'd' : u'l');
    // The null check covers the first call, when there are no pills yet. A click on a pill also
    // ends up here through changed(), but with the same labels and colours it takes the other
    // branch, so the pill whose callback is still running is not deleted.
    if (pillLook != _pillLook || !_current) {
        _pillLook = pillLook;
        delete _current;
        delete _all;
        _current = new UiPillButton(
            currentLabel, {.selected = !all, .isDark = look.dark},
            [this] { _controller->setExportAllWorkspaces(false); }, accent);
        _all = new UiPillButton(
            allLabel, {.selected = all, .isDark = look.dark},
            [this] { _controller->setExportAllWorkspaces(true); }, accent);
        _current->setObjectName(QStringLiteral("settingsExportCurrentScope"));
        _all->setObjectName(QStringLiteral("settingsExportAllScope"));
        // The cast holds because the constructor gave _scope a QHBoxLayout. Deleted pills leave
        // the layout by themselves, so label and stretch are back at 0 and 1, and inserting at 1
        // and 2 gives label, current, all, stretch.
        auto *scopeRow = static_cast<QHBoxLayout *>(_scope->layout());
        scopeRow->insertWidget(1, _current);
        scopeRow->insertWidget(2, _all);
    } else {
        _current->setSelected(!all);
        _all->setSelected(all);
    }

    // Busy dims and blocks all rows together, since the controller runs one export at a time.
    const bool busy = _controller->isExporting();
    for (int i = 0; i < _rows.size(); ++i) {
        const SettingsExportController::Format &format = SettingsExportController::formats().at(i);
        SettingsExportFormatRow *row = _rows.at(i);
        row->setTexts(look.text(format.titleKey), look.text(format.descriptionKey));
        row->setAccent(accent);
        row->setBusy(busy);
    }
    if (auto *lock = findChild<IconView *>(QStringLiteral("settingsExportLock")))
        lock->setColor(look.muted);
    _lockText->setText(look.text(QStringLiteral("settings_export_no_credentials")));
    styleLabel(_lockText, look, 12, 400, look.muted);

    const std::optional<QString> &message = _controller->statusMessage();
    // The line is hidden until the first export sets a message. After that the last outcome stays
    // visible until the next export replaces it.
    _status->setVisible(message && !message->isEmpty());
    _status->setText(message.value_or(QString()));
    styleLabel(_status, look, 12.5, 600, _controller->statusIsError() ? look.danger : accent);
    _progress->setVisible(busy);
    // The range is set before the value because QProgressBar ignores a value outside its range.
    // The minimum of 1 matters before the first export, when the total is 0: a range of 0 to 0
    // would turn the bar into an endless busy indicator. With three workspaces the range is 0 to
    // 4.
    _progress->setRange(0, std::max(1, _controller->progressTotal()));
    _progress->setValue(_controller->progressDone());
    _progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       "QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(look.track().name(QColor::HexArgb), accent.name(QColor::HexArgb)));
}
