#pragma once

#include "client/result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class AppState;
class FileDialogs;
class GuestAccountCalls;
class KitWindowHost;
class Prompter;
class QWidget;
class UrlOpener;

// What the sections of the settings window reach beyond the state. Each section is made with
// these and reads and changes the state itself.
struct SettingsSectionServices
{
    AppState &state;
    // Questions asked from a section (removing an account, deleting a workspace).
    Prompter &prompter;
    // The host the settings window lies in: windows opened from a section (the account forms)
    // stack over it there. None: they open in their own main window's host.
    KitWindowHost *windows = nullptr;
    UrlOpener *urlOpener = nullptr;
    // The open and save dialogs (avatar picking, the export); none: the installed ones.
    FileDialogs *fileDialogs = nullptr;
    // Turning a guest into an account (the account section's guest card); none: no card.
    GuestAccountCalls *guestAccount = nullptr;
    // Whether the session is a guest's; none: not a guest.
    std::function<bool()> isGuestSession = {};
    std::function<QCoro::Task<Result<void>>()> signOut = {};
    // To the sign-in screen, after signing out or deleting the account.
    std::function<void()> goToAuth = {};
    // Closes the settings window (set by the window itself).
    std::function<void()> closeSettings = {};
};

// The view of a section key ("general", "features", "design", "workspaces", "projects",
// "account", "email", "calendars"); any other key shows the account section.
QWidget *makeSettingsSection(const QString &key, const SettingsSectionServices &services,
                             QWidget *parent);
