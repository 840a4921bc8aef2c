/*
 * Draws a wrapping line of chips, one per workspace, with which the user picks where an account
 * shows. _refresh gets the wanted chips from account_visibility::chips and hands them to the chip
 * widgets, which it rebuilds only if the workspaces or their order changed. A tap doesn't alter
 * the chip: it asks the accounts store for the opposite of the shown state, and the store's notice
 * brings the result back through _refresh. Keeping the widgets across such a round lets the colour
 * change run as an animation.
 */
#include "mail/visibility/account_workspace_chips.h"

#include "accounts/accounts_store.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "look/kit_motion.h"
#include "mail/pieces/integration_pieces.h"
#include "workspaces/workspaces_store.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr int visibilityChipMs = 140;
constexpr qreal visibilityChipHeight = 24;
constexpr qreal visibilityChipMark = 12;
constexpr qreal visibilityChipPad = 8;
constexpr qreal visibilityChipGap = 4;

QFont visibilityChipFont(const KitLook &look, bool selected)
{
    return look.font(11.5, selected ? 700 : 500);
}

} // namespace

AccountWorkspaceChips::Chip::Chip(std::function<void(const AccountWorkspaceChip &)> onTap,
                                  QWidget *parent)
    : KitWidget(parent)
    , _onTap(std::move(onTap))
    , _share(new KitTween(
          0, visibilityChipMs, [this] { update(); }, this))
{
    setObjectName(QStringLiteral("accountWorkspaceChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AccountWorkspaceChips::Chip::setChip(const AccountWorkspaceChip &chip)
{
    // An empty workspace id means no data has been set yet. The first state is then shown at once;
    // later changes run from the old colours to the new.
    const bool first = _chip.workspaceId.isEmpty();
    _chip = chip;
    if (first)
        _share->jumpTo(chip.selected ? 1 : 0);
    else
        _share->setTarget(chip.selected ? 1 : 0);
    setTappable(!chip.locked);
    setToolTip(chip.locked ? look().text(QStringLiteral("account_visible_last_workspace"))
                           : QString());
    updateGeometry();
    update();
}

QSize AccountWorkspaceChips::Chip::sizeHint() const
{
    // Measured in the bold font of the selected state even when unselected, so a tap doesn't
    // change the width and shift the chips after it. A name 50.3 wide gives 16 + 12 + 4 + 50.3 =
    // 82.3, rounded up to 83.
    const QFontMetricsF metrics(visibilityChipFont(look(), true));
    const qreal width = visibilityChipPad * 2 + visibilityChipMark + visibilityChipGap +
                        metrics.horizontalAdvance(_chip.name);
    return {int(std::ceil(width)), int(visibilityChipHeight)};
}

void AccountWorkspaceChips::Chip::paintEvent(QPaintEvent *)
{
    const KitLook &kit = look();
    const qreal share = _share->value();
    const QColor colour = QColor::fromRgba(_chip.colour);
    const QColor fillOn = kit_look::withAlpha(colour, kit.dark ? 0.22 : 0.14);
    // Starts from the same colour at zero alpha, so the fade changes opacity rather than passing
    // through another hue.
    const QColor fill = kit_look::mix(kit_look::withAlpha(colour, 0), fillOn, share);
    const QColor outline = kit_look::mix(kit.divider, colour, share);
    const QColor ink = kit_look::mix(kit.muted, colour, share);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the outline, 1 wide, falls on whole pixels and is not cut
    // off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintFrame(p, box, 10, fill, outline, 1);
    const QRectF mark(visibilityChipPad, (height() - visibilityChipMark) / 2, visibilityChipMark,
                      visibilityChipMark);
    icon_painter::paint(p, _chip.selected ? Icon::Check : Icon::Add, mark, ink);
    p.setPen(ink);
    p.setFont(visibilityChipFont(kit, _chip.selected));
    // The text starts at 8 + 12 + 4 = 24 and may run 2 pixels into the right padding, which leaves
    // slack for rounding: a chip 83 wide gives it 53.
    p.drawText(QRectF(mark.right() + visibilityChipGap, 0,
                      width() - mark.right() - visibilityChipGap - visibilityChipPad + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft, _chip.name);
    if (hasFocus())
        paintFocusFrame(p, box, 10);
}

void AccountWorkspaceChips::Chip::tapped(const QPointF &)
{
    // The lock is tested here as well, so a locked chip never reaches the callback whichever way
    // the tap arrives.
    if (!_chip.locked && _onTap)
        _onTap(_chip);
}

AccountWorkspaceChips::AccountWorkspaceChips(AccountsStore &accounts, WorkspacesStore &workspaces,
                                             QString kind, QString accountId,
                                             std::optional<bool> calendar, QWidget *parent)
    : QWidget(parent)
    , _accounts(accounts)
    , _workspaces(workspaces)
    , _kind(std::move(kind))
    , _accountId(std::move(accountId))
    , _calendar(calendar)
    , _label(integration_pieces::plainLabel("accountVisibleIn"))
    , _line(new UiWrapLayout(6, 6, this))
{
    setObjectName(QStringLiteral("accountWorkspaceChips"));
    _line->setContentsMargins(0, 0, 0, 0);
    _line->addWidget(_label);
    // Three sources lead to the same full refresh: where accounts show, the list of workspaces
    // with their names, and the look.
    StateStore::subscribe(_accounts, this, StateAspect::Accounts, [this] { _refresh(); });
    StateStore::subscribe(_workspaces, this, StateAspect::Workspaces, [this] { _refresh(); });
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

void AccountWorkspaceChips::_refresh()
{
    const QList<AccountWorkspaceChip> shown =
        account_visibility::chips(_accounts, _workspaces, _kind, _accountId, _calendar);
    setVisible(!shown.isEmpty());
    const KitLook &look = kit_look::current();
    _label->setText(look.text(QStringLiteral("account_visible_in")));
    integration_pieces::styleLabel(_label, look, 11, 500, look.secondaryText());
    // Compares ids position by position, so a reordered list also counts as different. A changed
    // name, colour or selection does not, and is passed to the existing chips below.
    bool sameWorkspaces = shown.size() == _chips.size();
    for (qsizetype i = 0; sameWorkspaces && i < shown.size(); ++i)
        sameWorkspaces = _chips.at(i)->chip().workspaceId == shown.at(i).workspaceId;
    if (!sameWorkspaces) {
        // Deleting a widget also takes it out of its layout; the list still holds the old pointers
        // and has to be cleared.
        qDeleteAll(_chips);
        _chips.clear();
        AccountsStore *at = &_accounts;
        const QString kind = _kind;
        const QString id = _accountId;
        const std::optional<bool> calendar = _calendar;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            auto *chip = new Chip([at, kind, id, calendar](const AccountWorkspaceChip &tapped) {
                // Inverts the state the chip showed when tapped: a selected workspace asks to hide
                // the account, an unselected one to show it.
                at->setAccountShown(kind, id, tapped.workspaceId, !tapped.selected, calendar);
            });
            _line->addWidget(chip);
            _chips.append(chip);
        }
    }
    // Runs for new and kept chips alike; by now both lists have the same length and order. The
    // look is set before the chip data, as setChip takes its tooltip text from the look.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        _chips.at(i)->setLook(look);
        _chips.at(i)->setChip(shown.at(i));
    }
    // New names or fonts change the chips' widths, so the line has to drop its cached layout and
    // wrap again.
    _line->invalidate();
}
