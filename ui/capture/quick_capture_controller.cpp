/*
 * Merges a typed line and the chips' choices into one entry. effective() reads the cached parse
 * and falls back to the overrides field by field, and _compose turns the outcome into the node
 * that submit or switchToForm hands to the host. A chip's choice goes through _override, which
 * first takes the typed words of its kind out of the line, since typed values would otherwise win.
 * Once the state is updated, the changed hook runs before the focus hook, so the window can show
 * the new line before it takes the focus.
 */
#include "capture/quick_capture_controller.h"

#include "board/store/board_store.h"
#include "board/store/filters_store.h"
#include "records/client_id.h"
#include "time/date_utils.h"
#include "time/local_calendar.h"

#include <algorithm>
#include <array>

namespace {

// The parse depends on the projects' ids and names only.
bool sameParseInput(const QList<Project> &a, const QList<Project> &b)
{
    // With both ends given, lists of different lengths compare unequal. A new colour alone keeps
    // the cached parse.
    return std::equal(
        a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const Project &x, const Project &y) { return x.id == y.id && x.name == y.name; });
}

// The menu's efforts, in minutes.
constexpr std::array<qint64, 8> effortChoices{15, 30, 45, 60, 90, 120, 180, 240};

} // namespace

bool QuickCaptureController::sameProjects(const QList<Project> &a, const QList<Project> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Project &x, const Project &y) {
                          // Colour counts here, so recolouring a suggested project makes two
                          // Effective values differ.
                          return x.id == y.id && x.name == y.name && x.color == y.color;
                      });
}

bool QuickCaptureController::Effective::operator==(const Effective &other) const
{
    return goal == other.goal && kind == other.kind && projectId == other.projectId &&
           stars == other.stars && effort == other.effort && date == other.date &&
           sameProjects(suggestions, other.suggestions);
}

// The filter is read only here, so changing it later does not move the entry to another project.
QuickCaptureController::QuickCaptureController(BoardStore &board, const FiltersStore &filters,
                                               const Translator &texts, Inputs inputs,
                                               std::optional<Node> draft)
    : _board(board)
    , _texts(texts)
    , _inputs(std::move(inputs))
    , _projectOverride(filters.projectFilter())
{
    if (!draft)
        return;
    _draft = std::move(draft);
    const Node &d = *_draft;
    // The trailing space keeps the next typed word apart from the title.
    _setLineAtEnd(d.title.isEmpty() ? QString() : d.title + u' ');
    _goalOverride = d.isGoal();
    // Replaces the filter's project even when the draft has none.
    _projectOverride = d.projectId;
    // Clamped before narrowing to int, so a huge count becomes 3 instead of being cut to some
    // other number.
    _starsOverride = int(std::clamp<qint64>(d.stars, 0, 3));
    _effortOverride = d.estimateMin;
    if (d.dueDate)
        _dateOverride = local_calendar::dateOf(*d.dueDate);
    _details = d.body.value_or(QString());
    _detailsShown = !_details.trimmed().isEmpty();
}

void QuickCaptureController::setLine(const QString &line)
{
    // A window that reports back the text it was just given stops here, without another round of
    // the changed hook.
    if (line == _line)
        return;
    _line = line;
    _cursor = line.size();
    _changed();
}

QDate QuickCaptureController::_today() const
{
    return local_calendar::today();
}

// Keeps a single result. The returned reference points into that slot, so a later call with
// another line, project list or day changes what it shows.
const QuickCaptureResult &QuickCaptureController::parseOf(const QString &line) const
{
    const QList<Project> &projects = _board.projects().projects();
    const QDate today = _today();
    // The day is part of the key, so a window left open past midnight gets a fresh parse.
    if (!_parsed || line != _parsedLine || today != _parsedToday ||
        !sameParseInput(projects, _parsedProjects)) {
        _parsed = quick_capture_parser::parseQuickCapture(line, projects, today);
        _parsedLine = line;
        _parsedProjects = projects;
        _parsedToday = today;
    }
    return *_parsed;
}

QuickCaptureController::Effective QuickCaptureController::effective() const
{
    const QuickCaptureResult &r = _parse();
    Effective e;
    // Either source is enough, so switching a typed goal off works only because _override removes
    // the word first.
    e.goal = r.isGoal || _goalOverride;
    e.kind = e.goal ? QStringLiteral("goal") : QStringLiteral("task");
    e.projectId = r.projectId ? r.projectId : _projectOverride;
    e.stars = r.stars.value_or(_starsOverride);
    // With the override at 30, a line that names 45 minutes gives 45 and a line without an effort
    // gives 30.
    e.effort = r.effortMinutes ? std::optional<qint64>(*r.effortMinutes) : _effortOverride;
    e.date = r.date ? r.date : _dateOverride;
    if (r.unmatchedProject)
        e.suggestions = quick_capture_parser::matchQuickCaptureProjects(
                            *r.unmatchedProject, _board.projects().projects())
                            .mid(0, maxSuggestions);
    return e;
}

// Builds the node from the values in effect, then adds the draft's fields that quick capture has
// no control for, so that they survive the way through this window.
Node QuickCaptureController::_compose(const QString &id, const QString &title) const
{
    const Effective e = effective();
    Node node(id, title, e.kind);
    const QString body = _details.trimmed();
    if (!body.isEmpty())
        node.body = body;
    node.stars = e.stars;
    if (e.date)
        node.dueDate = local_calendar::startOfDay(*e.date);
    node.estimateMin = e.effort;
    node.projectId = e.projectId;
    // Only the name depends on the board knowing the project; the id is kept either way.
    if (const std::optional<Project> project = _board.projects().getProjectById(e.projectId))
        node.project = project->name;
    if (_draft) {
        const Node &d = *_draft;
        node.deadline = d.deadline;
        // The time belongs to the deadline: without it a deadline set in the form would lose
        // its hour on the way.
        node.deadlineTime = d.deadlineTime;
        node.reminderDays = d.reminderDays;
        node.recurrenceFreq = d.recurrenceFreq;
        node.recurrenceUntil = d.recurrenceUntil;
        node.recurrenceInterval = d.recurrenceInterval;
        node.recurrenceAnchor = d.recurrenceAnchor;
        node.hardStart = d.hardStart;
        // A draft goal that has been turned into a task leaves its period and target behind.
        if (e.goal) {
            node.goalStart = d.goalStart;
            node.goalEnd = d.goalEnd;
            node.goalMode = d.goalMode;
            node.goalTarget = d.goalTarget;
            node.goalUnit = d.goalUnit;
        }
    }
    return node;
}

// Creates the entry and then either closes or clears the state for the next one. An empty title
// creates nothing: it closes the window if asked to or if an entry was already made, and otherwise
// returns the focus to the line.
void QuickCaptureController::submit(bool close)
{
    const QString title = _parse().title.trimmed();
    if (title.isEmpty()) {
        if (!close && _entryCount == 0) {
            _focus(Focus::line);
            return;
        }
        if (_inputs.onClose)
            _inputs.onClose();
        return;
    }
    const Node node = _compose(client_id::next(QStringLiteral("node-")), title);
    if (_inputs.onCreate)
        _inputs.onCreate(node);
    if (close) {
        // The host may remove the window here: nothing of it is touched afterwards.
        if (_inputs.onClose)
            _inputs.onClose();
        return;
    }
    ++_entryCount;
    _draft.reset();
    // The project in effect, typed or chosen, carries over to the next entry, while the other
    // values go back to their defaults.
    _projectOverride = node.projectId;
    _setLineAtEnd(QString());
    _details.clear();
    _detailsShown = false;
    _goalOverride = false;
    _starsOverride = 0;
    _effortOverride = defaultEffort;
    _dateOverride.reset();
    _changed();
    _focus(Focus::line);
}

void QuickCaptureController::switchToForm()
{
    if (!_inputs.onSwitchToForm)
        return;
    // Unlike submit, this accepts an empty title, and it uses a fixed id because no entry is
    // created yet.
    _inputs.onSwitchToForm(_compose(QStringLiteral("draft"), _parse().title.trimmed()));
}

void QuickCaptureController::showDetails()
{
    if (!_detailsShown) {
        _detailsShown = true;
        _changed();
    }
    _focus(Focus::details);
}

void QuickCaptureController::_override(const QString &kind, const std::function<void()> &change)
{
    // Looked up before the line is rewritten, because the reference follows the cache.
    const QuickCaptureResult &r = _parse();
    const bool typed = std::any_of(r.tokens.cbegin(), r.tokens.cend(),
                                   [&](const QuickCaptureToken &t) { return t.kind == kind; });
    if (typed) {
        const QString rest = quick_capture_parser::stripQuickCaptureKind(
            _line, _board.projects().projects(), kind, _today());
        _setLineAtEnd(rest.isEmpty() ? QString() : rest + u' ');
    }
    // Runs before the changed hook, so the window reads the new value when it repaints.
    change();
    _changed();
    _focus(Focus::line);
}

void QuickCaptureController::overrideGoal(bool goal)
{
    _override(QuickCaptureTokenKind::goal, [&] { _goalOverride = goal; });
}

void QuickCaptureController::overrideProject(const std::optional<QString> &projectId)
{
    _override(QuickCaptureTokenKind::project, [&] {
        // An empty id counts as no project.
        _projectOverride = projectId && !projectId->isEmpty() ? projectId : std::nullopt;
    });
}

void QuickCaptureController::overrideStars(int stars)
{
    _override(QuickCaptureTokenKind::stars, [&] { _starsOverride = std::clamp(stars, 0, 3); });
}

void QuickCaptureController::overrideEffort(std::optional<qint64> minutes)
{
    _override(QuickCaptureTokenKind::effort,
              [&] { _effortOverride = minutes && *minutes > 0 ? minutes : std::nullopt; });
}

DatePickRequest QuickCaptureController::datePickRequest() const
{
    const QDate base = _today();
    return {_dateOverride.value_or(base), base.addDays(-365), base.addDays(730), _texts};
}

void QuickCaptureController::pickDate(const QString &choice)
{
    const QDate base = _today();
    std::optional<QDate> day;
    if (choice == QLatin1String("today")) {
        day = base;
    } else if (choice == QLatin1String("tomorrow")) {
        day = base.addDays(1);
    } else if (choice == QLatin1String("next_week")) {
        // Monday of the following week: 7 days on from a Monday (8 - 1), 5 from a Wednesday, 1
        // from a Sunday.
        day = base.addDays(8 - local_calendar::isoWeekday(base));
    } else if (choice == QLatin1String("pick")) {
        if (!_hooks.pickDate) {
            _focus(Focus::line);
            return;
        }
        // The hook's owner drops the answer once the window is gone.
        _hooks.pickDate(datePickRequest(), [this](std::optional<QDate> picked) {
            // Dismissing the picker leaves the line and the earlier date as they were.
            if (!picked) {
                _focus(Focus::line);
                return;
            }
            _override(QuickCaptureTokenKind::date, [&] { _dateOverride = picked; });
        });
        return;
    }
    // "none" reaches this with no day set, which clears the date.
    _override(QuickCaptureTokenKind::date, [&] { _dateOverride = day; });
}

// Replaces the last word of the line with the project's tag: "Call Ann #gar" and a project "Garden
// Work" give "Call Ann #GardenWork ". For a line of one word, cut ends at -1 and nothing is kept
// before the tag.
void QuickCaptureController::pickSuggestion(const Project &project)
{
    QString line = _line;
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    qsizetype cut = line.size() - 1;
    while (cut >= 0 && !line.at(cut).isSpace())
        --cut;
    QString name = project.name;
    // A space inside the name would split the tag into two words.
    name.removeIf([](QChar c) { return c.isSpace(); });
    _setLineAtEnd(line.left(cut + 1) + u'#' + name + u' ');
    _changed();
    _focus(Focus::line);
}

bool QuickCaptureController::pickFirstSuggestion()
{
    // A local copy, so the project passed on stays valid while the line it was matched from is
    // rewritten.
    const QList<Project> suggestions = effective().suggestions;
    if (suggestions.isEmpty())
        return false;
    pickSuggestion(suggestions.first());
    return true;
}

QList<QuickCaptureController::MenuItem> QuickCaptureController::dateMenu() const
{
    QList<MenuItem> items{
        {QStringLiteral("today"), _texts(QStringLiteral("today"))},
        {QStringLiteral("tomorrow"), _texts(QStringLiteral("tomorrow"))},
        {QStringLiteral("next_week"), _texts(QStringLiteral("quick_capture_next_week"))},
        {QStringLiteral("pick"), _texts(QStringLiteral("quick_capture_pick_date"))},
    };
    // Counts a typed date too, so the row that removes it is offered in both cases.
    if (effective().date) {
        items.append(MenuItem{});
        items.append(
            {QStringLiteral("none"), _texts(QStringLiteral("quick_capture_no_date")), false, true});
    }
    return items;
}

QList<QuickCaptureController::MenuItem> QuickCaptureController::effortMenu() const
{
    const std::optional<qint64> current = effective().effort;
    QList<MenuItem> items;
    // The effort in effect is bold; one outside the list, such as 25, leaves every row plain.
    for (const qint64 minutes : effortChoices)
        items.append({QString::number(minutes), date_utils::formatMinutes(minutes),
                      current == minutes, false});
    items.append(MenuItem{});
    items.append({QStringLiteral("0"), _texts(QStringLiteral("detail_effort_none")), false, true});
    return items;
}

void QuickCaptureController::_setLineAtEnd(const QString &line)
{
    _line = line;
    _cursor = line.size();
}

void QuickCaptureController::_changed() const
{
    // Hooks are set after construction, so they may still be empty.
    if (_hooks.changed)
        _hooks.changed();
}

void QuickCaptureController::_focus(Focus focus) const
{
    if (_hooks.focus)
        _hooks.focus(focus);
}
