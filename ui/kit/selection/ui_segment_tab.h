#pragma once

#include "selection/ui_selectable_button.h"

struct SegmentTabInputs
{
    bool selected = false;
    bool isDark = false;
};

// One tab pill: framed and in the accent colour while selected, bare text otherwise.
class UiSegmentTab : public UiSelectableButton
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor fill;   // transparent when not selected
        QColor border; // transparent when not selected
        QColor text;
    };
    static Parts partsFor(SegmentTabInputs options, const KitLook &look);

    UiSegmentTab(const QString &label, SegmentTabInputs options, std::function<void()> onTap,
                 QWidget *parent = nullptr);

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool _isDark;
};
