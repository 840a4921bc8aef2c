/*
 * Draws a labelled checkbox for one account in one workspace and turns a tap into a change in the
 * accounts store. The drawn state is a cached copy that the refresh takes from the visibility
 * model, on account changes and on look changes. Size, painting and tapping work from that copy
 * and the current look, so a tap only writes to the store, and the tick moves when the store's
 * notification brings the refresh round.
 */
#include "mail/visibility/workspace_account_toggle.h"

#include "accounts/accounts_store.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "settings/store/settings_store.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr qreal toggleCheckSide = 16;

QFont toggleFont(const KitLook &look)
{
    return look.font(11.5, 500);
}

} // namespace

// The label is moved into _labelKey first, and _check then copies from that member, not from the
// emptied parameter. This relies on _labelKey being declared before _check.
WorkspaceAccountToggle::WorkspaceAccountToggle(AccountsStore &accounts, QString label, QString kind,
                                               QString accountId, QString workspaceId,
                                               std::optional<bool> calendar, QWidget *parent)
    : KitWidget(parent)
    , _accounts(accounts)
    , _labelKey(std::move(label))
    , _check{_labelKey, std::move(kind), std::move(accountId), calendar}
    , _workspaceId(std::move(workspaceId))
{
    setObjectName(QStringLiteral("workspaceAccountToggle"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StateStore::subscribe(_accounts, this, StateAspect::Accounts, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

void WorkspaceAccountToggle::_refresh()
{
    setLook(kit_look::current());
    _value = account_visibility::checkState(_accounts, _check, _workspaceId);
    setTappable(_value.enabled);
    setAccessibleName(look().text(_labelKey));
    // The label's width depends on language and font, so the layout has to ask for the size again
    // before the repaint.
    updateGeometry();
    update();
}

QSize WorkspaceAccountToggle::sizeHint() const
{
    const QFontMetricsF metrics(toggleFont(look()));
    const qreal label = metrics.horizontalAdvance(look().text(_labelKey));
    // The text is rounded up so that it is not cut: a label 60.3 wide gives 61 + 2 + 30 = 93 by
    // 30.
    return {int(std::ceil(label)) + 2 + boxSide, boxSide};
}

void WorkspaceAccountToggle::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal fade = _value.enabled ? 1.0 : 0.5;
    const QString label = kit.text(_labelKey);
    p.setFont(toggleFont(kit));
    p.setPen(kit_look::withAlpha(kit.secondaryText(), fade));
    const QRectF text(0, 0, width() - boxSide, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
    // The 16 wide box is centred in the 30 wide square at the right end: in a widget 93 by 30 it
    // starts at x = 63 + 7 = 70 and y = 7.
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
    // Asks for the opposite of the cached value; _value itself is left for _refresh() to update.
    _accounts.setAccountShown(_check.kind, _check.accountId, _workspaceId, !_value.value,
                              _check.calendar);
}
