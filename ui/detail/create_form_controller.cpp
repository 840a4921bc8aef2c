/*
 * Holds the state of the create form and turns it into a new node. Property edits replace the
 * draft and then run _changed, which tells the form to redraw from rows(); typed texts are stored
 * silently, so typing causes no redraw. On submit, _compose builds a fresh node out of the draft,
 * the typed texts and the parent, and onCreate receives it. The submit may pause on a question
 * about the parent's effort, so it checks afterwards whether the controller still exists and the
 * form is still open.
 */
#include "detail/create_form_controller.h"

#include "board/store/board_store.h"
#include "detail/detail_goal_tracker_model.h"
#include "detail/detail_sidebar_model.h"
#include "detail/maybe_prompt_remove_parent_duration.h"
#include "look/kit_look_provider.h"
#include "records/client_id.h"
#include "rules/recurrence_utils.h"
#include "time/date_utils.h"
#include "time/domain_clock.h"
#include "time/local_calendar.h"
#include "time/reminder_utils.h"

namespace {

bool createFormIsTaskOrGoal(const QString &kind)
{
    return kind == QLatin1String("task") || kind == QLatin1String("goal");
}

// A goal number as the form's field shows it: a whole number keeps its ".0".
QString createFormTargetText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 5 prints as "5" and becomes "5.0", while 2.5 stays "2.5". Text with an exponent, as well as
    // "nan" and "inf", is left alone: the letters e and n mark those, and a suffix would spoil
    // them.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n'))
        text += QStringLiteral(".0");
    return text;
}

QString createFormDayLabel(const std::optional<QDateTime> &instant, const Translator &texts)
{
    // An ellipsis stands for the missing end, so a goal window with only an end date still reads
    // as a range.
    return instant ? date_utils::formatDateLabel(local_calendar::dateOf(*instant), texts.isGerman())
                   : QStringLiteral("…");
}

} // namespace

CreateFormController::CreateFormController(BoardStore &board, Inputs inputs)
    : _board(board)
    , _inputs(std::move(inputs))
{
    const QString kind = _inputs.fixedFacet && !_inputs.fixedFacet->isEmpty()
                             ? *_inputs.fixedFacet
                             : QStringLiteral("task");
    if (_inputs.draft) {
        // The handed-over node gets the form's own placeholder id; _compose gives the created node
        // a new one.
        _draft = _inputs.draft->copyWith({.id = QStringLiteral("draft")});
        // Title, mode, target and unit live beside the draft while the form is open, so they are
        // copied out here. _compose reads these copies and not the draft's fields.
        _titleText = _draft.title;
        _goalMode = _draft.goalMode.value_or(QStringLiteral("subtasks"));
        if (_draft.goalTarget)
            _targetText = createFormTargetText(*_draft.goalTarget);
        _unitText = _draft.goalUnit.value_or(QString());
    } else {
        _draft = Node(QStringLiteral("draft"), QString(), kind);
        // A fresh task or goal starts at 30 minutes, which is also enough to trigger the parent
        // question in submit if there is a parent.
        if (createFormIsTaskOrGoal(kind))
            _draft.estimateMin = 30;
        if (_inputs.parent) {
            _draft.projectId = _inputs.parent->projectId;
            _draft.project = _inputs.parent->project;
        }
    }
    // Asks the method, not the local variable of the same name: a handed-over draft brings its own
    // kind, which may differ from the fixed one.
    if (this->kind() == QLatin1String("link"))
        _openRow = linkKey;
}

CreateFormController::~CreateFormController()
{
    *_alive = false;
}

bool CreateFormController::kindSelectable() const
{
    return !_inputs.fixedFacet || _inputs.fixedFacet->isEmpty();
}

CreateFormController::Rows CreateFormController::rows() const
{
    const Translator texts = kit_look::current().translator();
    const QString k = kind();
    Rows rows;
    // Visibility follows the draft's present kind, so a switch from goal to task hides the goal
    // rows at the next redraw while the values behind them stay in the draft.
    rows.link = k == QLatin1String("link");
    rows.goalWindow = rows.goalMode = k == QLatin1String("goal");
    rows.taskRows = createFormIsTaskOrGoal(k);
    // A reminder counts back from the deadline, so without one the row has nothing to refer to.
    rows.reminder = rows.taskRows && _draft.deadline.has_value();
    rows.description = !rows.link;
    rows.linkValue = linkText().trimmed();
    if (_draft.goalStart || _draft.goalEnd)
        rows.goalWindowValue = createFormDayLabel(_draft.goalStart, texts) + QStringLiteral(" – ") +
                               createFormDayLabel(_draft.goalEnd, texts);
    rows.goalModeValue = texts(QStringLiteral("goal_mode_") + _goalMode);
    rows.workOnValue = DetailSidebarModel::workOnText(_draft, texts);
    rows.deadlineValue = DetailSidebarModel::deadlineText(_draft, texts);
    rows.reminderValue = reminder_utils::reminderLabel(
        _draft.reminderDays ? std::optional<int>(int(*_draft.reminderDays)) : std::nullopt,
        texts.isGerman());
    // An estimate of 0 counts as none and leaves the row showing its placeholder.
    if (_draft.estimateMin.value_or(0) >= 1)
        rows.effortValue = date_utils::formatMinutes(*_draft.estimateMin);
    if (_draft.isRecurring())
        rows.repeatValue = recurrence_utils::recurrenceLabel(_draft, texts.isGerman());
    return rows;
}

void CreateFormController::setLinkText(const QString &text)
{
    // Link and description share the body field; a link form has no description editor, so the two
    // never write over each other. No _changed here: the caller is the editor that is being typed
    // in.
    _draft = _draft.copyWith({.body = text});
}

void CreateFormController::setDescription(const QString &text)
{
    _draft = _draft.copyWith({.body = text});
}

void CreateFormController::setGoalMode(const QString &mode)
{
    // Choosing the mode already set does not trigger a redraw.
    if (mode == _goalMode)
        return;
    _goalMode = mode;
    _changed();
}

Node CreateFormController::withKind(const Node &draft, const QString &kind)
{
    // The facets are replaced along with the kind because the first facet wins in effectiveKind;
    // changing the kind alone would leave the old one in force.
    return draft.copyWith(
        {.facets = QStringList{kind}, .kind = kind, .updatedAt = DomainClock::now()});
}

DatePickRequest CreateFormController::workOnRequest() const
{
    return DetailSidebarModel::workOnRequest(DomainClock::now().date(),
                                             kit_look::current().translator());
}

DatePickRequest CreateFormController::deadlineRequest() const
{
    return DetailSidebarModel::deadlineRequest(_draft, DomainClock::now().date(),
                                               kit_look::current().translator());
}

void CreateFormController::workOnPicked(const QDate &day)
{
    _draft = DetailSidebarModel::withWorkOn(_draft, day);
    // Opened whether or not it was open before, so the finer settings for the day appear right
    // after it is picked.
    _openRow = workKey;
    _changed();
}

void CreateFormController::deadlinePicked(const QDate &day)
{
    update(DetailSidebarModel::withDeadline(_draft, day));
}

void CreateFormController::clearWorkOn()
{
    _draft = DetailSidebarModel::clearedWorkOn(_draft);
    // The row's editor works on a date that is now gone. Another open row is left as it is.
    if (_openRow == workKey)
        _openRow.reset();
    _changed();
}

void CreateFormController::clearDeadline()
{
    _draft = DetailSidebarModel::clearedDeadline(_draft);
    // The reminder row disappears together with the deadline. Left as the open key, it would
    // spring open again as soon as a new deadline was picked.
    if (_openRow == reminderKey)
        _openRow.reset();
    _changed();
}

void CreateFormController::clearGoalWindow()
{
    update(_draft.copyWith({.unsetGoalEnd = true, .unsetGoalStart = true}));
}

void CreateFormController::update(const Node &node)
{
    // Whatever id an editor's copy brings, the draft keeps its placeholder.
    _draft = node.copyWith({.id = QStringLiteral("draft")});
    _changed();
}

void CreateFormController::toggle(const QString &key)
{
    // There is a single key, so opening one row closes the one open before it.
    if (_openRow == key)
        _openRow.reset();
    else
        _openRow = key;
    _changed();
}

Node CreateFormController::_compose(const QString &title) const
{
    const QString k = kind();
    const bool taskOrGoal = createFormIsTaskOrGoal(k);
    const bool goal = k == QLatin1String("goal");
    const bool metric = goal && _goalMode == QLatin1String("metric");
    // Starts from an empty node, not from a copy of the draft, so values left from another kind,
    // such as a goal window after a switch to task, are not carried along.
    Node node(client_id::next(QStringLiteral("node-")), title, k);
    const QString body = _draft.body.value_or(QString()).trimmed();
    if (!body.isEmpty())
        node.body = body;
    if (taskOrGoal) {
        node.stars = _draft.stars;
        node.dueDate = _draft.dueDate;
        // A fixed start means nothing without a day, so it is true only when both are set. The
        // deadline's time and reminder below depend on the deadline in the same way.
        node.hardStart = _draft.dueDate && _draft.hardStart;
        node.deadline = _draft.deadline;
        node.deadlineTime = _draft.deadline ? _draft.deadlineTime : std::nullopt;
        if (_draft.deadline)
            node.reminderDays = _draft.reminderDays;
        node.estimateMin = _draft.estimateMin;
        node.recurrenceFreq = _draft.recurrenceFreq;
        node.recurrenceUntil = _draft.recurrenceUntil;
    }
    node.recurrenceInterval = _draft.recurrenceInterval;
    node.recurrenceAnchor = _draft.recurrenceAnchor;
    if (_inputs.parent)
        node.parentId = _inputs.parent->id;
    node.projectId = _draft.projectId;
    // The name is taken from the board's current project, as the draft's copy may be outdated. If
    // the board does not know the id, the name stays unset.
    if (const std::optional<Project> project = _board.projects().getProjectById(_draft.projectId))
        node.project = project->name;
    if (goal) {
        node.goalStart = _draft.goalStart;
        node.goalEnd = _draft.goalEnd;
        node.goalMode = _goalMode;
    }
    if (metric) {
        // Target and unit texts survive a change of mode in the form, but only the metric mode
        // writes them into the node.
        node.goalTarget = DetailGoalTrackerModel::parse(_targetText);
        const QString unit = _unitText.trimmed();
        if (!unit.isEmpty())
            node.goalUnit = unit;
    }
    return node;
}

QCoro::Task<> CreateFormController::submit()
{
    const QString title = _titleText.trimmed();
    // Nothing is created without a title; the cursor is put where it is needed instead.
    if (title.isEmpty()) {
        if (_hooks.focusTitle)
            _hooks.focusTitle();
        co_return;
    }
    // Links and notes have no effort row, so an estimate in their draft must not raise the
    // question.
    const std::optional<qint64> estimate =
        createFormIsTaskOrGoal(kind()) ? _draft.estimateMin : std::nullopt;
    if (_inputs.parent && estimate.value_or(0) > 0 && _hooks.prompter) {
        // A copy of the shared pointer in the coroutine's own frame: it stays valid even if the
        // controller is destroyed during the wait.
        const std::shared_ptr<bool> alive = _alive;
        co_await maybe_prompt_remove_parent_duration::maybePromptRemoveParentDuration(
            _board, _hooks.context ? _hooks.context() : nullptr, *estimate, *_inputs.parent, {},
            _hooks.prompter());
        // The order matters: _dismissed is a member and may be read only once the flag has shown
        // that the controller still exists.
        if (!*alive || _dismissed)
            co_return;
    }
    // Built from the form as it is now: the question may have waited while the user typed.
    const QString now = _titleText.trimmed();
    if (_inputs.onCreate)
        _inputs.onCreate(_compose(now.isEmpty() ? title : now));
}

void CreateFormController::switchToQuickCapture()
{
    if (!_inputs.onSwitchToQuickCapture)
        return;
    // The separately kept texts go back into the node, so quick capture receives what was typed. A
    // target that does not parse and an empty unit are not written.
    Node handed = _draft.copyWith({.goalMode = _goalMode, .title = _titleText.trimmed()});
    if (const std::optional<double> target = DetailGoalTrackerModel::parse(_targetText))
        handed = handed.copyWith({.goalTarget = *target});
    if (const QString unit = _unitText.trimmed(); !unit.isEmpty())
        handed = handed.copyWith({.goalUnit = unit});
    _inputs.onSwitchToQuickCapture(handed);
}

void CreateFormController::_changed()
{
    if (_hooks.changed)
        _hooks.changed();
}
