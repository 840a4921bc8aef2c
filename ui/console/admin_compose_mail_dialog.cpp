/*
 * Builds the bulk mail window and binds it to an AdminComposeMail, which holds the texts and the
 * state of the send. Edits flow from the fields into the mail object; its changed() signal leads
 * to refresh(), which writes labels, button states and the error back. The close request is passed
 * on as the dialog's finished signal. refresh() does not write the text of the two input fields,
 * so no edit loops back.
 */
#include "console/admin_compose_mail_dialog.h"

#include "app_translations.h"
#include "console/admin_chip.h"
#include "console/admin_compose_mail.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_cache.h"
#include "progress/ui_busy_spinner.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The message field's height for a number of visible lines.
int composeMailLines(const QPlainTextEdit *field, int lines)
{
    return QFontMetrics(field->font()).lineSpacing() * lines + 18;
}

} // namespace

AdminComposeMailDialog::AdminComposeMailDialog(QList<AdminUser> recipients,
                                               AdminConsoleCalls &calls, QWidget *parent)
    : AdminConsoleDialog(parent)
    , _mail(new AdminComposeMail(std::move(recipients), calls, this))
    , _subjectLabel(fieldLabel())
    , _subject(new QLineEdit)
    , _messageLabel(fieldLabel())
    , _message(new QPlainTextEdit)
    , _nameHint(new QLabel)
    , _dismiss(button(ButtonRole::Muted, QStringLiteral("adminMailDismiss")))
    , _send(button(ButtonRole::Primary, QStringLiteral("adminMailSend")))
    , _counter(new QLabel)
{
    // Beside the text, where the icon was: not centred over it.
    _spinner = new UiBusySpinner(16, _send);
    _spinner->hide();
    _counter->setObjectName(QStringLiteral("adminMailSubjectCounter"));
    _counter->setProperty("adminRole", QStringLiteral("fieldLabel"));
    _counter->setAlignment(Qt::AlignRight);
    setObjectName(QStringLiteral("adminComposeMailDialog"));
    auto *chipBox = new QWidget;
    chipBox->setObjectName(QStringLiteral("adminMailRecipients"));
    auto *wrap = new UiWrapLayout(6, 6, chipBox);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const AdminUser &user : _mail->recipients()) {
        auto *chip = new AdminChip(AdminComposeMail::chipText(user), true);
        // The chip shows the name where there is one, so the tooltip is where the address can
        // still be read.
        chip->setToolTip(user.email);
        wrap->addWidget(chip);
        _chips.append(chip);
    }
    auto *chips = new AdminDialogScroll(chipBox, 1.0);
    // Capped so that a long list of recipients does not stretch the dialog. The list may exceed
    // the mail limit here; send() is what refuses it.
    chips->setMaximumHeight(chipsMaxHeight);

    _subject->setObjectName(QStringLiteral("adminMailSubject"));
    _subject->setMaxLength(AdminComposeMail::maxSubjectLength);
    _message->setObjectName(QStringLiteral("adminMailBody"));
    // Tab moves on to the next control instead of typing a tab into the message.
    _message->setTabChangesFocus(true);
    _nameHint->setProperty("adminRole", QStringLiteral("muted"));
    _nameHint->setTextFormat(Qt::PlainText);
    _nameHint->setWordWrap(true);
    _send->setMinimumWidth(110);
    _send->setIconSize(QSize(16, 16));

    AdminDialogFrame::Content content;
    content.subtitle = QStringLiteral(" ");
    content.body = {chips, labelled(_subjectLabel, _subject, _counter),
                    labelled(_messageLabel, _message, _nameHint)};
    content.actions = {_dismiss, _send};
    content.width = frameWidth;
    connect(_subject, &QLineEdit::textChanged, _mail, [this](const QString &text) {
        // A pasted line break becomes a blank: the subject is one line.
        const QString line = AdminComposeMail::oneLineSubject(text);
        // Setting the text emits textChanged again from inside this handler. The inner run finds a
        // text that is already one line and stores it; the outer run then stores the same line,
        // which setSubject() ignores. So "a\nb" ends as "a b" after one extra round.
        if (line != text)
            _subject->setText(line);
        _mail->setSubject(line);
    });
    connect(_message, &QPlainTextEdit::textChanged, _mail,
            [this] { _mail->setMessage(_message->toPlainText()); });
    connect(_dismiss, &QPushButton::clicked, _mail, &AdminComposeMail::dismiss);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. The outcome comes back through the mail's signals.
    connect(_send, &QPushButton::clicked, _mail, [this] { _mail->send(); });
    connect(_mail, &AdminComposeMail::changed, this, &AdminComposeMailDialog::refresh);
    connect(_mail, &AdminComposeMail::closeRequested, this, &AdminConsoleDialog::finished);
    // The frame is reached through frame() after this call, so the close button can be named only
    // below it.
    setFrame(std::move(content));
    frame()->closeButton()->setObjectName(QStringLiteral("adminMailClose"));
}

void AdminComposeMailDialog::refresh()
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    const bool sending = _mail->isSending();
    // The mail object builds its error texts itself, so it gets the current translator on every
    // refresh. This setter emits nothing and so cannot start another refresh.
    _mail->setTranslator(texts);
    // Counts the stored subject, blanks at its ends included: 17 characters show as 17/200.
    _counter->setText(QStringLiteral("%1/%2")
                          .arg(_mail->subject().size())
                          .arg(AdminComposeMail::maxSubjectLength));
    frame()->titleLabel()->setText(texts(QStringLiteral("admin_mail_title")));
    if (QLabel *subtitle = frame()->subtitleLabel())
        subtitle->setText(texts(QStringLiteral("admin_mail_recipient_count"),
                                {{QStringLiteral("count"), _mail->recipients().size()}}));
    _subjectLabel->setText(texts(QStringLiteral("admin_mail_subject")));
    _subject->setPlaceholderText(texts(QStringLiteral("admin_mail_subject_hint")));
    _messageLabel->setText(texts(QStringLiteral("admin_mail_body")));
    _message->setPlaceholderText(texts(QStringLiteral("admin_mail_body_hint")));
    // Set again on each refresh because the line height follows the field's font.
    _message->setMinimumHeight(composeMailLines(_message, 8));
    _message->setMaximumHeight(composeMailLines(_message, 14));
    _nameHint->setText(texts(QStringLiteral("admin_mail_name_hint")));
    // After a partial failure this reads as close and no longer as cancel, since some mails are
    // already out.
    _dismiss->setText(texts(_mail->dismissKey()));
    _dismiss->setEnabled(!sending);
    _send->setText(texts(QStringLiteral("admin_mail_send")));
    // The spinner stands where the icon was.
    _send->setIcon(sending ? QIcon()
                           : icon_cache::icon(Icon::Send, 16,
                                              kit.theme.onPrimary
                                                  ? QColor::fromRgba(kit.theme.onPrimary)
                                                  : QColor(Qt::white)));
    // Stays off after a partial failure too, as a second send would reach those who already have
    // the mail.
    _send->setEnabled(_mail->canSend());
    _spinner->setVisible(sending);
    // Placed on each refresh while sending, because the button's height is known only once it is
    // laid out: a spinner 16 high in a button 36 high sits at y = 10.
    if (sending)
        _spinner->move(16, (_send->height() - _spinner->height()) / 2);
    frame()->setError(_mail->error());
}

void AdminComposeMailDialog::showEvent(QShowEvent *event)
{
    AdminConsoleDialog::showEvent(event);
    _subject->setFocus(Qt::OtherFocusReason);
}
