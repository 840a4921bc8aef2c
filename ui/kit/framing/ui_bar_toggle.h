#pragma once

#include "icons/icon.h"
#include "look/kit_motion.h"
#include "look/kit_widget.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>

#include <functional>
#include <optional>

struct BarToggleInputs
{
    bool active = false;
    bool showSwitch = false;
};

// The toggle chip of section headers: icon, label, an optional count and an optional small
// switch; its colours and the switch's disc slide over 150 ms.
class UiBarToggle : public KitWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        QColor foreground;
        QColor background;
        QColor label;
        int labelWeight = 500;
        bool showCount = false;
        QString countText;
        QColor count;
        QColor switchFill;
        bool discRight = false;
    };
    static Parts partsFor(bool active, const QColor &colour, std::optional<int> count,
                          const KitLook &look);

    UiBarToggle(Icon icon, const QString &label, BarToggleInputs options, const QColor &colour,
                std::function<void()> onTap, std::optional<int> count = {},
                const QString &tooltip = {}, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return _active; }
    // None or 0 shows no count.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return _count; }
    // How far the look has moved towards active: 0 inactive, 1 active.
    qreal activeShare() const { return _share->value(); }
    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    // What a picture at rest shows; the look and the size come with it.
    struct Picture
    {
        QSize size;
        qreal ratio = 0;
        bool active = false;
        bool focused = false;
        QColor colour;
        std::optional<int> count;
        QString label;
        KitLook look;
        QPixmap pixmap;

        bool shows(const Picture &other) const
        {
            return size == other.size && ratio == other.ratio && active == other.active &&
                   focused == other.focused && colour == other.colour && count == other.count &&
                   label == other.label && look == other.look;
        }
    };
    void _paint(QPainter &painter, qreal share);

    // What sizeHint measured, with the fonts and label it measured them in.
    struct Widths
    {
        QFont labelFont;
        QFont countFont;
        QString label;
        qreal labelWidth = 0;
        QHash<QString, qreal> countRooms;
    };

    Icon _icon;
    QString _label;
    bool _active;
    QColor _colour;
    std::function<void()> _onTap;
    std::optional<int> _count;
    bool _showSwitch;
    KitTween *_share;
    // The last two pictures painted at rest: an undo and its redo move the count back and
    // forth, and the toggle then copies a picture instead of laying out its texts again.
    QList<Picture> _pictures;
    mutable Widths _widths;
};
