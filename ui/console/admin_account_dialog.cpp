/*
 * Runs a small confirm-or-cancel dialog as an awaitable question. The runner opens the dialog in
 * the anchor's window stack and waits; the dialog builds its frame and buttons in _setUp(), sends
 * its request in submit() and records the answer in _finish(). That answer is stored before
 * closeRequested is emitted, and the stack's close callback reads it back for the waiting caller.
 * Busy state, look and captions all pass through _refresh().
 */
#include "console/admin_account_dialog.h"

#include "console/admin_dashboard_controller.h"
#include "console/admin_table_paint.h"
#include "framing/admin_dialog_frame.h"
#include "framing/kit_window_stack.h"
#include "progress/ui_busy_spinner.h"
#include "prompts/one_shot_answer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Parameters by value: the frame keeps them while the dialog is open.
QCoro::Task<std::optional<bool>> accountDialogRun(QPointer<QWidget> anchor,
                                                  std::function<AdminAccountDialog *()> make)
{
    // The stack is looked up before make() runs, so without an anchor or a window no dialog is
    // created at all.
    KitWindowStack *windows = anchor ? KitWindowStack::of(anchor) : nullptr;
    if (!windows)
        co_return std::nullopt;
    AdminAccountDialog *dialog = make();
    // Guarded pointers, because the dialog or the stack may be gone by the time a callback below
    // runs.
    const QPointer<AdminAccountDialog> shown(dialog);
    const QPointer<KitWindowStack> opened(windows);
    QObject::connect(dialog, &AdminAccountDialog::closeRequested, dialog, [opened, shown] {
        if (opened && shown)
            opened->close(shown);
    });
    OneShotAnswer<std::optional<bool>> answer;
    KitWindowStack::Options options;
    // Its error banner comes and goes above the fields.
    options.keepsTop = true;
    // Closing through a button finds the stored result. A dismissal never passed through
    // _finish(), so it gives none, as does a dialog already deleted.
    options.onClosed = [shown, give = answer.giver()] {
        give(shown ? shown->result() : std::nullopt);
    };
    if (!windows->open(dialog, std::move(options)))
        co_return std::nullopt;
    co_return co_await answer;
}

} // namespace

// The returned function can be called repeatedly: make is copied into each run, which builds a
// fresh dialog, and the guarded anchor may die in between.
AdminDialogRun AdminAccountDialog::runner(QWidget *anchor,
                                          std::function<AdminAccountDialog *()> make)
{
    return [anchor = QPointer<QWidget>(anchor), make = std::move(make)] {
        return accountDialogRun(anchor, make);
    };
}

// Ends with _refresh(), which calls _texts(), so the subclass must have created the views it
// labels there before calling this.
void AdminAccountDialog::_setUp(Setup setup)
{
    _setup = std::move(setup);
    setObjectName(_setup.objectName);
    _cancel = new QPushButton;
    _cancel->setObjectName(QStringLiteral("adminDialogCancel"));
    _cancel->setFlat(true);
    _cancel->setCursor(Qt::PointingHandCursor);
    _primary = new QPushButton;
    _primary->setObjectName(QStringLiteral("adminDialogPrimary"));
    _primary->setCursor(Qt::PointingHandCursor);
    // The caption is emptied while busy; the minimum width keeps the button from shrinking around
    // the ring.
    _primary->setMinimumWidth(120);
    _spinner = new UiBusySpinner(16, _primary);
    auto *spinnerRow = new QHBoxLayout(_primary);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    spinnerRow->addWidget(_spinner, 0, Qt::AlignCenter);
    _spinner->hide();

    AdminDialogFrame::Content content;
    content.onClose = [this] { _finish(false); };
    content.body = _setup.body;
    content.actions = {_cancel, _primary};
    content.leading = _setup.leading;
    content.width = frameWidth;
    _frame = new AdminDialogFrame(std::move(content));
    _frame->closeButton()->setObjectName(QStringLiteral("adminDialogClose"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(_cancel, &QPushButton::clicked, this, [this] { _finish(false); });
    // The guard sits here because an override of _primaryPressed() need not go through submit(),
    // which has its own busy check.
    connect(_primary, &QPushButton::clicked, this, [this] {
        if (!_busy)
            _primaryPressed();
    });
    _refresh();
}

// Checks the fields, clears the old error, turns busy on and awaits the request. A problem key
// stops it before anything is sent.
QCoro::Task<> AdminAccountDialog::submit()
{
    if (_busy)
        co_return;
    const QString problem = _problemKey();
    if (!problem.isEmpty()) {
        _setError(look().text(problem));
        co_return;
    }
    _setError({});
    _setBusy(true);
    // The frame's close button works during the request, so the dialog may be deleted meanwhile;
    // no member may be touched after the await until this is checked.
    const QPointer<AdminAccountDialog> self(this);
    const Result<void> done = co_await _request();
    if (!self)
        co_return;
    if (done) {
        // Busy stays on, so the buttons remain off while the dialog closes.
        _finish(true);
        co_return;
    }
    _setBusy(false);
    _setError(AdminDashboardController::failureText(done.error()));
}

// Succeeds at once, so a dialog that does not override it closes with true as soon as its fields
// pass.
QCoro::Task<Result<void>> AdminAccountDialog::_request()
{
    co_return Result<void>();
}

void AdminAccountDialog::_setBusy(bool busy)
{
    _busy = busy;
    _refresh();
}

void AdminAccountDialog::_setError(const QString &error)
{
    _error = error;
    _frame->setError(error);
}

// The first answer wins. If the user closes the dialog during a request, false is stored, and a
// later success neither changes it nor emits a second time.
void AdminAccountDialog::_finish(bool result)
{
    if (_result)
        return;
    _result = result;
    emit closeRequested(result);
}

void AdminAccountDialog::lookChanged()
{
    _refresh();
}

void AdminAccountDialog::_refresh()
{
    // A look change can arrive before _setUp() has built the views.
    if (!_frame)
        return;
    const KitLook &kit = look();
    _frame->titleLabel()->setText(kit.text(_setup.titleKey));
    _cancel->setText(kit.text(QStringLiteral("cancel")));
    _primary->setText(_busy ? QString() : kit.text(_setup.primaryKey));
    _cancel->setEnabled(!_busy);
    _primary->setEnabled(!_busy);
    _spinner->setVisible(_busy);
    const QColor onPrimary = QColor::fromRgba(kit.theme.onPrimary);
    _spinner->setColor(onPrimary);
    // The setup holds a pointer to a KitLook member, not a colour, so the value is read anew from
    // the current look on each refresh.
    const QColor colour = kit.*_setup.primaryColour;
    using admin_table_paint::css;
    // Rebuilt whole on each refresh, as colours and scaled sizes come from the look. The disabled
    // primary keeps its colour at 0.6 alpha, the disabled cancel the muted colour at 0.5.
    setStyleSheet(admin_table_paint::controlsCss(kit) +
                  QStringLiteral("QLabel#adminDialogMessage { color: %1; font-size: %2px; }"
                                 "QLabel#adminDialogFieldLabel { color: %1; font-size: %3px;"
                                 " font-weight: 600; }"
                                 "QLineEdit { padding: 8px 6px; }"
                                 "QPushButton#adminDialogPrimary { background: %4; color: %5;"
                                 " min-height: 40px; }"
                                 "QPushButton#adminDialogPrimary:disabled { background: %6; }"
                                 "QPushButton#adminDialogCancel { min-height: 40px; }"
                                 "QPushButton#adminDialogCancel:disabled { color: %7; }")
                      .arg(css(kit.muted), kit.scaledPx(14), kit.scaledPx(12), css(colour),
                           css(onPrimary), css(kit_look::withAlpha(colour, 0.6)),
                           css(kit_look::withAlpha(kit.muted, 0.5))));
    _texts();
}
