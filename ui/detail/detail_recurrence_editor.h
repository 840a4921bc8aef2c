#pragma once

#include "detail/detail_editor_frame.h"
#include "detail/detail_recurrence_model.h"

class DetailChipButton;
class DetailGlyphButton;
class QLabel;
class UiPillButton;

// The repeat rule under its row: a note when a parent repeats the node, the frequency pills and,
// while it repeats, the interval with minus and plus, the anchor pills and the end date. Every
// action hands one copy to the host, also a pill that is already selected.
class DetailRecurrenceEditor : public DetailEditorFrame
{
    Q_OBJECT

public:
    explicit DetailRecurrenceEditor(DetailEditorInputs inputs, QWidget *parent = nullptr);

    void refresh() override;

    const DetailRecurrenceModel::Parts &parts() const { return _parts; }
    QWidget *ancestorBox() const { return _ancestorBox; }
    const QList<UiPillButton *> &frequencyPills() const { return _frequencyPills; }
    const QList<UiPillButton *> &anchorPills() const { return _anchorPills; }
    DetailGlyphButton *minusButton() const { return _minus; }
    DetailGlyphButton *plusButton() const { return _plus; }
    QLabel *intervalLabel() const { return _interval; }
    DetailChipButton *endChip() const { return _endChip; }
    QWidget *recurringPart() const { return _recurring; }

private:
    void _build();
    void _pickEnd();

    DetailRecurrenceModel::Parts _parts;
    bool _dark = false;
    QWidget *_content = nullptr;
    QWidget *_ancestorBox = nullptr;
    QLabel *_ancestorText = nullptr;
    QList<UiPillButton *> _frequencyPills;
    QList<UiPillButton *> _anchorPills;
    QWidget *_recurring = nullptr;
    DetailGlyphButton *_minus = nullptr;
    DetailGlyphButton *_plus = nullptr;
    QLabel *_interval = nullptr;
    QWidget *_rule = nullptr;
    DetailChipButton *_endChip = nullptr;
};
