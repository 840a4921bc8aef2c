#pragma once

#include "home/menus/home_user_menu.h"

#include <QWidget>

#include <functional>

class SessionStore;
class SettingsStore;
class StateMessages;
class HomeRailButton;

// The navigation column at the page's left edge: the mark, one button per section, and at the
// bottom help, the light/dark switch, settings and the user menu. Which button is lit comes
// from the chosen section, so a section that fell back to the board still lights its own.
class HomeSectionRail : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString section = QStringLiteral("canvas");
        QString viewMode = QStringLiteral("canvas");
        std::function<void()> onShowBoard;
        std::function<void()> onShowList;
        std::function<void()> onShowNotes;
        std::function<void()> onShowInsights;
        std::function<void(const QString &key)> onOpenSettings;
        std::function<void()> onOpenHelp;
        std::function<void()> onShowAdmin;
    };

    HomeSectionRail(SettingsStore &settings, SessionStore &session, StateMessages &messages,
                    Inputs inputs, HomeUserMenu::Inputs menuCalls, QWidget *parent = nullptr);

    void setView(const QString &section, const QString &viewMode);
    // The admin test; the session's when not set (pictures and tests give their own).
    void setAdminTest(std::function<bool()> isAdmin);

    HomeRailButton *boardButton() const { return _board; }
    HomeRailButton *listButton() const { return _list; }
    HomeRailButton *notesButton() const { return _notes; }
    HomeRailButton *insightsButton() const { return _insights; }
    HomeRailButton *adminButton() const { return _admin; }
    HomeRailButton *helpButton() const { return _help; }
    HomeRailButton *themeButton() const { return _theme; }
    HomeRailButton *settingsButton() const { return _settings; }
    HomeUserMenu *userMenu() const { return _userMenu; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _apply();

    SettingsStore &_settingsStore;
    SessionStore &_session;
    Inputs _inputs;
    std::function<bool()> _isAdmin;
    HomeRailButton *_board;
    HomeRailButton *_list;
    HomeRailButton *_notes;
    HomeRailButton *_insights;
    HomeRailButton *_admin;
    HomeRailButton *_help;
    HomeRailButton *_theme;
    HomeRailButton *_settings;
    HomeUserMenu *_userMenu;
};
