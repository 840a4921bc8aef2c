#pragma once

#include "framing/ui_bar_toggle.h"
#include "home/list/task_list_sort_menu.h"
#include "home/list/task_list_status_segments.h"
#include "home/rail/home_rail_model.h"
#include "look/kit_look.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BoardStore;
class CapacityStore;
class CompletionStore;
class FiltersStore;
class SettingsStore;
class HomeCanvasSwitcher;
class HomeProjectFilterSwitcher;
class QHBoxLayout;

// The bar under the top bar while the board shows: the facet switcher and the project filter,
// then the list's status segments and sort menu, or the grid's capacity and completed toggles.
class HomeSectionHeader : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString viewMode = QStringLiteral("canvas");
        bool showCompleted = false;
        std::function<void()> onToggleCompleted;
        std::function<void(const QString &key)> onOpenSettings;
    };

    // What the header reads and writes: the facets, the project filter, the list's order, the
    // capacity outline and the completed count.
    struct Stores
    {
        BoardStore &board;
        FiltersStore &filters;
        SettingsStore &settings;
        CapacityStore &capacity;
        CompletionStore &completion;
    };

    HomeSectionHeader(Stores stores, Inputs inputs, QWidget *parent = nullptr);

    void setView(const QString &viewMode, bool showCompleted);
    HomeSectionHeaderModel model() const;

    HomeCanvasSwitcher *canvasSwitcher() const { return _facets; }
    HomeProjectFilterSwitcher *projectFilter() const { return _projects; }
    UiBarToggle *capacityToggle() const { return _capacity; }
    UiBarToggle *completedToggle() const { return _completed; }
    TaskListStatusSegments *statusSegments() const { return _segments; }
    TaskListSortMenu *sortMenu() const { return _sort; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the toggles were last made from: a node change that leaves it as it was (most do)
    // makes no widgets and lays nothing out again.
    struct Shown
    {
        HomeSectionHeaderModel model;
        KitLook look; // colours and language
        bool operator==(const Shown &) const = default;
    };

    void _rebuild();

    Stores _stores;
    Inputs _inputs;
    HomeCanvasSwitcher *_facets;
    HomeProjectFilterSwitcher *_projects;
    QHBoxLayout *_modeRow;
    QHBoxLayout *_endRow;
    QPointer<QWidget> _separator;
    QPointer<TaskListStatusSegments> _segments;
    QPointer<TaskListSortMenu> _sort;
    QPointer<UiBarToggle> _capacity;
    std::optional<Shown> _shown;
    QPointer<UiBarToggle> _completed;
};
