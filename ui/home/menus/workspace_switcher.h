#pragma once

#include "home/menus/home_filter_models.h"
#include "home/menus/home_menu_switcher.h"

#include <functional>

class ShellHost;
class WorkspacesStore;

// Names the active workspace with its colour; its menu switches to another workspace or opens
// the workspace settings. Nothing while no workspace is loaded.
class WorkspaceSwitcher : public HomeMenuSwitcher
{
    Q_OBJECT

public:
    WorkspaceSwitcher(WorkspacesStore &workspaces, ShellHost &shell,
                      std::function<void(const QString &key)> onOpenSettings,
                      QWidget *parent = nullptr);

    WorkspaceSwitcherModel model() const;
    // A menu value: a workspace id or "__manage__".
    void choose(const QString &value);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override { _follow(); }
    void fillChoices(QMenu *menu) override;

private:
    void _follow();

    WorkspacesStore &_workspaces;
    ShellHost &_shell;
};
