#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

#include <QMenu>

// The create control: a filled button with icon and label and, when it offers modes, a
// divider and a chevron that opens the mode menu.
class HomeCreateSplitButton : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString label;
        Icon icon = Icon::Add;
        QColor color;
        std::function<void()> onPressed;
        QString tooltip;
        QStringList menuValues;
        QStringList menuLabels;
        QList<Icon> menuIcons;
        QStringList menuHints;
        QString selectedValue;
        std::function<void(const QString &value)> onSelected;
    };

    explicit HomeCreateSplitButton(Inputs inputs, QWidget *parent = nullptr);

    // WCAG's relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static qreal relativeLuminance(const QColor &colour);
    // The icons' and texts' colour on a fill: the page background on a light fill, else white.
    static QColor foregroundFor(const QColor &fill, const QColor &scaffold);

    const Inputs &inputs() const { return _inputs; }
    bool hasMenu() const { return !_inputs.menuValues.isEmpty(); }
    // The chevron's part of the button; empty without a menu.
    QRectF menuPart() const;
    // The mode menu as it opens now; it deletes itself when closed.
    QMenu *buildMenu();

    QSize sizeHint() const override;

    KitAccessibility accessibility() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    Inputs _inputs;
    QPointer<QMenu> _menu;
};
