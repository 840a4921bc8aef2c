/*
 * Draws and styles the widgets that the settings cards are put together from. Free functions make
 * plain labels and buttons and colour them from a KitLook; the widget classes keep what they need
 * for painting and repaint when it is set. The two larger cards build their layout once in the
 * constructor and take texts and colours later through setters, which can be called again for a
 * new look. For the sources card, startRows decides whether rows must be rebuilt, addRow fills
 * them in, and refreshRows updates those already there.
 */
#include "mail/pieces/integration_pieces.h"

#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "icons/icon_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace integration_pieces {

// In grayscale the tone follows look.dark: a light one for dark looks and a dark one for light
// looks.
QColor sectionAccent(const KitLook &look)
{
    if (look.grayscale)
        return kit_look::argb(look.dark ? 0xFFE2E8F0 : 0xFF1E293B);
    return look.primary;
}

// The label has no parent yet; the layout it is added to gives it one when that layout belongs to
// a widget.
QLabel *plainLabel(const char *objectName, bool wrap)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// Works on a copy of the label's palette and changes only the text role, so its other colours stay
// as they were.
void styleLabel(QLabel *label, const KitLook &look, qreal pixels, int weight, const QColor &colour)
{
    label->setFont(look.font(pixels, weight));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
}

QPushButton *textButton(const char *objectName)
{
    auto *button = new QPushButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(32);
    return button;
}

QPixmap spinnerPixmap(int px, const QColor &colour, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels but painted in logical ones: 14 at a ratio of 2 makes
    // 28 by 28. The ratio must be set before the painter starts, or the arc would fill only a
    // quarter of the area.
    QPixmap pixmap(QSize(px, px) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is an eighth of the size but at least 1.5, so 14 gives 1.75. The ring is inset by
    // a full stroke width because the pen is centred on the path and would otherwise be cut off at
    // the edges.
    const qreal width = std::max(1.5, px / 8.0);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(0, 0, px, px).adjusted(width, width, -width, -width);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. This one starts
    // at the top and covers 270 degrees, leaving the upper right quarter open.
    p.drawArc(ring, 90 * 16, 270 * 16);
    return pixmap;
}

// Sets the whole appearance anew on each call, so a caller passes the full state again to switch
// busy on or off. The text colour also tints the icon and the spinner.
void styleTextButton(QPushButton *button, const KitLook &look, const QString &label, Icon icon,
                     const QColor &colour, bool filled, bool busy)
{
    const QColor text = filled ? QColor(Qt::white) : colour;
    button->setText(label);
    button->setEnabled(!busy);
    button->setIcon(busy ? QIcon(spinnerPixmap(14, text, button->devicePixelRatioF()))
                         : icon_cache::icon(icon, 16, text));
    button->setIconSize(QSize(16, 16));
    const int pixels = look.scaled(13);
    const QString fill = filled ? colour.name(QColor::HexArgb) : QStringLiteral("transparent");
    const QString border = filled
                               ? QStringLiteral("none")
                               : QStringLiteral("1px solid %1")
                                     .arg(kit_look::withAlpha(colour, 0.6).name(QColor::HexArgb));
    // The first arg call fills %1 to %3 together, and each later one fills the lowest number left,
    // so their order must match the placeholders. Colours are written with HexArgb because the
    // faded ones would lose their alpha in the shorter form. A filled button takes its focus
    // border from onSurface, as its own colour would hardly show against the fill.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 8px;"
                       " padding: 0 12px; font-size: %4px; font-weight: 600; }"
                       "QPushButton:hover { background: %5; }"
                       "QPushButton:disabled { color: %6; }"
                       "QPushButton:focus { border: 2px solid %7; }")
            .arg(fill, text.name(QColor::HexArgb), border)
            .arg(pixels)
            .arg(filled ? colour.darker(110).name(QColor::HexArgb)
                        : kit_look::withAlpha(colour, 0.10).name(QColor::HexArgb))
            .arg(kit_look::withAlpha(text, 0.6).name(QColor::HexArgb))
            .arg(kit_look::withAlpha(filled ? look.onSurface : colour, 0.7).name(QColor::HexArgb)));
}

} // namespace integration_pieces

IntegrationCard::IntegrationCard(QWidget *parent)
    : QWidget(parent)
    , _look(kit_look::initialLook())
{}

void IntegrationCard::setLook(const KitLook &look)
{
    _look = look;
    update();
}

void IntegrationCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(_look.divider, 1));
    p.setBrush(_look.card);
    // A 1 px pen is centred on its path, so the half-pixel inset puts the outline on whole pixels
    // inside the widget and keeps it from being clipped or blurred.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

IntegrationPill::IntegrationPill(QWidget *parent)
    : QWidget(parent)
{
    // With a fixed policy the layout uses sizeHint as the exact size, so the pill neither
    // stretches nor shrinks.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IntegrationPill::setPill(const QString &text, const QColor &colour, qreal fillAlpha,
                              const KitLook &look)
{
    _text = text;
    _colour = colour;
    _fillAlpha = fillAlpha;
    _font = look.font(10, 700);
    // The size hint depends on the text and font just stored, so the layout must be told to ask
    // for it again.
    updateGeometry();
    update();
}

// Leaves 7 px at each side and 2 px above and below: text 40 wide in a font 12 high gives 54 by
// 16, which paintEvent rounds with a radius of 8.
QSize IntegrationPill::sizeHint() const
{
    const QFontMetrics metrics(_font);
    return {metrics.horizontalAdvance(_text) + 14, metrics.height() + 4};
}

void IntegrationPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kit_look::withAlpha(_colour, _fillAlpha));
    const QRectF box(rect());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(_colour);
    p.setFont(_font);
    p.drawText(box, Qt::AlignCenter, _text);
}

IntegrationIconButton::IntegrationIconButton(Icon icon, const char *objectName, QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
    , _look(kit_look::initialLook())
{
    setObjectName(QString::fromLatin1(objectName));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(side, side);
}

void IntegrationIconButton::setLookAndColour(const KitLook &look, const QColor &colour)
{
    _look = look;
    _colour = colour;
    update();
}

// The enabled state follows busy, so a separate setEnabled(false) lasts only until the next
// setBusy(false).
void IntegrationIconButton::setBusy(bool busy)
{
    _busy = busy;
    setEnabled(!busy);
    update();
}

void IntegrationIconButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void IntegrationIconButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void IntegrationIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Hover and focus share the faint fill, but only focus adds the outline. A disabled button,
    // and so a busy one, gets neither.
    if ((_hovered || hasFocus()) && isEnabled()) {
        p.setPen(hasFocus() ? QPen(kit_look::withAlpha(_colour, 0.7), 1.5) : Qt::NoPen);
        p.setBrush(kit_look::withAlpha(_colour, 0.12));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    }
    // In the 30 px button the centre is 15, so the 18 px glyph spans 6 to 24. The 14 px spinner is
    // shifted by 2 to span 8 to 22, which keeps it centred too.
    const QRectF glyph(box.center() - QPointF(9, 9), QSizeF(18, 18));
    if (_busy) {
        p.drawPixmap(glyph.topLeft() + QPointF(2, 2),
                     integration_pieces::spinnerPixmap(14, _colour, devicePixelRatioF()));
        return;
    }
    icon_painter::paint(p, _icon, glyph,
                        isEnabled() ? _colour : kit_look::withAlpha(_colour, 0.45));
}

IntegrationElidedLabel::IntegrationElidedLabel(const char *objectName, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// Measures the full text and not the shown one; otherwise a label once shortened would ask only
// for its shortened width and would not grow back.
QSize IntegrationElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(_full) + 2, QLabel::sizeHint().height()};
}

// Callers must set text here and not through setText, since the next elision overwrites the
// label's own text from _full. The tooltip keeps the whole text readable when it is cut.
void IntegrationElidedLabel::setFullText(const QString &text)
{
    _full = text;
    setToolTip(text);
    _elide();
}

// A minimum width of zero lets a layout squeeze the label below its text, which is what makes the
// ellipsis possible.
QSize IntegrationElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void IntegrationElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    _elide();
}

void IntegrationElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font changes the measured width, so the cut must be worked out again even though the
    // size is the same.
    if (event->type() == QEvent::FontChange)
        _elide();
}

// Starts from _full each time, so widening the label brings back characters that were cut before.
void IntegrationElidedLabel::_elide()
{
    const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text())
        setText(shown);
}

IntegrationIntroCard::IntegrationIntroCard(Icon icon, const char *syncAllName, QWidget *parent)
    : IntegrationCard(parent)
    , _icon(new IconView(icon, 20))
    , _heading(integration_pieces::plainLabel("integrationHeading"))
    , _syncAll(integration_pieces::textButton(syncAllName))
    , _text(integration_pieces::plainLabel("integrationText", true))
    , _shield(new IconView(Icon::Lock, 15))
    , _secured(integration_pieces::plainLabel("integrationSecured", true))
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(_icon, 0, Qt::AlignVCenter);
    header->addWidget(_heading, 1, Qt::AlignVCenter);
    header->addWidget(_syncAll, 0, Qt::AlignVCenter);
    auto *secured = new QHBoxLayout;
    secured->setSpacing(6);
    secured->addWidget(_shield, 0, Qt::AlignTop);
    secured->addWidget(_secured, 1);
    // Installing the layout on this card also makes the card the parent of the widgets created
    // above without one.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(_text);
    column->addLayout(secured);
}

// Applies texts and colours together. The sync button is left untouched here; it is reached
// through syncAllButton.
void IntegrationIntroCard::setTexts(const KitLook &look, const QString &heading,
                                    const QString &text, const QString &secured)
{
    setLook(look);
    const QColor accent = integration_pieces::sectionAccent(look);
    _icon->setColor(accent);
    _heading->setText(heading);
    integration_pieces::styleLabel(_heading, look, 13, 800, look.onSurface);
    _text->setText(text);
    integration_pieces::styleLabel(_text, look, 13, 400, look.secondaryText());
    _shield->setColor(look.success);
    _secured->setText(secured);
    integration_pieces::styleLabel(_secured, look, 12, 500, look.success);
}

// _rows is declared before _rowColumn in the class, so it already exists when the layout is built
// on it. The given buttons follow the count in list order.
IntegrationSourcesCard::IntegrationSourcesCard(Icon icon, const char *countName,
                                               const QList<QPushButton *> &buttons,
                                               QWidget *leading, QWidget *parent)
    : IntegrationCard(parent)
    , _countIcon(new IconView(icon, 18))
    , _count(integration_pieces::plainLabel(countName, true))
    , _empty(new QWidget)
    , _emptyIcon(new IconView(icon, 48))
    , _emptyTitle(integration_pieces::plainLabel("sourcesEmptyTitle", true))
    , _emptyText(integration_pieces::plainLabel("sourcesEmptyText", true))
    , _rows(new QWidget)
    , _rowColumn(new QVBoxLayout(_rows))
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(_countIcon, 0, Qt::AlignVCenter);
    header->addWidget(_count, 1, Qt::AlignVCenter);
    for (QPushButton *button : buttons)
        header->addWidget(button, 0, Qt::AlignVCenter);

    _empty->setObjectName(QStringLiteral("sourcesEmpty"));
    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(0, 20, 0, 12);
    emptyColumn->setSpacing(8);
    emptyColumn->addWidget(_emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(_emptyTitle);
    emptyColumn->addWidget(_emptyText);
    _emptyTitle->setAlignment(Qt::AlignHCenter);
    _emptyText->setAlignment(Qt::AlignHCenter);

    _rowColumn->setContentsMargins(0, 0, 0, 0);
    _rowColumn->setSpacing(8);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(0);
    column->addLayout(header);
    column->addSpacing(14);
    // The optional leading widget sits outside both _empty and _rows, so setEmpty does not hide
    // it.
    if (leading)
        column->addWidget(leading);
    column->addWidget(_empty);
    column->addWidget(_rows);
}

void IntegrationSourcesCard::setHeader(const KitLook &look, const QColor &accent,
                                       const QString &count)
{
    setLook(look);
    _countIcon->setColor(accent);
    _count->setText(count);
    integration_pieces::styleLabel(_count, look, 14, 700, look.onSurface);
}

// Shows either the empty state or the rows, never both. Hiding the rows does not delete them; that
// is left to startRows.
void IntegrationSourcesCard::setEmpty(const KitLook &look, bool empty, const QString &title,
                                      const QString &text)
{
    _empty->setVisible(empty);
    _rows->setVisible(!empty);
    _emptyIcon->setColor(kit_look::withAlpha(look.muted, 0.35));
    _emptyTitle->setText(title);
    integration_pieces::styleLabel(_emptyTitle, look, 14, 600, look.onSurface);
    _emptyText->setText(text);
    integration_pieces::styleLabel(_emptyText, look, 12, 400, look.secondaryText());
}

bool IntegrationSourcesCard::startRows(const QStringList &keys)
{
    // The flag is needed beside the keys: _keys starts out empty, so without it a first call with
    // no sources would look already built. The comparison heeds order, so a, b followed by b, a
    // builds the rows again.
    if (_rowsBuilt && keys == _keys)
        return false;
    _rowsBuilt = true;
    _keys = keys;
    // The refreshers go first, so none is left that could refer to a deleted row. takeAt hands
    // over only the layout item, so the widget is deleted separately. Deletion is immediate, so
    // startRows must not be called from a signal handler of one of these rows.
    _refreshers.clear();
    while (QLayoutItem *item = _rowColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    return true;
}

// A row without a refresh function is shown but stays as built, so _refreshers can be shorter than
// the list of rows and their indexes need not match.
void IntegrationSourcesCard::addRow(QWidget *row, std::function<void()> refresh)
{
    _rowColumn->addWidget(row);
    if (refresh)
        _refreshers.append(std::move(refresh));
}

// Runs the functions in the order they were added. None of them may call startRows or addRow,
// which would change the list during the loop.
void IntegrationSourcesCard::refreshRows() const
{
    for (const std::function<void()> &refresh : _refreshers)
        refresh();
}

// Reads the rows from the layout, so they come in display order.
QList<QWidget *> IntegrationSourcesCard::rowWidgets() const
{
    QList<QWidget *> list;
    for (int i = 0; i < _rowColumn->count(); ++i)
        list.append(_rowColumn->itemAt(i)->widget());
    return list;
}
