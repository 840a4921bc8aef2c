/*
 * Puts a tappable header above an account list that is folded away at first. The header is a
 * custom painted widget that knows only its texts and whether it is open; the panel feeds it the
 * title, the count and that flag. Changes of accounts or look run one refresh closure that fills
 * the header, while the list, once it exists, follows the store on its own. A tap comes back
 * through the header's callback, flips the flag and shows or hides the box around the list.
 */
#include "mail/visibility/workspace_accounts_panel.h"

#include "accounts/accounts_store.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "mail/visibility/account_visibility_model.h"
#include "mail/visibility/workspace_accounts_list.h"
#include "settings/store/settings_store.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int panelListIndent = 19;

// The tappable header line of the panel.
class WorkspaceAccountsHeader : public KitWidget
{
public:
    explicit WorkspaceAccountsHeader(std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("workspaceAccountsHeader"));
        setTappable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Sets all that the header draws in one go. The accessible name joins title and count, so the
    // count is read out as well, and the size is asked for again because both texts affect it.
    void setTexts(const QString &title, const QString &count, bool expanded)
    {
        _title = title;
        _count = count;
        _expanded = expanded;
        setAccessibleName(title + QLatin1Char(' ') + count);
        updateGeometry();
        update();
    }
    const QString &countText() const { return _count; }
    QSize sizeHint() const override
    {
        const QFontMetricsF title(look().font(12.5, 600));
        const QFontMetricsF count(look().font(11.5, 400));
        // Adds up what paintEvent() places from left to right: margin 6, icon 15, gap 8, title,
        // gap 8, count, then 24 + 22 for space and the chevron. A title of 100 and a count of 60
        // give 243. A change to the offsets there needs the same change here.
        return {int(std::ceil(6 + 15 + 8 + title.horizontalAdvance(_title) + 8 +
                              count.horizontalAdvance(_count) + 24 + 22)),
                30};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KitLook &kit = look();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isHovered())
            paintFrame(p, box, 6, kit_look::withAlpha(kit.muted, 0.10), Qt::transparent, 0);
        if (hasFocus())
            paintFocusFrame(p, box, 6);
        const qreal mid = height() / 2.0;
        // The icon is centred on the middle line: at height 30 it covers 7.5 to 22.5.
        icon_painter::paint(p, Icon::Mail, QRectF(6, mid - 7.5, 15, 15), kit.secondaryText());
        const QFont titleFont = kit.font(12.5, 600);
        const QFont countFont = kit.font(11.5, 400);
        qreal x = 6 + 15 + 8;
        p.setFont(titleFont);
        p.setPen(kit.onSurface);
        const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(_title);
        p.drawText(QRectF(x, 0, titleWidth + 2, height()), Qt::AlignVCenter, _title);
        x += titleWidth + 8;
        p.setFont(countFont);
        p.setPen(kit_look::withAlpha(kit.secondaryText(), 0.75));
        // The count gets what is left before the 30 kept for the chevron, which starts 26 from the
        // right edge. In a narrow panel that would go below zero, so it is held at 0.
        p.drawText(QRectF(x, 0, std::max(0.0, width() - x - 30), height()), Qt::AlignVCenter,
                   _count);
        icon_painter::paint(p, _expanded ? Icon::ChevronUp : Icon::ChevronDown,
                            QRectF(width() - 26, mid - 9, 18, 18), kit.secondaryText());
    }
    void tapped(const QPointF &) override
    {
        if (_onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
    QString _title;
    QString _count;
    bool _expanded = false;
};

} // namespace

// The header's callback captures this; the header is a child of the panel through the layout and
// so does not outlive it.
WorkspaceAccountsPanel::WorkspaceAccountsPanel(AccountsStore &accounts, QString workspaceId,
                                               QWidget *parent)
    : QWidget(parent)
    , _accounts(accounts)
    , _workspaceId(std::move(workspaceId))
    , _header(new WorkspaceAccountsHeader([this] { toggleExpanded(); }))
    , _listBox(new QWidget)
{
    setObjectName(QStringLiteral("workspaceAccountsPanel"));
    auto *boxColumn = new QVBoxLayout(_listBox);
    boxColumn->setContentsMargins(panelListIndent, 4, 0, 4);
    _listBox->hide();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_listBox);
    // Kept as a closure because both subscriptions below need it. The cast holds because _header
    // is set once, in the initialiser list, to a WorkspaceAccountsHeader.
    auto refresh = [this] {
        auto *header = static_cast<WorkspaceAccountsHeader *>(_header);
        const KitLook &look = kit_look::current();
        header->setLook(look);
        const Translator texts = look.translator();
        header->setTexts(
            texts(QStringLiteral("workspace_accounts_title")),
            texts(QStringLiteral("workspace_accounts_count"),
                  {{"count", account_visibility::visibleCount(_accounts, _workspaceId)}}),
            _expanded);
    };
    StateStore::subscribe(_accounts, this, StateAspect::Accounts, refresh);
    kit_look::follow(this, [refresh](const KitLook &) { refresh(); });
}

void WorkspaceAccountsPanel::toggleExpanded()
{
    _expanded = !_expanded;
    // The list is made on first opening, so a panel that stays closed builds no rows. Later
    // closings just hide the box, and the same list is shown again.
    if (_expanded && !_list) {
        _list = new WorkspaceAccountsList(_accounts, _workspaceId);
        _listBox->layout()->addWidget(_list);
    }
    _listBox->setVisible(_expanded);
    auto *header = static_cast<WorkspaceAccountsHeader *>(_header);
    // Folding does not change how many accounts are visible, so the count text already in the
    // header is reused; only the flag differs.
    header->setTexts(kit_look::current().text(QStringLiteral("workspace_accounts_title")),
                     header->countText(), _expanded);
}
