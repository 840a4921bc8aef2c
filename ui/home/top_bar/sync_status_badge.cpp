/*
 * Paints the sync state as a small icon with a count bubble. The coordinator's signals and look
 * changes all lead to _follow, which rebuilds the whole model and derives tooltip, size and
 * visibility from it. Painting, the size hint and accessibility then read only that stored model.
 */
#include "home/top_bar/sync_status_badge.h"

#include "icons/icon_painter.h"
#include "settings/store/settings_store.h"
#include "sync/sync_coordinator.h"

#include <QFontMetricsF>
#include <QPainter>

SyncStatusBadge::SyncStatusBadge(SyncCoordinator *sync, QWidget *parent)
    : KitWidget(parent)
    , _sync(sync)
{
    setObjectName(QStringLiteral("syncStatusBadge"));
    if (_sync) {
        connect(_sync, &SyncCoordinator::pendingCountChanged, this, &SyncStatusBadge::_follow);
        connect(_sync, &SyncCoordinator::offlineChanged, this, &SyncStatusBadge::_follow);
    }
    _follow();
}

void SyncStatusBadge::_follow()
{
    // _sync is a QPointer, so a coordinator that has been deleted reads as null here and counts as
    // online with nothing pending.
    _model = SyncBadgeModel::of(_sync && _sync->isOffline(), _sync ? _sync->pendingCount() : 0,
                                look().translator());
    setToolTip(_model.tooltip);
    // The square and the 8 px after it; no size at all while there is nothing to tell.
    setFixedSize(_model.visible ? QSize(36 + 8, 36) : QSize(0, 0));
    setVisible(_model.visible);
    update();
}

void SyncStatusBadge::lookChanged()
{
    _follow();
}

QSize SyncStatusBadge::sizeHint() const
{
    return _model.visible ? QSize(44, 36) : QSize(0, 0);
}

void SyncStatusBadge::paintEvent(QPaintEvent *)
{
    if (!_model.visible)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor warning = look().warning;
    // Centred in the 36 px square; the 8 px to its right stay unpainted.
    icon_painter::paint(p, Icon::WifiOff, QRectF(18 - 9.5, 18 - 9.5, 19, 19), warning);
    if (_model.countText.isEmpty())
        return;
    const QFont font = look().font(9, 800);
    const qreal text = QFontMetricsF(font).horizontalAdvance(_model.countText);
    // The bubble is at least as wide as it is high. Its right edge stays at 35 and it grows to the
    // left: text 18 px wide gives a width of 26 and a left edge of 9.
    const qreal width = std::max<qreal>(15, text + 8);
    const QRectF badge(36 - 1 - width, 2, width, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(warning);
    p.drawRoundedRect(badge, 8, 8);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, _model.countText);
}

KitAccessibility SyncStatusBadge::accessibility() const
{
    // Named by its tooltip; the number of pending writes describes it.
    KitAccessibility facts;
    facts.role = QAccessible::StaticText;
    facts.description = _model.countText;
    return facts;
}
