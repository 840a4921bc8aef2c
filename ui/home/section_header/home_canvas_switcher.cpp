#include "home/section_header/home_canvas_switcher.h"

#include "app_state/app_state.h"
#include "app_translations.h"
#include "board/board_store.h"
#include "selection/ui_segmented_track.h"
#include "settings/settings_store.h"

#include <QHBoxLayout>

HomeCanvasSwitcher::HomeCanvasSwitcher(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("homeCanvasSwitcher"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    StateStore::subscribe(state.board(), this, StateAspect::Filters,
                          [this] { _track->setSelectedKey(_state.filters().facetFilter()); });
    StateStore::subscribe(state.settings(), this, state_aspects::look, [this] { _rebuild(); });
    _rebuild();
}

void HomeCanvasSwitcher::_rebuild()
{
    const SettingsStore &settings = _state.settings();
    const bool german = settings.language() != QLatin1String("en");
    const QStringList keys{QStringLiteral("all"), QStringLiteral("task"), QStringLiteral("goal")};
    QStringList labels;
    for (const char *key : {"filter_all", "filter_task", "filter_goal"})
        labels.append(AppTranslations::t(QString::fromLatin1(key), german));
    const QList<QColor> colours{QColor::fromRgba(settings.primaryAccentColor()),
                                QColor::fromRgba(settings.getFacetColor(QStringLiteral("task"))),
                                QColor::fromRgba(settings.getFacetColor(QStringLiteral("goal")))};
    delete _track;
    _track = new UiSegmentedTrack(
        keys, labels, _state.filters().facetFilter(),
        [this](const QString &key) { _state.filters().setFacetFilter(key); },
        {Icon::GridView, Icon::CheckCircleOutline, Icon::Flag}, colours, {}, this);
    layout()->addWidget(_track);
}
