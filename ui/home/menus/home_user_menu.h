#pragma once

#include "client/result.h"
#include "home/menus/home_user_menu_model.h"
#include "look/kit_widget.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPointer>

#include <functional>

class SessionStore;
class StateMessages;
class Prompter;
#include <QMenu>

// The avatar at the rail's foot and its pop-up: who is signed in, the account entry (or, for a
// guest, the way to an account), signing out and the published version.
class HomeUserMenu : public KitWidget
{
    Q_OBJECT

public:
    // What the menu reaches beyond the state; every call may be missing.
    struct Inputs
    {
        std::function<bool()> isGuest;
        // The published version as it stands when the menu opens.
        std::function<QString()> version;
        std::function<QCoro::Task<Result<void>>()> signOut;
        // To the sign-in screen.
        std::function<void()> goToAuth;
        // Opens the dialog that links the guest to an e-mail address.
        std::function<void()> onCreateAccount;
        // The shared one when none.
        Prompter *prompter = nullptr;
    };

    // The session gives the name, address and picture; a failed sign-out is logged to messages.
    HomeUserMenu(SessionStore &session, StateMessages &messages,
                 std::function<void(const QString &key)> onOpenSettings, Inputs inputs,
                 QWidget *parent = nullptr);

    HomeUserMenuModel model() const;
    // The pop-up as it opens now; it deletes itself when closed.
    QMenu *buildMenu();
    QMenu *openMenu() const { return _menu; }
    // Runs an entry: "account", "create_account" or "logout".
    QCoro::Task<> choose(QString value);
    // The colour the initial is drawn in now.
    QColor initialColour() const;
    bool showsImage() const { return !_image.isNull(); }

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;

private:
    void _followAvatar();
    QCoro::Task<> _loadAvatar(QString url);

    SessionStore &_session;
    StateMessages &_messages;
    std::function<void(const QString &key)> _onOpenSettings;
    Inputs _inputs;
    QPointer<QMenu> _menu;
    QString _avatarUrl;
    QImage _image;
    bool _imageFailed = false;
};
