/*
 * Holds two small dialogs of the same build: one confirms a destructive step, the other edits the
 * published version. Both leave the work to a step object, whose changed() signal leads to
 * refresh() and whose close request becomes the dialog's finished signal. While the step is busy,
 * refresh() disables the two action buttons and shows a spinner in place of the label. After a
 * failure the buttons work again and the error stands in the frame.
 */
#include "console/admin_confirm_dialog.h"

#include "app_translations.h"
#include "console/admin_confirm_step.h"
#include "console/admin_console_look.h"
#include "icons/icon_view.h"
#include "progress/ui_busy_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

// The warning triangle on a circle tinted with the danger colour.
class ConfirmWarningBadge : public KitWidget
{
public:
    // Fixed at equal sides, so the ellipse drawn into its rectangle is a circle.
    ConfirmWarningBadge() { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(admin_console_look::badgeTint(look(), look().danger));
        p.drawEllipse(rect());
    }
};

QLabel *confirmMutedText()
{
    auto *label = new QLabel;
    label->setProperty("adminRole", QStringLiteral("muted"));
    // Plain text, so that characters such as < in a message show as they are and are not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// The step takes its action from _request, so _request has to stay declared before _step in the
// class. The title, message and button label are read from _request too, the label again on each
// refresh.
AdminConfirmDialog::AdminConfirmDialog(AdminConfirmRequest request, QWidget *parent)
    : AdminConsoleDialog(parent)
    , _request(std::move(request))
    , _step(new AdminConfirmStep(_request.action, this))
    , _icon(new IconView(Icon::Warning, 20))
    , _message(confirmMutedText())
    , _cancel(button(ButtonRole::Muted, QStringLiteral("adminConfirmCancel")))
    , _confirm(button(ButtonRole::Danger, QStringLiteral("adminConfirmAction")))
{
    _spinner = centredSpinner(_confirm);
    setObjectName(QStringLiteral("adminConfirmDialog"));
    // The badge paints just the circle; the icon is a child centred on it by the layout, which
    // leaves 8 on each side of a 20 wide icon in 36.
    auto *badge = new ConfirmWarningBadge;
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(_icon, 0, Qt::AlignCenter);
    _message->setText(_request.message);
    // Keeps the button from shrinking to nothing when refresh() empties its label for the spinner.
    _confirm->setMinimumWidth(120);

    AdminDialogFrame::Content content;
    content.title = _request.title;
    content.leading = badge;
    content.body = {_message};
    content.actions = {_cancel, _confirm};
    content.width = frameWidth;
    connect(_cancel, &QPushButton::clicked, _step, &AdminConfirmStep::cancel);
    connect(_confirm, &QPushButton::clicked, _step, [this] { _step->submit(); });
    connect(_step, &AdminConfirmStep::changed, this, &AdminConfirmDialog::refresh);
    connect(_step, &AdminConfirmStep::closeRequested, this, &AdminConsoleDialog::finished);
    setFrame(std::move(content));
    frame()->closeButton()->setObjectName(QStringLiteral("adminConfirmClose"));
}

// Runs on each change of the step. The icon's colour is set here and not in the constructor, so it
// follows the look.
void AdminConfirmDialog::refresh()
{
    const bool busy = _step->isBusy();
    _icon->setColor(look().danger);
    _cancel->setText(look().text(QStringLiteral("cancel")));
    _cancel->setEnabled(!busy);
    // The spinner is centred on the button, so the label has to go while it shows.
    _confirm->setText(busy ? QString() : _request.confirmLabel);
    _confirm->setEnabled(!busy);
    _spinner->setVisible(busy);
    frame()->setError(_step->error());
}

AdminVersionDialog::AdminVersionDialog(const QString &currentVersion, AdminConsoleCalls &calls,
                                       QWidget *parent)
    : AdminConsoleDialog(parent)
    , _edit(new AdminVersionEdit(currentVersion, calls, this))
    , _hint(confirmMutedText())
    , _field(new QLineEdit)
    , _cancel(button(ButtonRole::Muted, QStringLiteral("adminVersionCancel")))
    , _save(button(ButtonRole::Primary, QStringLiteral("adminVersionSave")))
{
    _spinner = centredSpinner(_save);
    setObjectName(QStringLiteral("adminVersionDialog"));
    _field->setObjectName(QStringLiteral("adminVersionField"));
    // The same limit that the edit cuts to, so the field cannot show more than what is stored.
    _field->setMaxLength(AdminVersionEdit::maxLength);
    _field->setPlaceholderText(QStringLiteral("1.4.0"));
    // Filled before textChanged is connected; the edit already holds this version.
    _field->setText(_edit->version());
    _save->setMinimumWidth(96);

    AdminDialogFrame::Content content;
    content.body = {_hint, _field};
    content.actions = {_cancel, _save};
    content.width = frameWidth;
    // The field stays open while a store runs. The version is read when the store starts, so later
    // typing counts only for another try after a failure.
    connect(_field, &QLineEdit::textChanged, _edit, &AdminVersionEdit::setVersion);
    // Enter stores as Save does; the edit starts nothing while a store runs.
    connect(_field, &QLineEdit::returnPressed, _edit, [this] { _edit->submit(); });
    connect(_cancel, &QPushButton::clicked, _edit, &AdminConfirmStep::cancel);
    connect(_save, &QPushButton::clicked, _edit, [this] { _edit->submit(); });
    connect(_edit, &AdminConfirmStep::changed, this, &AdminVersionDialog::refresh);
    connect(_edit, &AdminConfirmStep::closeRequested, this, &AdminConsoleDialog::finished);
    setFrame(std::move(content));
    frame()->closeButton()->setObjectName(QStringLiteral("adminVersionClose"));
}

// Leaves the field's text alone, so what was typed survives a failed store.
void AdminVersionDialog::refresh()
{
    const Translator texts = look().translator();
    const bool busy = _edit->isBusy();
    frame()->titleLabel()->setText(texts(QStringLiteral("admin_version_title")));
    _hint->setText(texts(QStringLiteral("admin_version_hint")));
    _cancel->setText(texts(QStringLiteral("cancel")));
    _cancel->setEnabled(!busy);
    _save->setText(busy ? QString() : texts(QStringLiteral("save")));
    _save->setEnabled(!busy);
    _spinner->setVisible(busy);
    frame()->setError(_edit->error());
}

void AdminVersionDialog::showEvent(QShowEvent *event)
{
    AdminConsoleDialog::showEvent(event);
    // Puts the cursor in the field, so typing and Enter work without a click.
    _field->setFocus(Qt::OtherFocusReason);
}
