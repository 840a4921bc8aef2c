/*
 * Paints the profile circle and fetches its picture in the background. setFacts takes in the
 * state, starts a fetch when the address differs and asks for a repaint; the fetch stores its
 * result later and repaints again. Whether the stored image is null decides between picture and
 * initial, so the initial also stands in while a fetch runs.
 */
#include "settings_window/account/settings_account_avatar.h"

#include "attachments/kit_image_loader.h"
#include "icons/icon_painter.h"
#include "progress/ui_busy_spinner.h"
#include "settings_window/account/settings_account_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

SettingsAccountAvatar::SettingsAccountAvatar(QWidget *parent)
    : KitWidget(parent)
    , _spinner(new UiBusySpinner(22, this))
{
    // Four pixels more than the circle, 74 in all, because the badge spans 48 to 74 and would be
    // cut off at 70.
    setFixedSize(diameter + 4, diameter + 4);
    _spinner->move((diameter - 22) / 2, (diameter - 22) / 2);
    _spinner->setColor(Qt::white);
    _spinner->hide();
    setTappable(true);
}

QSize SettingsAccountAvatar::sizeHint() const
{
    return {diameter + 4, diameter + 4};
}

void SettingsAccountAvatar::setFacts(const QString &url, const QString &initial,
                                     const QColor &accent, bool busy)
{
    _initial = initial;
    _accent = accent;
    _busy = busy;
    _spinner->setVisible(busy);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (url != _url) {
        _url = url;
        // Dropping the old picture at once keeps it from standing in for the new address while the
        // fetch runs.
        _image = QImage();
        if (!url.isEmpty())
            _load(url);
    }
    update();
}

QCoro::Task<> SettingsAccountAvatar::_load(QString url)
{
    // The widget can be destroyed or given another address during the wait, so the result counts
    // only if the pointer still holds and the address is still the one asked for.
    QPointer<SettingsAccountAvatar> self(this);
    const QSize bound(diameter * 2, diameter * 2);
    const std::optional<QImage> image = co_await kit_image_loader::load(QUrl(url), bound);
    if (!self || self->_url != url)
        co_return;
    self->_image = image ? *image : QImage();
    self->update();
}

void SettingsAccountAvatar::tapped(const QPointF &)
{
    if (!_busy && onTap)
        onTap();
}

void SettingsAccountAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, diameter, diameter);
    QPainterPath clip;
    clip.addEllipse(circle);
    if (!_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Cover: the shorter side fills the circle, the longer one is cut.
        const QSizeF size =
            QSizeF(_image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        // Centred on the circle: a 200 by 100 picture scales to 140 by 70 and starts at x = 35 -
        // 70 = -35, losing 35 px on each side.
        const QRectF target(circle.center().x() - size.width() / 2,
                            circle.center().y() - size.height() / 2, size.width(), size.height());
        p.drawImage(target, _image);
        // Lifts the clip, or the badge would lose the part that lies outside the circle.
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(_accent);
        p.drawEllipse(circle);
        QFont font = look().font(28, 700);
        p.setFont(font);
        p.setPen(SettingsAccountCard::onColourOf(_accent));
        p.drawText(circle, Qt::AlignCenter, _initial);
    }
    if (_busy) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 140));
        p.drawEllipse(circle);
        return;
    }
    // The camera badge at the lower right.
    const QRectF badge(diameter - 22, diameter - 22, 26, 26);
    p.setPen(QPen(look().card, 2));
    p.setBrush(_accent);
    p.drawEllipse(badge);
    icon_painter::paint(p, Icon::Image, badge.adjusted(6, 6, -6, -6),
                        SettingsAccountCard::onColourOf(_accent));
    if (hasFocus())
        paintFocusFrame(p, circle, diameter / 2.0);
}
