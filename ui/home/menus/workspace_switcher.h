#pragma once

#include "home/menus/home_filter_models.h"
#include "look/kit_widget.h"

#include <QPointer>

#include <functional>

class AppState;
#include <QMenu>

// Names the active workspace with its colour; its menu switches to another workspace or opens
// the workspace settings. Nothing while no workspace is loaded.
class WorkspaceSwitcher : public KitWidget
{
    Q_OBJECT

public:
    WorkspaceSwitcher(AppState &state, std::function<void(const QString &key)> onOpenSettings,
                      QWidget *parent = nullptr);

    WorkspaceSwitcherModel model() const;
    // The menu as it opens now; it deletes itself when closed and follows the state while open.
    QMenu *buildMenu();
    QMenu *openMenu() const { return _menu; }
    // A menu value: a workspace id or "__manage__".
    void choose(const QString &value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override { _follow(); }

private:
    void _follow();
    void _fillMenu(QMenu *menu);

    AppState &_state;
    std::function<void(const QString &key)> _onOpenSettings;
    QPointer<QMenu> _menu;
};
