/*
 * Draws one underlined-on-hover link and opens its address when tapped. The label drives both the
 * size and the painting, while the address only matters for the tap and for assistive technology.
 */
#include "auth/auth_legal_link.h"

#include "outside/open_external_page.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

AuthLegalLink::AuthLegalLink(const QString &label, const QString &address, UrlOpener *opener,
                             QWidget *parent)
    : KitWidget(parent)
    , _label(label)
    , _address(address)
    , _opener(opener)
{
    setTappable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AuthLegalLink::setLink(const QString &label, const QString &address)
{
    // Taken over before the early return: two languages may share a label and still need different
    // addresses, such as "/de/impressum" and "/en/imprint".
    _address = address;
    if (label == _label)
        return;
    _label = label;
    // The size policy is fixed to sizeHint, which is measured from the label, so the layout has to
    // ask again.
    updateGeometry();
    update();
}

QFont AuthLegalLink::_font() const
{
    return look().font(11, 600);
}

QSize AuthLegalLink::sizeHint() const
{
    const QFontMetrics metrics(_font());
    return {metrics.horizontalAdvance(_label) + 4, metrics.height() + 4};
}

KitAccessibility AuthLegalLink::accessibility() const
{
    KitAccessibility facts = KitWidget::accessibility();
    facts.role = QAccessible::Link;
    facts.name = _label;
    facts.description = _address;
    return facts;
}

void AuthLegalLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont font = _font();
    font.setUnderline(isHovered());
    p.setFont(font);
    p.setPen(look().accent);
    p.drawText(rect(), Qt::AlignCenter, _label);
    if (hasFocus())
        paintFocusFrame(p, QRectF(rect()), 4);
}

void AuthLegalLink::tapped(const QPointF &)
{
    // The answer may come after this link is gone or has got another address, so the callback
    // checks a guarded pointer and reports the address that was tapped.
    QPointer<AuthLegalLink> self(this);
    const QString address = _address;
    openExternalPageThen(_opener, address, [self, address](bool opened) {
        if (self && !opened)
            emit self->notOpened(address);
    });
}
