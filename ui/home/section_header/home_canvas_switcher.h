#pragma once

#include <QWidget>

class AppState;
class UiSegmentedTrack;

// The board's facet switcher: all, tasks, goals.
class HomeCanvasSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit HomeCanvasSwitcher(AppState &state, QWidget *parent = nullptr);

    UiSegmentedTrack *track() const { return _track; }

private:
    void _rebuild();

    AppState &_state;
    UiSegmentedTrack *_track = nullptr;
};
