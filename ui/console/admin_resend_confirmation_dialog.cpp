/*
 * Sets up the shared account dialog for sending one user's confirmation again, with an icon and a
 * single message. The constructor creates and names the parts; _texts fills in the message with
 * the user's email and takes the icon's colour from the look.
 */
#include "console/admin_resend_confirmation_dialog.h"

#include "icons/icon_view.h"

#include <QLabel>

AdminResendConfirmationDialog::AdminResendConfirmationDialog(const AdminUser &user, QWidget *parent)
    : AdminAccountDialog()
    , _user(user)
    , _message(new QLabel)
    , _icon(new IconView(Icon::MarkUnread, 24))
{
    setParent(parent);
    _message->setObjectName(QStringLiteral("adminDialogMessage"));
    // As plain text, characters in the email that look like markup are shown as they are.
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _icon->setObjectName(QStringLiteral("adminResendIcon"));
    _setUp({.objectName = QStringLiteral("adminResendConfirmationDialog"),
            .titleKey = QStringLiteral("admin_resend_confirmation_title"),
            .primaryKey = QStringLiteral("admin_resend_confirmation"),
            .primaryColour = &KitLook::warning,
            .leading = _icon,
            .body = {_message}});
}

void AdminResendConfirmationDialog::_texts()
{
    _icon->setColor(look().warning);
    _message->setText(look().text(QStringLiteral("admin_resend_confirmation_message"),
                                  {{QStringLiteral("email"), _user.email}}));
}
