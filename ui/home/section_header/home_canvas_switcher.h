#pragma once

#include <QWidget>

class FiltersStore;
class UiSegmentedTrack;

// The board's facet switcher: all, tasks, goals.
class HomeCanvasSwitcher : public QWidget
{
    Q_OBJECT

public:
    // The kinds' colours come from the look.
    explicit HomeCanvasSwitcher(FiltersStore &filters, QWidget *parent = nullptr);

    UiSegmentedTrack *track() const { return _track; }

private:
    void _rebuild();

    FiltersStore &_filters;
    UiSegmentedTrack *_track = nullptr;
};
