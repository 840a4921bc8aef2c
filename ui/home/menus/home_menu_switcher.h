#pragma once

#include "look/kit_widget.h"

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>

// A switcher of the home page's bars: a painted button whose menu lists the choices and ends in
// a row that opens their page of the settings. A kind paints its button and fills its choices;
// the menu deletes itself when closed and is filled anew while open when the kind asks.
class HomeMenuSwitcher : public KitWidget
{
    Q_OBJECT

public:
    // What tells the kinds apart beyond their choices.
    struct Kind
    {
        QString menuName;     // the menu's object name
        int itemHeight = 36;  // logical pixels
        int menuMinWidth = 0; // none when 0
        int manageIconPx = 16;
        QString manageLabelKey; // the text key of the settings row
        QString settingsPage;   // the settings page the row opens
    };

    // The menu as it opens now.
    QMenu *buildMenu();
    QMenu *openMenu() const { return _menu; }

protected:
    HomeMenuSwitcher(Kind kind, std::function<void(const QString &page)> onOpenSettings,
                     QWidget *parent = nullptr);

    // The choices above the settings row.
    virtual void fillChoices(QMenu *menu) = 0;
    // Empties the open menu and fills it again.
    void refillMenu();
    void openSettings() const;
    // Opens the menu under the button unless it is open.
    void popUp();
    void tapped(const QPointF &point) override;

private:
    void _fill(QMenu *menu);

    Kind _kind;
    std::function<void(const QString &page)> _onOpenSettings;
    QPointer<QMenu> _menu;
};
