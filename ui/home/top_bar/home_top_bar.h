#pragma once

#include "framing/ui_ghost_icon_button.h"
#include "home/top_bar/home_create_split_button.h"
#include "home/top_bar/home_search_field.h"
#include "home/top_bar/home_top_bar_model.h"
#include "look/kit_look.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AccountsStore;
class BoardStore;
class QHBoxLayout;
class SettingsStore;
class ShellHost;
class SyncCoordinator;
class SyncStatusBadge;
class WorkspacesStore;
class WorkspaceSwitcher;

// What the top bar reads: the search, undo and the creation mode on the board, the unread mail,
// the workspaces to switch between, and the offline state for its badge.
struct HomeTopBarStores
{
    SettingsStore &settings;
    WorkspacesStore &workspaces;
    BoardStore &board;
    AccountsStore &accounts;
    ShellHost &shell;
    // nullptr without offline sync.
    SyncCoordinator *sync;
};

// The bar above every section but the admin console: the section's title, the workspace
// switcher, the section's search, the sync badge, undo and redo, the inbox and the create
// control.
class HomeTopBar : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString section = QStringLiteral("canvas");
        QString viewMode = QStringLiteral("canvas");
        QString notesQuery;
        std::function<void(const QString &key)> onOpenSettings;
        std::function<void()> onOpenInbox;
        std::function<void()> onQuickCapture;
        std::function<void()> onCreateForm;
        std::function<void()> onNewNote;
        std::function<void(const QString &text)> onNotesQueryChanged;
    };

    HomeTopBar(HomeTopBarStores stores, Inputs inputs, QWidget *parent = nullptr);

    void setView(const QString &section, const QString &viewMode, const QString &notesQuery);
    HomeTopBarModel model() const;

    WorkspaceSwitcher *workspaceSwitcher() const { return _workspaces; }
    HomeSearchField *searchField() const { return _search; }
    SyncStatusBadge *syncBadge() const { return _badge; }
    UiGhostIconButton *undoButton() const { return _undo; }
    UiGhostIconButton *redoButton() const { return _redo; }
    UiGhostIconButton *inboxButton() const { return _inbox; }
    HomeCreateSplitButton *createButton() const { return _create; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the bar's painting and its actions were last made from. An undo step changes none of
    // it: the two history buttons follow in place, without new widgets or a new layout.
    struct Shown
    {
        HomeTopBarModel model;
        KitLook look; // colours and language
        int unreadEmails = 0;
        bool operator==(const Shown &) const = default;
    };

    void _rebuild();
    void _rebuildSearch(const HomeTopBarModel &shown);
    void _rebuildActions(const HomeTopBarModel &shown);
    void _followHistory();
    void _chooseCreateMode(const QString &value);

    HomeTopBarStores _stores;
    Inputs _inputs;
    WorkspaceSwitcher *_workspaces;
    QWidget *_searchSlot;
    QPointer<HomeSearchField> _search;
    SyncStatusBadge *_badge;
    QHBoxLayout *_actions;
    QPointer<UiGhostIconButton> _undo;
    QPointer<UiGhostIconButton> _redo;
    QPointer<UiGhostIconButton> _inbox;
    QPointer<HomeCreateSplitButton> _create;
    std::optional<Shown> _shown;
};
