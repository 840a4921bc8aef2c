#pragma once

#include <QWidget>

class FiltersStore;
class SettingsStore;
class UiSegmentedTrack;

// The board's facet switcher: all, tasks, goals.
class HomeCanvasSwitcher : public QWidget
{
    Q_OBJECT

public:
    // The settings give the kinds' colours.
    HomeCanvasSwitcher(FiltersStore &filters, const SettingsStore &settings,
                       QWidget *parent = nullptr);

    UiSegmentedTrack *track() const { return _track; }

private:
    void _rebuild();

    FiltersStore &_filters;
    const SettingsStore &_settings;
    UiSegmentedTrack *_track = nullptr;
};
