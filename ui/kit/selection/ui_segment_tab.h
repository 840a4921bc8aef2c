#pragma once

#include "look/kit_widget.h"

#include <functional>

struct SegmentTabOptions
{
    bool selected = false;
    bool isDark = false;
};

// One tab pill: framed and in the accent colour while selected, bare text otherwise.
class UiSegmentTab : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor fill;   // transparent when not selected
        QColor border; // transparent when not selected
        QColor text;
    };
    static Parts partsFor(SegmentTabOptions options, const KitLook &look);

    UiSegmentTab(const QString &label, SegmentTabOptions options, std::function<void()> onTap,
                 QWidget *parent = nullptr);

    void setSelected(bool selected);
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QString _label;
    bool _selected;
    std::function<void()> _onTap;
    bool _isDark;
};
