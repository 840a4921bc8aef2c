#pragma once

#include <QWidget>

#include <functional>

class UiGhostIconButton;
class UiSegmentedTrack;

// The head of both creation windows: quick capture or the full form, and a close button.
// Choosing the segment that is not selected switches; without a switch action the other
// segment does nothing.
class CreateModeSwitch : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 48;

    CreateModeSwitch(bool quickSelected, const QString &formLabel, std::function<void()> onSwitch,
                     std::function<void()> onClose, QWidget *parent = nullptr);

    UiSegmentedTrack *track() const { return _track; }
    UiGhostIconButton *closeButton() const { return _close; }

private:
    UiSegmentedTrack *_track;
    UiGhostIconButton *_close;
};
