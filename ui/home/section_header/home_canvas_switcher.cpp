/*
 * Shows the facet filter as a segmented track and keeps track and store in step: a pick writes its
 * key to the filters store, and a filter change selects the stored key. A look change makes the
 * track anew, because labels and colours are handed over at construction.
 */
#include "home/section_header/home_canvas_switcher.h"

#include "board/store/filters_store.h"
#include "look/kit_look_provider.h"
#include "selection/ui_segmented_track.h"

#include <QHBoxLayout>

HomeCanvasSwitcher::HomeCanvasSwitcher(FiltersStore &filters, QWidget *parent)
    : QWidget(parent)
    , _filters(filters)
{
    setObjectName(QStringLiteral("homeCanvasSwitcher"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(filters, this, StateAspect::Filters,
                          [this] { _track->setSelectedKey(_filters.facetFilter()); });
    kit_look::follow(this, [this](const KitLook &) { _rebuild(); });
}

void HomeCanvasSwitcher::_rebuild()
{
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    // Keys, labels, colours and icons are matched by position, so a new facet needs an entry at
    // the same index in all four lists.
    const QStringList keys{QStringLiteral("all"), QStringLiteral("task"), QStringLiteral("goal")};
    QStringList labels;
    for (const char *key : {"filter_all", "filter_task", "filter_goal"})
        labels.append(texts(QString::fromLatin1(key)));
    const QList<QColor> colours{look.accent, look.facetColor(QStringLiteral("task")),
                                look.facetColor(QStringLiteral("goal"))};
    // Deleting the old track also takes it out of the layout; on the first run the pointer is null
    // and this does nothing.
    delete _track;
    _track = new UiSegmentedTrack(
        keys, labels, _filters.facetFilter(),
        [this](const QString &key) { _filters.setFacetFilter(key); },
        {Icon::GridView, Icon::CheckCircleOutline, Icon::Flag}, colours, {}, this);
    layout()->addWidget(_track);
}
