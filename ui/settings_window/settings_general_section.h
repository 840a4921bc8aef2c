#pragma once

#include <QWidget>

class CapacityStore;
class SettingsEmailNotifyCard;
class SettingsShortcutCard;
class SettingsStore;
class SettingsWorkHoursCard;
class WorkspacesStore;

// The section "general": the language card, then the work hours, the mail notices and the
// quick-capture shortcut, one card each.
class SettingsGeneralSection : public QWidget
{
    Q_OBJECT

public:
    SettingsGeneralSection(SettingsStore &settings, WorkspacesStore &workspaces,
                           CapacityStore &capacity, QWidget *parent = nullptr);

    // "de" then "en".
    QList<QWidget *> languageTiles() const { return _tiles; }
    SettingsWorkHoursCard *workHoursCard() const { return _workHours; }
    SettingsEmailNotifyCard *emailNotifyCard() const { return _emailNotify; }
    SettingsShortcutCard *shortcutCard() const { return _shortcut; }

private:
    void _rebuildLanguage();

    SettingsStore &_settings;
    QWidget *_languageSlot;
    QWidget *_language = nullptr;
    QList<QWidget *> _tiles;
    SettingsWorkHoursCard *_workHours;
    SettingsEmailNotifyCard *_emailNotify;
    SettingsShortcutCard *_shortcut;
};
