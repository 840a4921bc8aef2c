#pragma once

#include "icons/icon.h"
#include "translator.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// What the top bar shows for the shown section and the state, as plain values.
struct HomeTopBarFacts
{
    QString section = QStringLiteral("canvas"); // "canvas", "notes" or "velocity"
    QString viewMode = QStringLiteral("canvas");
    Translator texts;
    bool hasWorkspaces = false;
    bool emailEnabled = false;
    QString lastCreateMode = QStringLiteral("quick");
    // The user's quick-capture shortcut and Ctrl+K, both as labels.
    QString shortcutLabel;
    QString fallbackLabel;
    QColor success;
    QColor note;
    QColor accent;
};

struct HomeTopBarModel
{
    enum class Create { None, NewNote, TwoMode };

    Icon titleIcon = Icon::Dashboard;
    QColor titleColour;
    QString title;
    bool showsWorkspaceSwitcher = false;
    // "search-board", "search-notes" or empty for no field.
    QString searchKey;
    QString searchHint;
    bool showsInbox = false;
    Create create = Create::None;
    QString createLabel;
    Icon createIcon = Icon::Add;
    QString createTooltip;
    // The board's two modes: the main button opens the form rather than quick capture.
    bool formMode = false;
    QStringList menuValues;
    QStringList menuLabels;
    QList<Icon> menuIcons;
    QStringList menuHints;

    static HomeTopBarModel of(const HomeTopBarFacts &facts);
    friend bool operator==(const HomeTopBarModel &, const HomeTopBarModel &) = default;
};

// The offline and pending-writes badge.
struct SyncBadgeModel
{
    bool visible = false;
    // Empty when no write is pending: the icon alone.
    QString countText;
    QString tooltip;

    static SyncBadgeModel of(bool offline, int pending, const Translator &texts);
};
