/*
 * Builds the date chip, the fixed-start switch and the postpone button once, then fills them from
 * a Parts value computed from the host's node. refresh() is the path from node to screen. Taps
 * take the other direction: picking, clearing and the switch each give the base frame a function
 * that makes a changed copy of a node, while postponing opens a window that works on the board.
 * The tap handlers set no widget content themselves, so a change shows here once refresh() runs
 * again.
 */
#include "detail/detail_work_on_date_editor.h"

#include "board/store/board_store.h"
#include "detail/detail_chip_button.h"
#include "detail/detail_sidebar_model.h"
#include "detail/show_postpone_dialog.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "selection/ui_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr qreal workOnSwitchScale = 0.75;
} // namespace

DetailWorkOnDateEditor::DetailWorkOnDateEditor(DetailEditorInputs inputs, bool showPostpone,
                                               QWidget *parent)
    : DetailEditorFrame(std::move(inputs), 7, parent)
    , _showPostpone(showPostpone)
{
    auto *line = new QWidget(this);
    auto *wrap = new UiWrapLayout(8, 6, line);
    _chip = new DetailChipButton(
        Icon::Calendar, [this] { _pick(); }, line);
    _chip->setObjectName(QStringLiteral("workOnChip"));
    wrap->addWidget(_chip);
    // Switch and label share one box, so they wrap to the next line together and refresh() hides
    // both with one call.
    _switchBox = new QWidget(line);
    auto *switchRow = new QHBoxLayout(_switchBox);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(2);
    // The false here is only a starting value; refresh() sets the real state from the node.
    _switch = new UiSwitch(
        false, [this](bool on) { _setFixedStart(on); }, workOnSwitchScale, {}, _switchBox);
    _switch->setObjectName(QStringLiteral("fixedStart"));
    switchRow->addWidget(_switch);
    _switchLabel = new QLabel(_switchBox);
    switchRow->addWidget(_switchLabel);
    wrap->addWidget(_switchBox);
    _postponeButton = new DetailChipButton(
        Icon::SendLater, [this] { _postpone(); }, line);
    _postponeButton->setObjectName(QStringLiteral("postpone"));
    wrap->addWidget(_postponeButton);
    column()->addWidget(line);

    _deferredLine = new QWidget(this);
    auto *deferredRow = new QHBoxLayout(_deferredLine);
    deferredRow->setContentsMargins(0, 0, 0, 0);
    deferredRow->setSpacing(5);
    _deferredIcon = new IconView(Icon::History, 13, Qt::gray, _deferredLine);
    deferredRow->addWidget(_deferredIcon);
    _deferred = new QLabel(_deferredLine);
    deferredRow->addWidget(_deferred, 1);
    column()->addWidget(_deferredLine);
    redrawOnLookChange();
    // This has to come last, because refresh() uses the widgets made above without checking them
    // for null.
    refresh();
}

void DetailWorkOnDateEditor::refresh()
{
    // Without a host node the last content simply stays on show.
    const NodePtr node = hostNode();
    if (!node)
        return;
    const bool dark = kit_look::current().dark;
    const DetailWorkOnDateModel::Parts parts =
        DetailWorkOnDateModel::partsFor(*node, _showPostpone, kit_look::current().translator());
    // Equal parts would give the same texts and states, so the widgets are left alone. Parts hold
    // no colours or fonts, though: a change of look alone leaves them equal, and only a false
    // _shown gets past this test then.
    if (_shown && parts == _parts)
        return;
    _parts = parts;
    _shown = true;
    const QColor accent = kit_look::current().accent;
    const QColor muted = detail_editor_colours::muted(dark);
    // The clear callback goes along only when there is a date; a chip without one gets null, as
    // there is nothing to clear.
    _chip->setContent(parts.chipText,
                      parts.hasDate ? DetailChipButton::accented(accent, dark)
                                    : DetailChipButton::neutral(muted, dark),
                      parts.hasDate ? std::function<void()>([this] { _clear(); }) : nullptr);
    _switchBox->setVisible(parts.showSwitch);
    _switch->setOn(parts.fixedStart);
    _switch->setToolTip(parts.switchTooltip);
    _switchLabel->setText(parts.switchLabel);
    _switchLabel->setToolTip(parts.switchTooltip);
    const KitLook look = kit_look::current();
    _switchLabel->setFont(look.font(12, 600));
    _switchLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg((parts.fixedStart ? accent : muted).name()));
    _postponeButton->setVisible(parts.showPostpone);
    const QColor warning = kit_look::current().warning;
    _postponeButton->setContent(parts.postponeLabel,
                                {dark ? QColor(0x1E, 0x20, 0x2E) : QColor(Qt::white),
                                 kit_look::withAlpha(warning, 0.6), warning},
                                nullptr);
    // The whole line is hidden, icon included, when the text is empty, which partsFor() leaves it
    // for a defer count of 0.
    _deferredLine->setVisible(!parts.deferredText.isEmpty());
    _deferredIcon->setColor(muted);
    _deferred->setText(parts.deferredText);
    _deferred->setFont(look.font(11, 500));
    _deferred->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
}

void DetailWorkOnDateEditor::_pick()
{
    // Two functions are passed rather than values: one builds the picker's request from a node,
    // the other makes the copy for the day picked.
    pickDay(&DetailWorkOnDateModel::pickRequest, &DetailSidebarModel::withWorkOn);
}

void DetailWorkOnDateEditor::_clear()
{
    hand(&DetailSidebarModel::clearedWorkOn);
}

void DetailWorkOnDateEditor::_setFixedStart(bool on)
{
    // The lambda captures only the wanted state and gets the node as its argument, so the copy is
    // made from the node hand() passes in, not from one remembered here.
    hand([on](const Node &node) { return DetailWorkOnDateModel::withFixedStart(node, on); });
}

void DetailWorkOnDateEditor::_postpone()
{
    // This action does not go through hand(): it reads the node from the inputs and gives it to
    // the window together with the board.
    const NodePtr node = _inputs.node();
    if (!node)
        return;
    // The window changes the node itself; it need not be awaited.
    show_postpone_dialog::showPostponeDialog(this, *_inputs.board, *node, _inputs.prompter(),
                                             _inputs.picker());
}
