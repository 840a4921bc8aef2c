/*
 * Shows a goal's progress and lets the user edit its window, mode and values in expandable rows.
 * An edit becomes a changed copy of the goal made by the model, goes through _hand to the board,
 * and _refresh then reads the progress back and updates the widgets. The host's own copies enter
 * through setNode and end in the same _refresh. The value editor depends on the goal's mode and is
 * replaced only when that mode changes, so widgets survive the edits they report. What was shown
 * last is held in _values and serves as the baseline for the next comparison.
 */
#include "detail/detail_goal_tracker_card.h"

#include "board/store/board_store.h"
#include "dates/ui_goal_window_fields.h"
#include "detail/goal_percent_slider.h"
#include "editing/ui_inline_edit_row.h"
#include "look/kit_look_provider.h"
#include "progress/ui_goal_progress_bar.h"
#include "selection/ui_segment_tab.h"
#include "time/local_calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A small text of the progress block.
QLabel *goalNote()
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Hides the label for an empty text, so it takes no room in the layout. Text, palette and font are
// each compared first, because this runs on every refresh.
void showGoalNote(QLabel *label, const QString &text, const QColor &colour, const KitLook &look)
{
    if (label->text() != text)
        label->setText(text);
    label->setVisible(!text.isEmpty());
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) != colour || label->font() != look.font(12, 500)) {
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
        label->setFont(look.font(12, 500));
    }
}

// Turns a stored instant into the calendar day in local time that the date fields work with; no
// instant stays no day.
std::optional<QDate> goalDay(const std::optional<QDateTime> &instant)
{
    return instant ? std::optional<QDate>(local_calendar::dateOf(*instant)) : std::nullopt;
}

} // namespace

GoalNumberField::GoalNumberField(const QString &label, const QString &text, bool isDark,
                                 std::function<void(const QString &)> onChanged, bool numeric,
                                 const QString &hint, QWidget *parent)
    : KitWidget(parent)
    , _label(new QLabel(label))
    , _field(new QLineEdit(text))
    , _isDark(isDark)
{
    _label->setTextFormat(Qt::PlainText);
    _field->setPlaceholderText(hint);
    // The hint only steers an on-screen keyboard and checks nothing. Any text can still reach
    // onChanged, so the receiver has to cope with text that is no number.
    _field->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    _label->setBuddy(_field);
    // Focus given to this widget lands in the line edit.
    setFocusProxy(_field);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_label);
    column->addWidget(_field);
    // Typing only: a text set from outside is no edit.
    connect(_field, &QLineEdit::textEdited, this,
            [onChanged = std::move(onChanged)](const QString &typed) { onChanged(typed); });
    // Applies fonts and colours once by hand; later changes of the look arrive through the
    // override.
    lookChanged();
}

void GoalNumberField::lookChanged()
{
    const KitLook &kit = look();
    const QColor muted = kit.secondaryText();
    _label->setFont(kit.font(11, 600));
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, muted);
    _label->setPalette(palette);
    _field->setFont(kit.font(13, 400));
    _field->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 5px 8px; }"
                       "QLineEdit:focus { border-color: %4; }")
            .arg((_isDark ? QColor(0x1B, 0x1E, 0x2E) : QColor(Qt::white)).name(),
                 kit.onSurface.name(), kit.border().name(), kit.accent.name()));
}

// Fills the model before anything reads it, builds the rows with their editors, and leaves the
// texts and selections to the closing _refresh. The value row gets its editor there too, since
// that depends on the mode.
DetailGoalTrackerCard::DetailGoalTrackerCard(BoardStore &board, const Node &node, QWidget *parent)
    : QWidget(parent)
    , _board(board)
    , _bar(new UiGoalProgressBar(0, std::nullopt, {}, 6))
    , _pace(goalNote())
    , _days(goalNote())
    , _subtasks(goalNote())
    , _windowRow(new UiInlineEditRow(Icon::DateRange, _t("goal_window")))
    , _modeRow(new UiInlineEditRow(Icon::Tune, _t("goal_mode_label")))
    , _valueRow(new UiInlineEditRow(Icon::Speed, _t("goal_value_label")))
{
    _model.setNode(node, _texts());
    _windowRow->setObjectName(DetailGoalTrackerModel::windowKey);
    _modeRow->setObjectName(DetailGoalTrackerModel::modeKey);
    _valueRow->setObjectName(DetailGoalTrackerModel::valueKey);
    _windowRow->setPlaceholder(_t("detail_prop_add"));
    _valueRow->setPlaceholder(_t("detail_prop_add"));
    for (UiInlineEditRow *row : {_windowRow, _modeRow, _valueRow}) {
        // The object name is the row's key for the model as well, so a tap opens the same editor
        // as toggleEditor with that key.
        const QString key = row->objectName();
        row->setOnTap([this, key] { toggleEditor(key); });
    }

    const Translator texts = _texts();
    // Four callbacks lead to one method: true stands for the start side, false for the end, and an
    // absent day clears that side.
    _windowFields = new UiGoalWindowFields(
        goalDay(node.goalStart), goalDay(node.goalEnd), {.isDark = _dark(), .texts = texts},
        [this](QDate day) { _windowPicked(true, day); },
        [this](QDate day) { _windowPicked(false, day); },
        [this] { _windowPicked(true, std::nullopt); },
        [this] { _windowPicked(false, std::nullopt); });
    _windowRow->setEditor(_windowFields);

    auto *pills = new QWidget;
    auto *pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 4, 0, 4);
    pillRow->setSpacing(6);
    for (const QString &mode : DetailGoalTrackerModel::modes()) {
        auto *pill = new UiSegmentTab(
            texts(QStringLiteral("goal_mode_") + mode), {.selected = false, .isDark = _dark()},
            // The selected pill writes too: the mode is stored even when it was only a default.
            [this, mode] { _hand(_model.pickedMode(mode)); });
        // Keeps the untranslated mode on the pill; _refresh compares it with the goal's mode to
        // mark the selected one.
        pill->setObjectName(mode);
        _pills.append(pill);
        pillRow->addWidget(pill);
    }
    pillRow->addStretch(1);
    _modeRow->setEditor(pills);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(_bar);
    column->addSpacing(6);
    auto *notes = new QHBoxLayout;
    notes->setSpacing(10);
    notes->addWidget(_pace);
    notes->addWidget(_days);
    notes->addStretch(1);
    column->addLayout(notes);
    column->addWidget(_subtasks);
    column->addSpacing(8);
    column->addWidget(_windowRow);
    column->addWidget(_modeRow);
    column->addWidget(_valueRow);
    // Must come last, as it touches the bar, the notes, the rows and the pills built above.
    _refresh();
}

QString DetailGoalTrackerCard::_t(const char *key) const
{
    return _texts()(QString::fromLatin1(key));
}

// Asks for the translator anew on each call rather than storing one, so later refreshes use the
// current language.
Translator DetailGoalTrackerCard::_texts() const
{
    return kit_look::current().translator();
}

bool DetailGoalTrackerCard::_dark() const
{
    return kit_look::current().dark;
}

void DetailGoalTrackerCard::setNode(const Node &node)
{
    // Has to be read before the model takes the node, because that call moves syncedNodeId on to
    // the new goal and the two would then be equal.
    const bool another = _model.syncedNodeId() != node.id;
    _model.setNode(node, _texts());
    // Another goal: the fields take its values; the same goal keeps what was typed.
    if (another && _current) {
        // Needed when both goals are measured by a metric: the mode stays the same, so
        // _buildValueEditor keeps the old fields with the old goal's texts. Setting a text this
        // way emits no textEdited, so nothing is written to the board.
        _current->controller()->setText(_model.currentText());
        _target->controller()->setText(_model.targetText());
        _unit->controller()->setText(_model.unitText());
    }
    _refresh();
}

void DetailGoalTrackerCard::setDatePicker(DatePicker *picker)
{
    _datePicker = picker;
    _windowFields->setDatePicker(picker);
}

void DetailGoalTrackerCard::toggleEditor(const QString &key)
{
    _model.toggleEditor(key);
    _refresh();
}

// Answers null for an unknown key too. isHidden is asked rather than isVisible, so a row still
// counts while the card itself is not on screen yet.
UiInlineEditRow *DetailGoalTrackerCard::row(const QString &key) const
{
    UiInlineEditRow *found = key == DetailGoalTrackerModel::windowKey  ? _windowRow
                             : key == DetailGoalTrackerModel::modeKey  ? _modeRow
                             : key == DetailGoalTrackerModel::valueKey ? _valueRow
                                                                       : nullptr;
    return found && !found->isHidden() ? found : nullptr;
}

void DetailGoalTrackerCard::_hand(const Node &changed)
{
    // The board first: the goal's progress is read back from the state it changed.
    const QPointer<DetailGoalTrackerCard> self(this);
    _board.updateNode(changed);
    // Updating the board may notify others before it returns, and the card may be gone by then.
    // The guarded pointer keeps _refresh from running on a deleted card.
    if (self)
        _refresh();
}

// Puts a picked day on one side of the window, or clears that side when there is no day; the other
// side stays as the board has it.
void DetailGoalTrackerCard::_windowPicked(bool start, std::optional<QDate> day)
{
    // The goal may have changed while the picker was open: the date goes onto it as it is now.
    const NodePtr current = _board.findNodeById(_model.node().id);
    // The goal was removed in the meantime, so there is nothing to write to.
    if (!current)
        return;
    const Node changed = day ? (start ? DetailGoalTrackerModel::withStart(*current, *day)
                                      : DetailGoalTrackerModel::withEnd(*current, *day))
                             : (start ? DetailGoalTrackerModel::clearedStart(*current)
                                      : DetailGoalTrackerModel::clearedEnd(*current));
    // The window functions are static and store nothing, unlike the other edits, so the model is
    // given the copy here. Otherwise _refresh would still show the old window. The id is the same,
    // so typed texts are kept.
    _model.setNode(changed, _texts());
    _hand(changed);
}

// Builds the editor for the goal's mode: none for subtasks, a slider with its percent label for
// manual, three fields otherwise. Expects _values to be current, because the slider starts from
// its position.
void DetailGoalTrackerCard::_buildValueEditor()
{
    const QString mode = _model.node().goalModeOrDefault();
    // Each keystroke and slider move comes back here through _hand and _refresh. Rebuilding in the
    // same mode would replace the widget that is just reporting and lose focus and cursor.
    if (mode == _valueEditorMode)
        return;
    _valueEditorMode = mode;
    // Forgets the widgets of the previous mode first, so that _refresh and setNode touch only
    // those of the current one.
    _slider = nullptr;
    _sliderLabel = nullptr;
    _current = _target = _unit = nullptr;
    if (mode == QLatin1String("subtasks")) {
        _valueRow->setEditor(nullptr);
        return;
    }
    auto *editor = new QWidget;
    auto *row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    const bool dark = _dark();
    if (mode == QLatin1String("manual")) {
        _slider = new GoalPercentSlider(_values.sliderPosition,
                                        [this](int position) { _hand(_model.slid(position)); });
        _sliderLabel = new QLabel;
        _sliderLabel->setTextFormat(Qt::PlainText);
        _sliderLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        _sliderLabel->setMinimumWidth(44);
        row->addWidget(_slider, 1);
        row->addWidget(_sliderLabel);
    } else {
        // The fields start from the model's texts, not from the goal's numbers, so what was typed
        // returns as it was after a change of mode and back.
        _current = new GoalNumberField(
            _t("goal_current_label"), _model.currentText(), dark,
            [this](const QString &text) { _hand(_model.typedCurrent(text)); }, true);
        _target = new GoalNumberField(
            _t("goal_target_label"), _model.targetText(), dark,
            [this](const QString &text) { _hand(_model.typedTarget(text)); }, true);
        _unit = new GoalNumberField(
            _t("goal_unit_label"), _model.unitText(), dark,
            [this](const QString &text) { _hand(_model.typedUnit(text)); }, false,
            _t("goal_unit_hint"));
        _unit->setFixedWidth(84);
        row->addWidget(_current, 1);
        row->addWidget(_target, 1);
        row->addWidget(_unit);
    }
    _valueRow->setEditor(editor);
}

// Brings the widgets in line with the model's goal and the board's progress. The order matters:
// the new values come first, then the value editor that starts from them, then the slider and the
// expanded rows.
void DetailGoalTrackerCard::_refresh()
{
    const Node &goal = _model.node();
    const Translator texts = _texts();
    const bool dark = _dark();
    const GoalProgress progress = _board.getGoalProgress(goal);
    // The panel's look: its colours follow the user's appearance.
    const KitLook &look = _bar->look();
    // Copied before _values is overwritten, as the comparisons below need the old state.
    const GoalTrackerParts before = _values;
    _values = DetailGoalTrackerModel::valuesOf(goal, progress, texts, look);
    // Only what changed is set again, so a notification about something else repaints nothing.
    const bool all = !_shown;
    // The first run sets everything. Comparing alone would miss values equal to the defaults: a
    // goal with no window has an empty text, just as before was, and its row would never be set.
    _shown = true;
    _bar->setValues(progress.progress, progress.expected,
                    {.behind = progress.behind, .isDark = dark, .texts = texts});
    showGoalNote(_pace, _values.pace, _values.paceColor, look);
    showGoalNote(_days, _values.days, _values.daysColor, look);
    showGoalNote(_subtasks, _values.subtasks, look.secondaryText(), look);

    // The row's text decides for the date fields too, so they are set again only when the window
    // shown has changed.
    if (all || _values.window != before.window) {
        _windowRow->setValue(_values.window);
        _windowFields->setDates(goalDay(goal.goalStart), goalDay(goal.goalEnd));
    }
    const QString mode = goal.goalModeOrDefault();
    if (all || _values.mode != before.mode) {
        _modeRow->setValue(_values.mode);
        for (UiSegmentTab *pill : _pills)
            pill->setSelected(pill->objectName() == mode);
    }
    // When the goal turns to subtasks the row disappears, so its editor is closed in the model as
    // well. It would otherwise spring open once the row came back.
    if (!_values.valueRow && _model.isOpen(DetailGoalTrackerModel::valueKey))
        _model.closeEditor();
    _valueRow->setVisible(_values.valueRow);
    if (all || _values.value != before.value)
        _valueRow->setValue(_values.value);
    // May create or drop the slider, so it has to run before the check below.
    _buildValueEditor();
    if (_slider) {
        _slider->setValue(_values.sliderPosition);
        const QString percent =
            texts(QStringLiteral("goal_percent"), {{QStringLiteral("count"), _slider->value()}});
        if (_sliderLabel->text() != percent)
            _sliderLabel->setText(percent);
        if (_sliderLabel->font() != look.font(12, 600))
            _sliderLabel->setFont(look.font(12, 600));
    }
    // Leaves a row alone when it already stands as wanted, since this runs after each edit.
    const auto expand = [](UiInlineEditRow *row, bool open) {
        if (row->isExpanded() != open)
            row->setExpanded(open);
    };
    expand(_windowRow, _model.isOpen(DetailGoalTrackerModel::windowKey));
    expand(_modeRow, _model.isOpen(DetailGoalTrackerModel::modeKey));
    expand(_valueRow, _model.isOpen(DetailGoalTrackerModel::valueKey) && _values.valueRow);
}
