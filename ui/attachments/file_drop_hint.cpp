/*
 * Draws a pill with an icon and a text while files are dragged and no target is hovered. Both hub
 * signals lead to _refresh(), which decides whether the pill is wanted and starts the fade; each
 * step of the fade sets the opacity that paintEvent() draws with. The widget itself stays visible
 * throughout and simply paints nothing at opacity 0. Painting and sizeHint() use the same font and
 * measures, so their numbers must change together.
 */
#include "attachments/file_drop_hint.h"

#include "app_translations.h"
#include "file_drop/file_drop_hub.h"
#include "icons/icon_painter.h"
#include "look/kit_motion.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

QFont hintFont(QFont font)
{
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

FileDropHint::FileDropHint(FileDropHub *hub, QWidget *parent)
    : QWidget(parent)
    , _hub(hub ? *hub : FileDropHub::instance())
    , _fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _fade->setDuration(150);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _opacity = value.toReal();
        update();
    });
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &texts) {
        _colors = colors;
        _text = texts(QStringLiteral("file_drop_hint"));
        updateGeometry();
        update();
    });
    connect(&_hub, &FileDropHub::draggingChanged, this, &FileDropHint::_refresh);
    connect(&_hub, &FileDropHub::hoveredTargetChanged, this, &FileDropHint::_refresh);
    // Picks up a drag that was already running when the hint was created, for which no signal
    // would come.
    _refresh();
}

QSize FileDropHint::sizeHint() const
{
    // Asked on every refresh of the board it lies over: measured once per text and font.
    const QFont shown = hintFont(font());
    // Comparing text and font replaces any explicit reset: a new language or font simply fails the
    // match and is measured again.
    if (_measured && _measured->text == _text && _measured->font == shown)
        return _measured->size;
    const QFontMetrics metrics(shown);
    // Across: padding 14, icon 14, gap 6, text, padding 14, so a text 100 wide gives 148. Down:
    // the taller of icon and text line plus 8 above and below.
    const QSize size(14 + 14 + 6 + metrics.horizontalAdvance(_text) + 14,
                     std::max(14, metrics.height()) + 16);
    _measured = Measured{_text, shown, size};
    return size;
}

void FileDropHint::_refresh()
{
    const bool shown = _hub.dragging() && !_hub.hoveredTarget();
    // The hub also signals when the hover moves from one target to another; without this check
    // such a move would restart the fade.
    if (shown == _shown)
        return;
    _shown = shown;
    // Stopped before the branch below, as a fade still running would go on overwriting an opacity
    // set directly.
    _fade->stop();
    const qreal target = shown ? 1 : 0;
    if (!kit_motion::enabled()) {
        _opacity = target;
        update();
        return;
    }
    // Starting from the current opacity lets a fade that is reversed halfway turn back without a
    // jump.
    _fade->setStartValue(_opacity);
    _fade->setEndValue(target);
    _fade->start();
}

void FileDropHint::paintEvent(QPaintEvent *)
{
    if (_opacity <= 0)
        return;
    QPainter p(this);
    p.setOpacity(_opacity);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    const QRectF pill(QPointF((width() - hint.width()) / 2.0, (height() - hint.height()) / 2.0),
                      QSizeF(hint));
    p.setPen(Qt::NoPen);
    p.setBrush(_colors.onSurface);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    icon_painter::paint(p, Icon::AttachFile,
                        QRectF(pill.left() + 14, pill.center().y() - 7, 14, 14), _colors.card);
    p.setPen(_colors.card);
    p.setFont(hintFont(font()));
    // The text starts after padding, icon and gap (14 + 14 + 6 = 34); taking off the right padding
    // too makes 48, which leaves exactly the measured text width.
    p.drawText(QRectF(pill.left() + 34, pill.top(), pill.width() - 48, pill.height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, _text);
}
