/*
 * Builds the widgets of the guest upgrade and opens them in the window stack of the calling
 * widget. Input goes from the fields to the controller; each changed() from it leads to
 * _refresh(), which writes the whole state back into the widgets. On closeRequested() the dialog
 * first keeps the result, then the stack is asked to close it, and the stack's onClosed hands that
 * result to the caller. A change of the look runs through _applyLook(), which sets the style sheet
 * and ends in _refresh() too.
 */
#include "auth/guest_account_dialog.h"

#include "auth/guest_account_controller.h"
#include "editing/labelled_input.h"
#include "framing/admin_dialog_frame.h"
#include "framing/kit_window_stack.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "progress/ui_busy_spinner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int guestAccountIconPx = 18;

// Writes the alpha along with the colour, which a plain name() would drop; the translucent colours
// in the style sheet depend on it. Opaque black becomes "#ff000000".
QString guestAccountCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

// The spinner is handed _action in the initialiser list, so _action has to stay declared before
// _spinner in the class: members are initialised in the order of their declaration.
GuestAccountDialog::GuestAccountDialog(GuestAccountCalls &calls, bool passwordStep, QWidget *parent)
    : QWidget(parent)
    , _controller(new GuestAccountController(calls, passwordStep, this))
    , _leading(new IconView(Icon::PersonAdd, 24))
    , _body(new QLabel)
    , _emailGroup(new QWidget)
    , _passwordGroup(new QWidget)
    , _action(new QPushButton)
    , _spinner(new UiBusySpinner(18, _action))
{
    setObjectName(QStringLiteral("guestAccountDialog"));
    _body->setObjectName(QStringLiteral("guestAccountBody"));
    // Once the link was sent the text contains the address the user typed. As plain text it is
    // shown literally, even if it holds markup.
    _body->setTextFormat(Qt::PlainText);
    _body->setWordWrap(true);
    _email =
        addLabelledInput(_emailGroup, &_emailLabel, "guestAccountFieldLabel", "guestAccountEmail");
    _email->setPlaceholderText(QStringLiteral("name@example.com"));
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    _emailIcon = _email->addAction(QIcon(), QLineEdit::LeadingPosition);
    _password = addLabelledInput(_passwordGroup, &_passwordLabel, "guestAccountFieldLabel",
                                 "guestAccountPassword");
    _password->setPlaceholderText(QStringLiteral("••••••••"));
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                   Qt::ImhNoPredictiveText);
    _passwordIcon = _password->addAction(QIcon(), QLineEdit::LeadingPosition);
    _passwordEye = _password->addAction(QIcon(), QLineEdit::TrailingPosition);
    _passwordEye->setObjectName(QStringLiteral("guestAccountEye"));
    _action->setObjectName(QStringLiteral("guestAccountAction"));
    _action->setCursor(Qt::PointingHandCursor);
    _action->setFixedHeight(40);
    _action->setMinimumWidth(140);
    // The spinner lies inside the button, in the place of its text: _refresh() blanks the text
    // while a request runs, and the fixed height and minimum width keep the button from shrinking
    // with it.
    auto *spinnerRow = new QHBoxLayout(_action);
    spinnerRow->addWidget(_spinner, 0, Qt::AlignCenter);

    AdminDialogFrame::Content content;
    // The close button takes the same way as the controller's own endings, so it leaves false as
    // the result instead of nothing.
    content.onClose = [this] { _controller->close(); };
    content.body = {_body, _emailGroup, _passwordGroup};
    content.actions = {_action};
    content.leading = _leading;
    content.width = frameWidth;
    _frame = new AdminDialogFrame(std::move(content));
    _frame->closeButton()->setObjectName(QStringLiteral("guestAccountClose"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_frame);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The setters do not emit changed(), so typing does not set off a _refresh() for every
    // character.
    connect(_email, &QLineEdit::textChanged, _controller, &GuestAccountController::setEmail);
    connect(_password, &QLineEdit::textChanged, _controller, &GuestAccountController::setPassword);
    connect(_email, &QLineEdit::returnPressed, _controller, &GuestAccountController::enter);
    connect(_password, &QLineEdit::returnPressed, _controller, &GuestAccountController::enter);
    connect(_passwordEye, &QAction::triggered, _controller,
            &GuestAccountController::toggleObscurePassword);
    connect(_action, &QPushButton::clicked, _controller, &GuestAccountController::act);
    connect(_controller, &GuestAccountController::changed, this, &GuestAccountDialog::_refresh);
    // This connection must be made before the one in _open(): slots run in the order they were
    // connected, and closing the window before _result is set would report nothing to the caller
    // instead of true or false.
    connect(_controller, &GuestAccountController::closeRequested, this,
            [this](bool result) { _result = result; });
    kit_look::follow(this, [this](const KitLook &) { _applyLook(); });
    // This comes last because it ends in _refresh(), which writes to the frame and to every field
    // created above.
    _applyLook();
}

bool GuestAccountDialog::passwordStep() const
{
    return _controller->passwordStep();
}

GuestAccountDialog *GuestAccountDialog::openAccountStep(QWidget *from, GuestAccountCalls &calls,
                                                        Done done)
{
    return _open(from, calls, false, std::move(done));
}

GuestAccountDialog *GuestAccountDialog::openPasswordStep(QWidget *from, GuestAccountCalls &calls,
                                                         Done done)
{
    return _open(from, calls, true, std::move(done));
}

// Common path of both openers. Without a window stack around `from` it returns null before a
// dialog is created, and `done` is not called.
GuestAccountDialog *GuestAccountDialog::_open(QWidget *from, GuestAccountCalls &calls,
                                              bool passwordStep, Done done)
{
    const QPointer<KitWindowStack> windows = KitWindowStack::of(from);
    if (!windows)
        return nullptr;
    auto *dialog = new GuestAccountDialog(calls, passwordStep);
    // The callbacks below are held outside the dialog and may run when it no longer exists, so
    // they reach it through a guarded pointer.
    const QPointer<GuestAccountDialog> shown(dialog);
    connect(dialog->_controller, &GuestAccountController::closeRequested, dialog, [windows, shown] {
        if (windows && shown)
            windows->close(shown);
    });
    KitWindowStack::Options options;
    // Decided by the step the dialog opens with, not by a step it moves on to later.
    options.dismissible = !passwordStep;
    options.onClosed = [shown, done = std::move(done)] {
        // The result is empty when the dialog was dismissed without closeRequested(), and also
        // when it is already gone by now.
        if (done)
            done(shown ? shown->result() : std::nullopt);
    };
    if (!windows->open(dialog, std::move(options)))
        return nullptr;
    return dialog;
}

// Asks each dialog for its present step, so one that was opened at step 1 and moved on to step 2
// counts as well. A dialog that already has a result is on its way out and does not count, even
// while its widget still exists. A null widget gives false.
bool GuestAccountDialog::passwordStepOpenIn(const QWidget *widget)
{
    if (!widget)
        return false;
    const QList<GuestAccountDialog *> dialogs =
        widget->window()->findChildren<GuestAccountDialog *>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const GuestAccountDialog *dialog) {
        return dialog->passwordStep() && !dialog->result();
    });
}

void GuestAccountDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sizes the frame measured before its fields took their style sheet would stay: hidden
    // fields do not tell the frame that they changed.
    _frame->layout()->invalidate();
    // The frame's layout is invalidated first and this outer one second, as the outer size is made
    // up from the frame's.
    layout()->invalidate();
    updateGeometry();
    _focusInput();
}

// Picks the widget the user needs next. Once the link was sent neither input is shown, which
// leaves the action button.
void GuestAccountDialog::_focusInput()
{
    if (_controller->showsPasswordInput())
        _password->setFocus(Qt::OtherFocusReason);
    else if (_controller->showsEmailInput())
        _email->setFocus(Qt::OtherFocusReason);
    else
        _action->setFocus(Qt::OtherFocusReason);
}

// Sets every widget from the controller and the current look without regard to what changed, so it
// can be called at any time and as often as needed. What depends on a transition, the move of the
// focus, is guarded separately at the end.
void GuestAccountDialog::_refresh()
{
    const GuestAccountController &c = *_controller;
    const KitLook &look = kit_look::current();
    _frame->titleLabel()->setText(look.text(c.titleKey()));
    _leading->setIcon(c.passwordStep() ? Icon::Lock : Icon::PersonAdd);
    _leading->setColor(look.accent);
    _body->setText(c.bodyText());
    _emailGroup->setVisible(c.showsEmailInput());
    _emailLabel->setText(look.text(QStringLiteral("guest_account_email_label")));
    _passwordGroup->setVisible(c.showsPasswordInput());
    _passwordLabel->setText(look.text(QStringLiteral("auth_password")));
    _password->setEchoMode(c.obscurePassword() ? QLineEdit::Password : QLineEdit::Normal);
    const QColor muted = look.secondaryText();
    _emailIcon->setIcon(icon_cache::icon(Icon::Mail, guestAccountIconPx, muted));
    _passwordIcon->setIcon(icon_cache::icon(Icon::Lock, guestAccountIconPx, muted));
    _passwordEye->setIcon(icon_cache::icon(c.obscurePassword() ? Icon::Eye : Icon::EyeOff,
                                           guestAccountIconPx, muted));
    _action->setText(c.isBusy() ? QString() : look.text(c.actionKey()));
    // Disabled while a request runs, so that a click cannot start a second one; Enter in a field
    // is stopped by the controller itself.
    _action->setEnabled(!c.isBusy());
    _spinner->setVisible(c.isBusy());
    _frame->setError(c.error());
    // Straight on to step 2 (the address was confirmed at once): the password is next.
    if (c.passwordStep() && !_shownPasswordStep) {
        // Marked even while the dialog is hidden: if it opens at step 2, the first refresh happens
        // in the constructor and showEvent() sets the focus. Without the mark each later refresh,
        // such as a tap on the eye, would pull the focus back into the password field.
        _shownPasswordStep = true;
        if (isVisible())
            _focusInput();
    }
    // The e-mail field, which may have held the focus, was hidden above. The keyboard goes on to
    // the button that now dismisses the dialog.
    if (c.isSent() && isVisible() && !_action->hasFocus())
        _action->setFocus(Qt::OtherFocusReason);
}

void GuestAccountDialog::_applyLook()
{
    const KitLook &look = kit_look::current();
    const AppTheme &theme = look.theme;
    const QColor primary = QColor::fromRgba(theme.primary);
    const QColor onPrimary = QColor::fromRgba(theme.onPrimary);
    // The first arg() call replaces the eight lowest place markers, %1 to %8, and the second the
    // remaining %9 to %11. A new marker shifts this split: %8 is the primary colour, %9 the text
    // on it, %10 the focus border and %11 the disabled fill.
    setStyleSheet(
        QStringLiteral(
            "QLabel#guestAccountBody { color: %1; font-size: %2px; }"
            "QLabel#guestAccountFieldLabel { color: %3; font-size: %4px; font-weight: 600; }"
            "QLineEdit { background: %5; color: %3; border: 1px solid %6; border-radius: 10px;"
            " padding: 8px 6px; font-size: %2px; selection-background-color: %7; }"
            "QLineEdit:focus { border: 1px solid %7; }"
            "QPushButton#guestAccountAction { background: %8; color: %9; border: none;"
            " border-radius: 10px; padding: 0 18px; font-size: %2px; font-weight: 600; }"
            "QPushButton#guestAccountAction:focus { border: 2px solid %10; }"
            "QPushButton#guestAccountAction:disabled { background: %11; }")
            .arg(guestAccountCss(look.secondaryText()), look.scaledPx(14),
                 guestAccountCss(look.onSurface), look.scaledPx(12), guestAccountCss(look.scaffold),
                 guestAccountCss(look.border()), guestAccountCss(look.accent),
                 guestAccountCss(primary))
            .arg(guestAccountCss(onPrimary), guestAccountCss(kit_look::withAlpha(onPrimary, 0.7)),
                 guestAccountCss(kit_look::withAlpha(primary, 0.6))));
    _spinner->setColor(onPrimary);
    _refresh();
}
