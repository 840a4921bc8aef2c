#include "console/admin_resend_confirmation_dialog.h"

#include "app_translations.h"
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
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _icon->setObjectName(QStringLiteral("adminResendIcon"));
    _setUp(QStringLiteral("adminResendConfirmationDialog"), _icon, {_message});
}

QColor AdminResendConfirmationDialog::_primaryColour() const
{
    return look().warning;
}

QString AdminResendConfirmationDialog::_titleKey() const
{
    return QStringLiteral("admin_resend_confirmation_title");
}

QString AdminResendConfirmationDialog::_primaryKey() const
{
    return QStringLiteral("admin_resend_confirmation");
}

void AdminResendConfirmationDialog::_primaryPressed()
{
    _finish(true);
}

void AdminResendConfirmationDialog::_texts()
{
    _icon->setColor(look().warning);
    _message->setText(AppTranslations::t(QStringLiteral("admin_resend_confirmation_message"),
                                         look().german, {{QStringLiteral("email"), _user.email}}));
}
