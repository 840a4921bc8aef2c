/*
 * Draws the create button in two parts and sends taps to one of two callbacks: the body runs
 * onPressed, while the chevron at the right edge opens a menu whose entries run onSelected.
 * Whether menuValues holds anything decides the width, the tap areas and the accessible role
 * alike. sizeHint, menuPart and paintEvent each spell out the same pixel measures, so a change to
 * one has to be carried into the others.
 */
#include "home/top_bar/home_create_split_button.h"

#include "home/menus/home_popup_menu.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Undoes the sRGB gamma of one channel, given as 0 to 1, since luminance is a weighted sum of
// linear light: 0.5 comes out near 0.214.
qreal createButtonChannel(qreal value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

qreal createButtonLabelWidth(const KitLook &look, const QString &label)
{
    return QFontMetricsF(look.font(12.5, 600)).horizontalAdvance(label);
}

} // namespace

HomeCreateSplitButton::HomeCreateSplitButton(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("homeCreateSplitButton"));
    setTappable(true);
    setFixedHeight(34);
    setToolTip(_inputs.tooltip);
    setAccessibleName(_inputs.label);
}

qreal HomeCreateSplitButton::relativeLuminance(const QColor &colour)
{
    return 0.2126 * createButtonChannel(colour.redF()) +
           0.7152 * createButtonChannel(colour.greenF()) +
           0.0722 * createButtonChannel(colour.blueF());
}

// A grey of 128 has a luminance of about 0.22 and gets white; a grey of 200 has about 0.58 and
// gets the scaffold colour.
QColor HomeCreateSplitButton::foregroundFor(const QColor &fill, const QColor &scaffold)
{
    return relativeLuminance(fill) > 0.55 ? scaffold : QColor(Qt::white);
}

QSize HomeCreateSplitButton::sizeHint() const
{
    // A label 60 wide gives 34 + 60 + 10 + 31 = 135 with a menu, the 31 being divider and chevron,
    // and 34 + 60 + 14 = 108 without.
    const qreal main =
        12 + 16 + 6 + createButtonLabelWidth(look(), _inputs.label) + (hasMenu() ? 10 : 14);
    return QSize(int(std::ceil(main + (hasMenu() ? 1 + 30 : 0))), 34);
}

QRectF HomeCreateSplitButton::menuPart() const
{
    return hasMenu() ? QRectF(width() - 30, 0, 30, height()) : QRectF();
}

void HomeCreateSplitButton::paintEvent(QPaintEvent *)
{
    const KitLook &l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, 9, 9);
    p.setClipPath(shape);
    p.fillRect(box, _inputs.color);
    if (isHovered())
        p.fillRect(box, QColor(255, 255, 255, 24));
    const QColor fore = foregroundFor(_inputs.color, l.scaffold);
    const qreal mid = height() / 2.0;
    icon_painter::paint(p, _inputs.icon, QRectF(12, mid - 8, 16, 16), fore);
    p.setFont(l.font(12.5, 600));
    p.setPen(fore);
    p.drawText(QRectF(12 + 16 + 6, 0, createButtonLabelWidth(l, _inputs.label) + 1, height()),
               Qt::AlignLeft | Qt::AlignVCenter, _inputs.label);
    if (hasMenu()) {
        const QRectF chevron = menuPart();
        p.fillRect(QRectF(chevron.left() - 1, mid - 9, 1, 18), kit_look::withAlpha(fore, 0.3));
        icon_painter::paint(p, Icon::ChevronDown,
                            QRectF(chevron.center() - QPointF(9, 9), QSizeF(18, 18)), fore);
    }
    // The rounded clip ends here so that it does not cut into the focus frame.
    p.setClipping(false);
    paintFocusFrame(p, box, 9);
}

QMenu *HomeCreateSplitButton::buildMenu()
{
    const KitLook &l = look();
    QMenu *menu = home_popup_menu::make(this, l, 12, 40, QStringLiteral("createModeMenu"));
    // menuValues sets the number of entries; the other lists are matched by index and may be
    // shorter. With three values and two labels, the third entry shows its value as label.
    for (int i = 0; i < _inputs.menuValues.size(); ++i) {
        const QString value = _inputs.menuValues.at(i);
        const bool selected = value == _inputs.selectedValue;
        const Icon icon = i < _inputs.menuIcons.size() ? _inputs.menuIcons.at(i) : Icon::Add;
        QString label = i < _inputs.menuLabels.size() ? _inputs.menuLabels.at(i) : value;
        const QString hint = i < _inputs.menuHints.size() ? _inputs.menuHints.at(i) : QString();
        // QMenu shows the text after a tab in its shortcut column, apart from the label.
        if (!hint.isEmpty())
            label += QLatin1Char('\t') + hint;
        QAction *action =
            menu->addAction(icon_cache::icon(icon, 16, selected ? l.accent : l.muted), label);
        action->setData(value);
        action->setFont(l.font(12.5, selected ? 600 : 500));
        connect(action, &QAction::triggered, this, [this, value] {
            if (_inputs.onSelected)
                _inputs.onSelected(value);
        });
    }
    return menu;
}

void HomeCreateSplitButton::tapped(const QPointF &point)
{
    if (hasMenu() && menuPart().contains(point)) {
        // The QPointer turns null once the menu is deleted; until then another tap on the chevron
        // opens no second one.
        if (!_menu) {
            _menu = buildMenu();
            _menu->popup(mapToGlobal(QPoint(0, 40)));
        }
        return;
    }
    if (_inputs.onPressed)
        _inputs.onPressed();
}

KitAccessibility HomeCreateSplitButton::accessibility() const
{
    KitAccessibility facts;
    facts.role = hasMenu() ? QAccessible::ButtonMenu : QAccessible::Button;
    facts.name = _inputs.label;
    facts.pressable = true;
    return facts;
}
