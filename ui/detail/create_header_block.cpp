/*
 * Edits a draft's title, kind, project and stars, but leaves the decision about the draft to its
 * owner. A chip builds a changed copy from _draft and sends it to onChange; the owner stores it
 * and calls setDraft, and _refresh then brings the mark, the hints and the chips up to date. The
 * title takes a path of its own through onTitle and is never written back, so a redraw cannot
 * disturb the cursor.
 */
#include "detail/create_header_block.h"

#include "board/store/board_store.h"
#include "capture/capture_chip_button.h"
#include "detail/create_form_controller.h"
#include "icons/icon_painter.h"
#include "icons/kind_icon.h"
#include "icons/ui_icon_mark.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "selection/ui_priority_stars_inline.h"
#include "selection/ui_project_chip.h"
#include "time/domain_clock.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int createHeaderMarkPx = 20;
constexpr int createHeaderMarkGap = 10;

bool createHeaderIsTaskOrGoal(const QString &kind)
{
    return kind == QLatin1String("task") || kind == QLatin1String("goal");
}

} // namespace

CreateHeaderBlock::CreateHeaderBlock(BoardStore &board, const Node &draft, const QString &title,
                                     bool kindSelectable, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _draft(draft)
    , _kindSelectable(kindSelectable)
    , _inputs(std::move(inputs))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(createHeaderMarkGap);
    // Sits in the title row at a fixed size, which the indent of the chip row below builds on.
    _mark = new UiIconMark(createHeaderMarkPx, this);
    _title = new QLineEdit(title, this);
    _title->setObjectName(QStringLiteral("createTitle"));
    _title->setFrame(false);
    // The header's wash shows through the field.
    _title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    titleRow->addWidget(_mark, 0, Qt::AlignVCenter);
    titleRow->addWidget(_title, 1);
    column->addLayout(titleRow);
    // Connected after the field got its first text, so filling it in is not reported as an edit.
    connect(_title, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (_inputs.onTitle)
            _inputs.onTitle(text);
    });
    // Lets eventFilter see the Enter key before the line edit handles it.
    _title->installEventFilter(this);

    _chips = new QWidget(this);
    auto *chips = new QHBoxLayout(_chips);
    // 20 for the mark plus 10 for the gap: the chips start 30 pixels in, exactly below the title
    // text.
    chips->setContentsMargins(createHeaderMarkPx + createHeaderMarkGap, 0, 0, 0);
    chips->setSpacing(6);
    // With a fixed kind no chip is made and _kindChip stays null, so users of it must check.
    if (_kindSelectable) {
        _kindChip = new CaptureChipButton(_chips);
        _kindChip->setObjectName(QStringLiteral("createKindChip"));
        // The entries are built when the function is called and read _draft at that moment, so the
        // tick follows the latest kind.
        _kindChip->setMenu(
            [this] {
                QList<QuickCaptureController::MenuItem> items;
                const QString current = _draft.effectiveKind();
                for (const QString &kind : {QStringLiteral("task"), QStringLiteral("goal")})
                    items.append({kind, kit_look::current().text(QStringLiteral("facet_") + kind),
                                  kind == current, false});
                return items;
            },
            [this](const QString &kind) {
                if (_inputs.onChange)
                    _inputs.onChange(CreateFormController::withKind(_draft, kind));
            });
        chips->addWidget(_kindChip, 0, Qt::AlignVCenter);
    }
    // Gets the draft as it is now; _refresh must pass on later ones, or a project choice would be
    // based on an old copy.
    _projectChip = new UiProjectChip(
        _draft,
        [this](const Node &chosen) {
            if (_inputs.onChange)
                _inputs.onChange(chosen);
        },
        [this] { return _board.projects().projects(); }, _chips);
    chips->addWidget(_projectChip, 0, Qt::AlignVCenter);
    // The stars report a bare number. The copy is made from _draft at the time of the tap, so
    // edits made elsewhere in the meantime are kept.
    _stars = new UiPriorityStarsInline(
        int(_draft.stars),
        [this](int stars) {
            if (_inputs.onChange)
                _inputs.onChange(
                    _draft.copyWith({.stars = stars, .updatedAt = DomainClock::now()}));
        },
        _chips);
    chips->addWidget(_stars, 0, Qt::AlignVCenter);
    chips->addStretch(1);
    column->addWidget(_chips);
    _refresh();
}

bool CreateHeaderBlock::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses of the title matter here; the rest follows the base class.
    if (watched != _title || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // False lets the line edit handle ordinary typing.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Plain Enter submits (the keypad's carries a modifier of its own); with other modifiers
    // the one-line title has nothing to do with it.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && _inputs.onSubmit)
        _inputs.onSubmit();
    // Enter is swallowed even with Shift or Alt. Ctrl+Enter inside the create form does not get
    // this far: the form's filter on the application runs first and consumes it, so there is no
    // second submit.
    return true;
}

void CreateHeaderBlock::setDraft(const Node &draft)
{
    // Stores the copy without calling onChange, so owner and header do not call each other in a
    // circle.
    _draft = draft;
    _refresh();
}

void CreateHeaderBlock::_refresh()
{
    const KitLook look = kit_look::current();
    const QString kind = _draft.effectiveKind();
    const QColor facetColour = kit_look::current().facetColor(kind);
    // A task is the plain case and shows no icon in the mark, though its kind chip below still has
    // one.
    static_cast<UiIconMark *>(_mark)->setIcon(
        kind == QLatin1String("task") ? Icon::None : kind_icon::forKind(kind),
        kind == QLatin1String("task") ? look.muted : facetColour);
    _title->setFont(look.font(17, 700));
    QPalette palette = _title->palette();
    palette.setColor(QPalette::Text, look.onSurface);
    palette.setColor(QPalette::PlaceholderText, look.muted);
    _title->setPalette(palette);
    _title->setPlaceholderText(kit_look::current().text(
        kind == QLatin1String("link") ? QStringLiteral("create_node_link_title_hint")
                                      : QStringLiteral("create_node_item_title")));

    const bool hasProjects = !_board.projects().projects().isEmpty();
    const bool taskOrGoal = createHeaderIsTaskOrGoal(kind);
    // The row goes away only when it would be empty: a fixed note or link on a board without
    // projects. A fixed task still needs it for the stars.
    _chips->setVisible(_kindSelectable || taskOrGoal || hasProjects);
    if (_kindChip)
        _kindChip->setChip(kind_icon::forKind(kind),
                           kit_look::current().text(QStringLiteral("facet_") + kind), true,
                           facetColour);
    _projectChip->setNode(_draft);
    _projectChip->setVisible(hasProjects);
    // Updated even while hidden, so the right value is there when the kind changes back to task or
    // goal.
    _stars->setValue(int(_draft.stars));
    _stars->setVisible(taskOrGoal);
}
