#include "mail/visibility/workspace_account_toggle.h"

#include "accounts/accounts_store.h"
#include "app_state/app_state.h"
#include "app_translations.h"
#include "icons/icon_painter.h"
#include "settings/settings_store.h"
#include "state_bridge/state_look_feed.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal toggleCheckSide = 16;

QFont toggleFont(const KitLook &look)
{
    return look.font(11.5, 500);
}

} // namespace

WorkspaceAccountToggle::WorkspaceAccountToggle(AppState &state, QString label, QString kind,
                                               QString accountId, QString workspaceId,
                                               std::optional<bool> calendar, QWidget *parent)
    : KitWidget(parent)
    , _state(state)
    , _labelKey(std::move(label))
    , _check{_labelKey, std::move(kind), std::move(accountId), calendar}
    , _workspaceId(std::move(workspaceId))
{
    setObjectName(QStringLiteral("workspaceAccountToggle"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StateStore::subscribe(_state.accounts(), this, StateAspect::Accounts, [this] { _refresh(); });
    StateStore::subscribe(_state.settings(), this, state_aspects::look, [this] { _refresh(); });
    _refresh();
}

void WorkspaceAccountToggle::_refresh()
{
    setLook(state_look::lookOf(_state));
    _value = account_visibility::checkState(_state.accounts(), _check, _workspaceId);
    setTappable(_value.enabled);
    setAccessibleName(AppTranslations::t(_labelKey, look().german));
    updateGeometry();
    update();
}

QSize WorkspaceAccountToggle::sizeHint() const
{
    const QFontMetricsF metrics(toggleFont(look()));
    const qreal label = metrics.horizontalAdvance(AppTranslations::t(_labelKey, look().german));
    return {int(std::ceil(label)) + 2 + boxSide, boxSide};
}

void WorkspaceAccountToggle::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal fade = _value.enabled ? 1.0 : 0.5;
    const QString label = AppTranslations::t(_labelKey, kit.german);
    p.setFont(toggleFont(kit));
    p.setPen(kit_look::withAlpha(kit.secondaryText(), fade));
    const QRectF text(0, 0, width() - boxSide, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
    const QRectF box(width() - boxSide + (boxSide - toggleCheckSide) / 2,
                     (height() - toggleCheckSide) / 2, toggleCheckSide, toggleCheckSide);
    const QColor accent = kit_look::withAlpha(kit.accent, _value.enabled ? 1.0 : 0.45);
    if (_value.value) {
        paintFrame(p, box, 4, accent, Qt::transparent, 0);
        icon_painter::paint(p, Icon::Check, box.adjusted(2, 2, -2, -2), Qt::white);
    } else {
        paintFrame(p, box, 4, Qt::transparent, kit_look::withAlpha(kit.muted, 0.8 * fade), 1.5);
    }
    if (hasFocus())
        paintFocusFrame(p, QRectF(rect()).adjusted(1, 1, -1, -1), 6);
}

void WorkspaceAccountToggle::tapped(const QPointF &)
{
    if (!_value.enabled)
        return;
    _state.accounts().setAccountShown(_check.kind, _check.accountId, _workspaceId, !_value.value,
                                      _check.calendar);
}
