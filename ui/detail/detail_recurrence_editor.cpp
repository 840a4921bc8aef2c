/*
 * Edits how a node repeats: how often, at which interval, counted from which anchor and until
 * when. refresh reads the host node, lets DetailRecurrenceModel turn it into parts and puts these
 * into the widgets; _build makes the widgets only when their fixed texts or the colour mode
 * changed. A tap changes no widget directly: it passes a function on the node to hand. The widgets
 * get their state only in refresh, so _build must always be followed by the rest of that method.
 */
#include "detail/detail_recurrence_editor.h"

#include "board/store/board_store.h"
#include "detail/detail_chip_button.h"
#include "detail/detail_glyph_button.h"
#include "framing/ui_wrap_layout.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "rules/recurrence_utils.h"
#include "selection/ui_pill_button.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// These are the values passed to withAnchor, not words for the user; the pills take their labels
// from the parts.
const QString recurrenceFixedAnchor = QStringLiteral("due_date");
const QString recurrenceCompletionAnchor = QStringLiteral("completion");

// The rule in words beside the interval, cut with an ellipsis where the line ends.
class RecurrenceRuleText : public QWidget
{
public:
    explicit RecurrenceRuleText(QWidget *parent)
        : QWidget(parent)
    {
        // Ignoring the width hint lets the text take whatever the line has left, so a long rule is
        // cut instead of widening the editor.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void set(const QString &text, const QColor &colour, const QFont &font)
    {
        _text = text;
        _colour = colour;
        setFont(font);
        // Only the height is claimed, so that the line does not cut the letters at top or bottom.
        setMinimumHeight(QFontMetrics(font).height());
        update();
    }
    QString text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(_colour);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font()).elidedText(_text, Qt::ElideRight, width()));
    }

private:
    QString _text;
    QColor _colour;
};

// Whether a parent, grandparent, ... repeats: the rule walks the chain of parents alone, so
// only that chain is looked up, not the whole board.
bool recurringAncestorOf(const Node &node, const BoardStore &board)
{
    // Holds the ancestors nearest first and not the node itself: for a node below B, which is
    // below A, it is B, A.
    QList<Node> chain;
    std::optional<QString> id = node.parentId;
    // The limit of 50 steps ends the walk even if parent links form a circle; a missing id or an
    // unknown parent ends it earlier.
    for (int step = 0; step < 50 && id; ++step) {
        const NodePtr parent = board.findNodeById(id);
        if (!parent)
            break;
        chain.append(*parent);
        id = parent->parentId;
    }
    return recurrence_utils::hasRecurringAncestor(node, chain);
}

// Returns the line for the caller to place and gives its layout back through the pointer, since
// the caller still has to fill it.
QWidget *recurrenceLine(QWidget *parent, int spacing, QHBoxLayout **layout)
{
    auto *line = new QWidget(parent);
    *layout = new QHBoxLayout(line);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return line;
}

} // namespace

DetailRecurrenceEditor::DetailRecurrenceEditor(DetailEditorInputs inputs, QWidget *parent)
    : DetailEditorFrame(std::move(inputs), -1, parent)
{
    redrawOnLookChange();
    refresh();
}

void DetailRecurrenceEditor::refresh()
{
    // Without a host node nothing is touched, and the editor keeps what it last showed.
    const NodePtr node = hostNode();
    if (!node)
        return;
    const DetailRecurrenceModel::Parts parts = DetailRecurrenceModel::partsFor(
        *node, recurringAncestorOf(*node, *_inputs.board), kit_look::current().translator());
    // The colour mode is compared separately because the parts hold no colours; a switch between
    // light and dark with the same rule must still go on.
    if (_shown && parts == _parts && kit_look::current().dark == _dark)
        return;
    // Texts or the mode changed: the pills keep the look they were made with, so build anew.
    const bool rebuild = !_shown || kit_look::current().dark != _dark ||
                         parts.fixedLabel != _parts.fixedLabel ||
                         parts.frequencies.size() != _parts.frequencies.size() ||
                         parts.frequencies.first().label != _parts.frequencies.first().label;
    // Parts and mode are stored before _build, which reads both from the members.
    _parts = parts;
    _shown = true;
    _dark = kit_look::current().dark;
    // Changing only the interval, say from 1 to 2, leaves the compared texts alone, so the widgets
    // stay and just get new values below.
    if (rebuild)
        _build();
    const QColor accent = kit_look::current().accent;
    const QColor muted = detail_editor_colours::muted(_dark);
    _ancestorBox->setVisible(!parts.ancestorNote.isEmpty());
    _ancestorText->setText(parts.ancestorNote);
    // Pill i belongs to frequency i, as _build appends them in that order. A changed number of
    // frequencies forces a rebuild, which keeps the index within both lists.
    for (qsizetype i = 0; i < _frequencyPills.size(); ++i)
        _frequencyPills[i]->setSelected(parts.frequencies[i].selected);
    _recurring->setVisible(parts.recurring);
    _interval->setText(QString::number(parts.interval));
    // The cast holds because _build is where _rule is made, and it makes a RecurrenceRuleText.
    static_cast<RecurrenceRuleText *>(_rule)->set(parts.ruleLabel, accent,
                                                  kit_look::current().font(12, 600));
    // Index 0 is the fixed anchor and 1 the one after completion, in the order of the loop in
    // _build; exactly one of the two is selected.
    _anchorPills[0]->setSelected(!parts.afterCompletion);
    _anchorPills[1]->setSelected(parts.afterCompletion);
    // With an end set the chip is accented and gets a callback that removes the end; without one
    // it is neutral and gets none.
    _endChip->setContent(
        parts.endText,
        parts.hasEnd ? DetailChipButton::accented(accent, _dark)
                     : DetailChipButton::neutral(muted, _dark),
        parts.hasEnd ? std::function<void()>([this] { hand(&DetailRecurrenceModel::withoutEnd); })
                     : nullptr);
}

void DetailRecurrenceEditor::_build()
{
    // Deleting the container deletes the widgets inside it, so both pill lists are emptied at
    // once, before anything can follow their dangling pointers.
    delete _content;
    _frequencyPills.clear();
    _anchorPills.clear();
    const bool dark = _dark;
    const KitLook look = kit_look::current();
    const QColor accent = kit_look::current().accent;
    const QColor muted = detail_editor_colours::muted(dark);
    const QString mutedStyle = QStringLiteral("color: %1;").arg(muted.name());
    _content = new QWidget(this);
    layout()->addWidget(_content);
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _ancestorBox = new QWidget(_content);
    _ancestorBox->setObjectName(QStringLiteral("recurrenceAncestor"));
    // Makes Qt paint the style sheet's background on this box; the object name in the selector
    // keeps the rule from applying to the icon and label within.
    _ancestorBox->setAttribute(Qt::WA_StyledBackground);
    // The colour is written with its alpha, as the short form of name() would drop it and give a
    // solid fill.
    _ancestorBox->setStyleSheet(
        QStringLiteral("#recurrenceAncestor { background: %1; border-radius: 8px; }")
            .arg(kit_look::withAlpha(accent, dark ? 0.14 : 0.09).name(QColor::HexArgb)));
    auto *note = new QHBoxLayout(_ancestorBox);
    note->setContentsMargins(10, 8, 10, 8);
    note->setSpacing(8);
    note->addWidget(new IconView(Icon::Info, 15, accent, _ancestorBox), 0, Qt::AlignTop);
    _ancestorText = new QLabel(_ancestorBox);
    _ancestorText->setWordWrap(true);
    _ancestorText->setFont(look.font(12, 500));
    _ancestorText->setStyleSheet(QStringLiteral("color: %1;").arg(look.onSurface.name()));
    note->addWidget(_ancestorText, 1);
    column->addWidget(_ancestorBox);
    column->addSpacing(10);

    auto *frequencies = new QWidget(_content);
    auto *wrap = new UiWrapLayout(6, 6, frequencies);
    for (const DetailRecurrenceModel::Frequency &frequency : _parts.frequencies) {
        // The value is copied into the callback, since frequency refers to an entry of _parts that
        // a later refresh replaces.
        const QString value = frequency.value;
        // Made unselected; refresh marks the right pill straight after _build.
        auto *pill =
            new UiPillButton(frequency.label, {.selected = false, .isDark = dark}, [this, value] {
                hand([value](const Node &node) {
                    return DetailRecurrenceModel::withFrequency(node, value);
                });
            });
        wrap->addWidget(pill);
        _frequencyPills.append(pill);
    }
    column->addWidget(frequencies);

    _recurring = new QWidget(_content);
    auto *recurring = new QVBoxLayout(_recurring);
    recurring->setContentsMargins(0, 10, 0, 0);
    recurring->setSpacing(0);
    QHBoxLayout *every = nullptr;
    recurring->addWidget(recurrenceLine(_recurring, 6, &every));
    // Made without a parent, like the other widgets of this line; adding them to its layout puts
    // them under the line widget, which then owns them.
    auto *everyLabel = new QLabel(_parts.everyLabel);
    everyLabel->setFont(look.font(12, 500));
    everyLabel->setStyleSheet(mutedStyle);
    every->addWidget(everyLabel);
    DetailGlyphButton::Style stepStyle{QSize(28, 28), 14, 8, Qt::transparent,
                                       kit_look::withAlpha(muted, 0.35)};
    _minus = new DetailGlyphButton(
        Icon::Remove, muted, QString(),
        [this] {
            // The step is applied to the node passed to the function, not to the number shown in
            // the label.
            hand(
                [](const Node &node) { return DetailRecurrenceModel::withIntervalStep(node, -1); });
        },
        stepStyle);
    _minus->setObjectName(QStringLiteral("intervalMinus"));
    every->addWidget(_minus);
    _interval = new QLabel;
    _interval->setObjectName(QStringLiteral("interval"));
    _interval->setAlignment(Qt::AlignCenter);
    // A fixed width keeps the plus button in place when the number gains a digit.
    _interval->setFixedWidth(34);
    _interval->setFont(look.font(14, 700));
    _interval->setStyleSheet(QStringLiteral("color: %1;").arg(look.onSurface.name()));
    every->addWidget(_interval);
    _plus = new DetailGlyphButton(
        Icon::Add, muted, QString(),
        [this] {
            hand([](const Node &node) { return DetailRecurrenceModel::withIntervalStep(node, 1); });
        },
        stepStyle);
    _plus->setObjectName(QStringLiteral("intervalPlus"));
    every->addWidget(_plus);
    every->addSpacing(4);
    _rule = new RecurrenceRuleText(_recurring);
    // The stretch gives the rule all the remaining width, which it needs because its size policy
    // asks for none.
    every->addWidget(_rule, 1);
    recurring->addSpacing(10);

    auto *anchors = new QWidget(_recurring);
    auto *anchorWrap = new UiWrapLayout(6, 6, anchors);
    // The fixed anchor must stay first, as refresh selects these two pills by index.
    for (const auto &[label, anchor] :
         {std::pair{_parts.fixedLabel, recurrenceFixedAnchor},
          std::pair{_parts.completionLabel, recurrenceCompletionAnchor}}) {
        // The list in the loop header is gone after the loop, so each callback keeps its own copy
        // of the anchor.
        const QString value = anchor;
        auto *pill = new UiPillButton(label, {.selected = false, .isDark = dark}, [this, value] {
            hand([value](const Node &node) {
                return DetailRecurrenceModel::withAnchor(node, value);
            });
        });
        anchorWrap->addWidget(pill);
        _anchorPills.append(pill);
    }
    recurring->addWidget(anchors);
    recurring->addSpacing(16);

    QHBoxLayout *ends = nullptr;
    recurring->addWidget(recurrenceLine(_recurring, 8, &ends));
    ends->addWidget(new IconView(Icon::DateRange, 15, muted));
    auto *endsLabel = new QLabel(_parts.endsLabel);
    endsLabel->setFont(look.font(12, 500));
    endsLabel->setStyleSheet(mutedStyle);
    ends->addWidget(endsLabel);
    // A tap on the chip opens the day choice; its text, colours and the callback for removing the
    // end come from refresh.
    _endChip = new DetailChipButton(Icon::Calendar, [this] { _pickEnd(); });
    _endChip->setObjectName(QStringLiteral("recurrenceEnd"));
    ends->addWidget(_endChip);
    ends->addStretch(1);
    column->addWidget(_recurring);
    // Built anew inside a shown editor: shown at once, not at the next turn.
    _content->show();
}

void DetailRecurrenceEditor::_pickEnd()
{
    // Passes on two functions of the model, so the rules for the end date stay there and this
    // class holds none.
    pickDay(&DetailRecurrenceModel::endRequest, &DetailRecurrenceModel::withEnd);
}
