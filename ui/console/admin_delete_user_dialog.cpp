/*
 * Asks for confirmation and deletes one user, as a variant of the shared account dialog. The
 * constructor gives _setUp the keys, the colour and the widgets, while the overrides supply the
 * question's wording and the backend request.
 */
#include "console/admin_delete_user_dialog.h"

#include "console/admin_console_calls.h"
#include "console/admin_user_table_model.h"
#include "icons/icon_view.h"

#include <QLabel>
#include <QPainter>

namespace {

// The warning triangle on a circle tinted with the danger colour.
class AdminDangerBadge : public KitWidget
{
public:
    AdminDangerBadge()
        : _icon(new IconView(Icon::Warning, 20, QColor(), this))
    {
        setFixedSize(36, 36);
        // Centres the 20 pixel icon in the 36 pixel circle: (36 - 20) / 2 = 8.
        _icon->move(8, 8);
        // Replaces the invalid colour the icon was created with.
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

// Keeps its own copy of the user, so a reload of the lists does not affect an open dialog.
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
    // The message label is still empty here; _texts fills it.
    _setUp({.objectName = QStringLiteral("adminDeleteUserDialog"),
            .titleKey = QStringLiteral("admin_delete_confirm_title"),
            .primaryKey = QStringLiteral("admin_delete_user"),
            .primaryColour = &KitLook::danger,
            .leading = new AdminDangerBadge,
            .body = {_message}});
}

QString AdminDeleteUserDialog::messageFor(const AdminUser &user, const Translator &texts)
{
    // A guest is named by a text made from the id, which then fills the same email placeholder.
    const QString named = user.isGuest ? admin_user_table::guestName(user.id, texts) : user.email;
    return texts(QStringLiteral("admin_delete_confirm_message"),
                 {{QStringLiteral("email"), named}});
}

QCoro::Task<Result<void>> AdminDeleteUserDialog::_request()
{
    // The id decides who is deleted, not the name shown in the question.
    return _calls.deleteUser(_user.id);
}

void AdminDeleteUserDialog::_texts()
{
    _message->setText(messageFor(_user, look().translator()));
}
