/*
 * Builds the deletion question and shows it in the window stack of the calling widget. Clicks and
 * Escape go to the controller; its changed signal updates the buttons and the error box through
 * _refresh(). Its closeRequested signal first stores the result and then closes the window, and
 * the onClosed callback hands that stored result to the caller.
 */
#include "settings_window/account/settings_account_delete_dialog.h"

#include "app_translations.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_view.h"
#include "settings_window/account/settings_account_button.h"
#include "settings_window/account/settings_account_card.h"
#include "settings_window/account/settings_account_delete_controller.h"
#include "settings_window/account/settings_account_message_box.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// The controller is built from *_calls, so calls must not be null, and _calls has to stay declared
// before _controller. The controller keeps only a reference; the shared pointer held here is what
// keeps the calls alive.
SettingsAccountDeleteDialog::SettingsAccountDeleteDialog(
    std::shared_ptr<SettingsAccountCalls> calls, const Translator &texts, QWidget *parent)
    : KitWidget(parent)
    , _calls(std::move(calls))
    , _controller(new SettingsAccountDeleteController(*_calls, texts, this))
    , _texts(texts)
    , _title(new QLabel)
    , _warning(new QLabel)
    , _text(new QLabel)
    , _error(new SettingsAccountMessageBox)
    , _cancel(new SettingsAccountButton(SettingsAccountButton::Kind::Plain))
    , _confirm(new SettingsAccountButton(SettingsAccountButton::Kind::Filled))
{
    setObjectName(QStringLiteral("settingsAccountDeleteDialog"));
    // Escape reaches it also when none of its buttons holds the focus.
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(14);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *icon = new IconView(Icon::ErrorOutline, 24);
    icon->setObjectName(QStringLiteral("settingsAccountDeleteIcon"));
    titleRow->addWidget(icon, 0, Qt::AlignVCenter);
    titleRow->addWidget(_title, 1);
    column->addLayout(titleRow);
    for (QLabel *label : {_title, _warning, _text})
        label->setWordWrap(true);
    column->addWidget(_warning);
    column->addWidget(_text);
    column->addWidget(_error);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_confirm);
    column->addSpacing(4);
    column->addLayout(actions);
    _cancel->setText(texts(QStringLiteral("cancel")));
    connect(_cancel, &QPushButton::clicked, _controller, &SettingsAccountDeleteController::cancel);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // task object.
    connect(_confirm, &QPushButton::clicked, this, [this] { _controller->confirm(); });
    connect(_controller, &SettingsAccountDeleteController::changed, this,
            &SettingsAccountDeleteDialog::_refresh);
    // Connected here, before open() adds the connection that closes the window. Qt calls slots in
    // the order they were connected, so result() is already right when the window closes.
    connect(_controller, &SettingsAccountDeleteController::closeRequested, this,
            [this](bool result) { _result = result; });
    _title->setText(texts(QStringLiteral("settings_account_permanently_delete_account")));
    _warning->setText(texts(QStringLiteral("settings_account_warning_action_cannot_undone")));
    _text->setText(texts(QStringLiteral("settings_account_all_data_permanently_irreversibly")));
    // Gives the first colours, fonts and confirm label, so it has to come after all widgets and
    // the controller exist.
    lookChanged();
}

SettingsAccountDeleteDialog *
SettingsAccountDeleteDialog::open(QWidget *from, std::shared_ptr<SettingsAccountCalls> calls,
                                  const Translator &texts, std::function<void(bool)> done)
{
    // Without a window stack no dialog is created and done is never called.
    const QPointer<KitWindowStack> windows = KitWindowStack::of(from);
    if (!windows)
        return nullptr;
    auto *dialog = new SettingsAccountDeleteDialog(std::move(calls), texts);
    const QPointer<SettingsAccountDeleteDialog> shown(dialog);
    // The lambda owns neither the stack nor the dialog, so it checks that both still exist.
    connect(dialog->_controller, &SettingsAccountDeleteController::closeRequested, dialog,
            [windows, shown] {
                if (windows && shown)
                    windows->close(shown);
            });
    KitWindowStack::Options options;
    // Escape is handled in keyPressEvent() instead, where the controller can refuse it during a
    // deletion.
    options.dismissible = false;
    // If the dialog no longer exists at this point, done hears false, the same as for a cancel.
    options.onClosed = [shown, done = std::move(done)] {
        if (done)
            done(shown && shown->result());
    };
    if (!windows->open(dialog, std::move(options)))
        return nullptr;
    return dialog;
}

// The width is fixed and the height follows from the wrapped labels, so a longer translation or a
// visible error makes the dialog taller.
QSize SettingsAccountDeleteDialog::sizeHint() const
{
    return {dialogWidth, layout()->heightForWidth(dialogWidth)};
}

void SettingsAccountDeleteDialog::lookChanged()
{
    const KitLook &l = look();
    // The icon has no member of its own; it is found by the object name set in the constructor.
    if (auto *icon = findChild<IconView *>(QStringLiteral("settingsAccountDeleteIcon")))
        icon->setColor(l.danger);
    SettingsAccountCard::styleLabel(_title, l, 18, 700, l.onSurface);
    SettingsAccountCard::styleLabel(_warning, l, 14, 700, l.danger);
    SettingsAccountCard::styleLabel(_text, l, 13.5, 400, l.secondaryText());
    _cancel->applyLook(l, l.muted);
    _confirm->applyLook(l, l.danger, SettingsAccountCard::onColourOf(l.danger));
    // The error box takes its colours only when it is filled, so a new look has to pass through
    // here too.
    _refresh();
}

void SettingsAccountDeleteDialog::_refresh()
{
    const bool deleting = _controller->isDeleting();
    _cancel->setEnabled(!deleting);
    _confirm->setEnabled(!deleting);
    _confirm->setBusy(deleting);
    // The spinner stands in place of the label.
    _confirm->setText(
        deleting ? QString()
                 : _texts(QStringLiteral("settings_account_yes_delete_account_permanently")));
    // confirm() clears the error before it starts, so an old message disappears as soon as the
    // user tries again.
    const std::optional<QString> &error = _controller->errorText();
    _error->setVisible(error.has_value());
    if (error)
        _error->show(*error, true, look());
    // The error box may have appeared or gone, which changes sizeHint(); the parent has to ask for
    // it again.
    updateGeometry();
}

// Only Escape without modifiers cancels. It is accepted even while a deletion runs and cancel()
// does nothing, so the key does not travel on to a parent widget.
void SettingsAccountDeleteDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        _controller->cancel();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void SettingsAccountDeleteDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintFrame(p, QRectF(rect()), 16, look().card, look().divider);
}
