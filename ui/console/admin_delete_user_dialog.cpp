#include "console/admin_delete_user_dialog.h"

#include "app_translations.h"
#include "console/admin_console_calls.h"
#include "console/admin_dashboard_controller.h"
#include "console/admin_user_table_model.h"
#include "icons/icon_view.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace {

// The warning triangle on a circle tinted with the danger colour.
class AdminDangerBadge : public KitWidget
{
public:
    AdminDangerBadge()
        : _icon(new IconView(Icon::Warning, 20, QColor(), this))
    {
        setFixedSize(36, 36);
        _icon->move(8, 8);
        lookChanged();
    }

protected:
    void lookChanged() override { _icon->setColor(look().danger); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(look().danger, look().dark ? 0.22 : 0.12));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    IconView *_icon;
};

} // namespace

AdminDeleteUserDialog::AdminDeleteUserDialog(const AdminUser &user, AdminConsoleCalls &calls,
                                             QWidget *parent)
    : AdminAccountDialog()
    , _user(user)
    , _calls(calls)
    , _message(new QLabel)
{
    setParent(parent);
    _message->setObjectName(QStringLiteral("adminDialogMessage"));
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _setUp(QStringLiteral("adminDeleteUserDialog"), new AdminDangerBadge, {_message});
}

QString AdminDeleteUserDialog::messageFor(const AdminUser &user, bool german)
{
    const QString named = user.isGuest ? admin_user_table::guestName(user.id, german) : user.email;
    return AppTranslations::t(QStringLiteral("admin_delete_confirm_message"), german,
                              {{QStringLiteral("email"), named}});
}

QCoro::Task<> AdminDeleteUserDialog::_submit()
{
    if (isBusy())
        co_return;
    _setError({});
    _setBusy(true);
    const QPointer<AdminDeleteUserDialog> self(this);
    const Result<void> done = co_await _calls.deleteUser(_user.id);
    if (!self)
        co_return;
    if (done) {
        _finish(true);
        co_return;
    }
    _setBusy(false);
    _setError(AdminDashboardController::failureText(done.error()));
}

QColor AdminDeleteUserDialog::_primaryColour() const
{
    return look().danger;
}

QString AdminDeleteUserDialog::_titleKey() const
{
    return QStringLiteral("admin_delete_confirm_title");
}

QString AdminDeleteUserDialog::_primaryKey() const
{
    return QStringLiteral("admin_delete_user");
}

void AdminDeleteUserDialog::_primaryPressed()
{
    _submit();
}

void AdminDeleteUserDialog::_texts()
{
    _message->setText(messageFor(_user, look().german));
}
