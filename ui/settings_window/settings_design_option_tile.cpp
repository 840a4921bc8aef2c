/*
 * Paints a selectable tile: an optional radio mark, a row of colour dots, a title and an optional
 * second line. sizeHint() adds up by hand the distances that paintEvent() walks through from left
 * to right, so a distance changed in one must be changed in the other. New content, a new height
 * or a new look makes the layout measure the tile again, while a new selection just repaints it.
 * The tile does not select itself when tapped; it calls its handler and waits for setSelected().
 */
#include "settings_window/settings_design_option_tile.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

SettingsDesignOptionTile::SettingsDesignOptionTile(Content content, QWidget *parent)
    : KitWidget(parent)
    , _content(std::move(content))
{
    setObjectName(QStringLiteral("settingsOptionTile"));
    setTappable(true);
    // The tile takes spare width, but its height stays at what sizeHint() gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsDesignOptionTile::setContent(Content content)
{
    _content = std::move(content);
    updateGeometry();
    // Needed besides updateGeometry(): if the new content leaves the size as it was, the layout
    // causes no repaint.
    update();
}

void SettingsDesignOptionTile::setSelected(bool selected, const QColor &accent)
{
    // Cards call this for their tiles at every refresh; an unchanged tile is spared the repaint.
    if (_selected == selected && _accent == accent)
        return;
    _selected = selected;
    _accent = accent;
    // No new measuring here, as sizeHint() uses the bold title whether or not the tile is
    // selected.
    update();
}

void SettingsDesignOptionTile::setFixedTileHeight(int height)
{
    _tileHeight = height;
    updateGeometry();
}

void SettingsDesignOptionTile::lookChanged()
{
    // The text scale comes with the look: the tile is measured again.
    updateGeometry();
}

// Used for both measuring and painting, so a tile with its own family is sized in the font it is
// drawn in.
QFont SettingsDesignOptionTile::_font(qreal px, int weight) const
{
    QFont font = look().font(px, weight);
    if (!_content.family.isEmpty())
        font.setFamily(_content.family);
    return font;
}

QSize SettingsDesignOptionTile::sizeHint() const
{
    // The title in its bold face, as a selected tile shows it, with the room the painting keeps
    // around it.
    const QFontMetricsF title(_font(_content.titlePx, 700));
    const QFontMetricsF line(_font(_content.linePx, 400));
    // Counts 4 px between the lines where painting uses 3, which leaves a pixel spare.
    const qreal height = 20 + title.height() + (_content.line.isEmpty() ? 0 : 4 + line.height());
    // The radio mark takes 16 px and a 10 px gap, a dot 10 px and a 3 px gap, and any dots add 3
    // px before the text. The monochrome tile with a radio mark and three dots needs 26 + 39 + 3 =
    // 68 px.
    const qreal marks =
        (_content.radio ? 26 : 0) + _content.dots.size() * 13 + (_content.dots.isEmpty() ? 0 : 3);
    qreal text = title.horizontalAdvance(_content.title);
    if (!_content.line.isEmpty())
        text = std::max(text, line.horizontalAdvance(_content.line));
    const bool centred = _content.centred && _content.dots.isEmpty() && !_content.radio;
    // On both sides, 1 px for the trimmed box and then the text margin: 12 px, or 8 px for a
    // centred tile without marks.
    const qreal insets = centred ? 2 * (1 + 8) : 2 * (1 + 12);
    // Rounding up and the extra pixel keep elidedText() from shortening a text that should just
    // fit: 40.3 px of centred text gives 60 px, of which painting leaves 42. The set tile height
    // is a lower limit, so larger fonts can still make the tile grow.
    return {int(std::ceil(insets + marks + text)) + 1,
            std::max(_tileHeight, int(std::ceil(height)))};
}

QSize SettingsDesignOptionTile::minimumSizeHint() const
{
    // Rows and grids that share out a narrow card may still shorten a tile; a wrapping row
    // gives each its full width.
    return {0, sizeHint().height()};
}

void SettingsDesignOptionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor fill = _selected ? kit_look::withAlpha(_accent, kit.dark ? 0.15 : 0.10)
                                  : kit_look::withAlpha(kit.onSurface, kit.dark ? 0.04 : 0.02);
    paintFrame(painter, box, 10, fill, _selected ? _accent : kit.border(), _selected ? 1.4 : 0.8);
    if (hasFocus())
        paintFocusFrame(painter, box, 10);

    // The running left edge: the radio mark and the dots move it on, and the text starts where it
    // ends up.
    qreal x = box.left() + 12;
    const qreal mid = box.center().y();
    if (_content.radio) {
        const QRectF mark(x, mid - 8, 16, 16);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(_selected ? _accent : kit.secondaryText(), 1.6));
        painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(_accent);
            // Insets of 4.5 px leave a 7 px disc in the middle of the 14 px ring.
            painter.drawEllipse(mark.adjusted(4.5, 4.5, -4.5, -4.5));
        }
        x += 26;
    }
    for (const QColor &dot : _content.dots) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(QPointF(x + 5, mid), 5, 5);
        x += 13;
    }
    if (!_content.dots.isEmpty())
        x += 3;

    const QFont titleFont = _font(_content.titlePx, _selected ? 700 : 600);
    const QFont lineFont = _font(_content.linePx, 400);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);
    const qreal right = box.right() - 12;
    const qreal textHeight =
        titleMetrics.height() + (_content.line.isEmpty() ? 0 : 3 + lineMetrics.height());
    // The block of one or two lines is centred as a whole, so a title without a second line sits
    // in the middle.
    qreal y = mid - textHeight / 2;
    const int align = _content.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    const qreal left =
        _content.centred && _content.dots.isEmpty() && !_content.radio ? box.left() + 8 : x;
    // A left-aligned tile 100 px wide with a radio mark has text from 39 to 87, so 48 px. Since
    // minimumSizeHint() allows any width down to 0, the difference can turn negative and is held
    // at 0.
    const qreal width = std::max<qreal>(0, (_content.centred ? box.right() - 8 : right) - left);
    painter.setFont(titleFont);
    painter.setPen(_selected ? _accent : kit.onSurface);
    painter.drawText(QRectF(left, y, width, titleMetrics.height()), align | Qt::AlignVCenter,
                     titleMetrics.elidedText(_content.title, Qt::ElideRight, width));
    if (!_content.line.isEmpty()) {
        y += titleMetrics.height() + 3;
        painter.setFont(lineFont);
        painter.setPen(kit.secondaryText());
        painter.drawText(QRectF(left, y, width, lineMetrics.height()), align | Qt::AlignVCenter,
                         lineMetrics.elidedText(_content.line, Qt::ElideRight, width));
    }
}

void SettingsDesignOptionTile::tapped(const QPointF &)
{
    // The tile is tappable from construction on, so a tap may come while no handler is set; it
    // then does nothing.
    if (onTapped)
        onTapped();
}
