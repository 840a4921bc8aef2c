#pragma once

#include "detail/detail_editor_frame.h"
#include "detail/detail_work_on_date_model.h"

class UiWrapLayout;
class DetailChipButton;
class IconView;
class QLabel;
class UiSwitch;

// The work-on date under its row: the date chip (a tap picks a day, the cross clears it and
// fixed start with it), the fixed-start switch and, in the panel, the postpone button; under
// them how often the node was postponed. It writes nothing: every change goes to the host.
class DetailWorkOnDateEditor : public DetailEditorFrame
{
    Q_OBJECT

public:
    DetailWorkOnDateEditor(DetailEditorInputs inputs, bool showPostpone, QWidget *parent = nullptr);

    // Shows the host's node as it is now; only what changed is redrawn.
    void refresh() override;

    const DetailWorkOnDateModel::Parts &parts() const { return _parts; }
    DetailChipButton *chip() const { return _chip; }
    UiSwitch *fixedStartSwitch() const { return _switch; }
    QLabel *switchLabel() const { return _switchLabel; }
    DetailChipButton *postponeButton() const { return _postponeButton; }
    QLabel *deferredLabel() const { return _deferred; }

private:
    void _pick();
    void _clear();
    void _setFixedStart(bool on);
    void _postpone();

    bool _showPostpone;
    DetailWorkOnDateModel::Parts _parts;
    DetailChipButton *_chip;
    QWidget *_switchBox;
    UiSwitch *_switch;
    QLabel *_switchLabel;
    DetailChipButton *_postponeButton;
    QWidget *_deferredLine;
    IconView *_deferredIcon;
    QLabel *_deferred;
};
