#pragma once

#include "dates/date_picker.h"
#include "records/node.h"
#include "records/project.h"
#include "rules/quick_capture_parser.h"
#include "translator.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BoardStore;
class FiltersStore;

// What the quick-capture window does, without widgets: the typed line and the chips' overrides,
// the values in effect, and the entries it hands to the host. The window shows its state and
// forwards the user's input; the controller asks the window back only through its hooks (focus,
// repaint, the date picker). Days are local calendar days; efforts are whole minutes.
class QuickCaptureController
{
public:
    struct Inputs
    {
        std::function<void(const Node &node)> onCreate;
        std::function<void()> onClose;
        // None disables the switch to the form.
        std::function<void(const Node &draft)> onSwitchToForm;
    };

    enum class Focus { line, details };
    using DateAnswer = std::function<void(std::optional<QDate>)>;
    struct Hooks
    {
        // After every change of what the window shows.
        std::function<void()> changed;
        std::function<void(Focus)> focus;
        // Asks the user for a day; the answer may come later, or never once the window is gone.
        std::function<void(const DatePickRequest &, DateAnswer)> pickDate;
    };

    // The values in effect: what the line says, else what the chips chose.
    struct Effective
    {
        bool goal = false;
        QString kind;
        std::optional<QString> projectId;
        int stars = 0;
        std::optional<qint64> effort;
        std::optional<QDate> date;
        // At most six projects for an unmatched "#" word at the end of the line.
        QList<Project> suggestions;

        bool operator==(const Effective &other) const;
    };

    struct MenuItem
    {
        QString value; // the choice ("today", ... or minutes); empty for a divider
        QString label;
        bool bold = false;
        bool muted = false;
    };

    // Same ids, names and colours, in the same order.
    static bool sameProjects(const QList<Project> &a, const QList<Project> &b);

    static constexpr qint64 defaultEffort = 30;
    static constexpr int maxSuggestions = 6;

    // Starts on the project the board is filtered to; the menus are in the texts' language.
    QuickCaptureController(BoardStore &board, const FiltersStore &filters, const Translator &texts,
                           Inputs inputs, std::optional<Node> draft);

    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }
    // The language of the menus and the date picker from now on.
    void setTexts(const Translator &texts) { _texts = texts; }

    // --- What the user typed -----------------------------------------------------------------
    const QString &line() const { return _line; }
    // The cursor position (UTF-16) the window should show after the controller rewrote the line.
    qsizetype cursor() const { return _cursor; }
    void setLine(const QString &line);
    const QString &details() const { return _details; }
    void setDetails(const QString &details) { _details = details; }
    bool detailsShown() const { return _detailsShown; }
    int entryCount() const { return _entryCount; }
    const std::optional<Node> &draft() const { return _draft; }

    // The line's parse against the workspace's projects; the same text is parsed once.
    const QuickCaptureResult &parseOf(const QString &line) const;
    Effective effective() const;

    // --- The entry ---------------------------------------------------------------------------
    void submit(bool close);
    void switchToForm();
    bool canSwitchToForm() const { return bool(_inputs.onSwitchToForm); }
    void showDetails();

    // --- Chip choices: each takes the typed words of its kind out of the line ----------------
    void overrideGoal(bool goal);
    void overrideProject(const std::optional<QString> &projectId);
    void overrideStars(int stars);
    // None or 0 for no effort.
    void overrideEffort(std::optional<qint64> minutes);
    // "today", "tomorrow", "next_week", "pick" or "none".
    void pickDate(const QString &choice);
    void pickSuggestion(const Project &project);
    // Tab: the first suggestion, when there is one.
    bool pickFirstSuggestion();

    QList<MenuItem> dateMenu() const;
    QList<MenuItem> effortMenu() const;

    // The range and start of the date picker around today's date.
    DatePickRequest datePickRequest() const;

private:
    const QuickCaptureResult &_parse() const { return parseOf(_line); }
    Node _compose(const QString &id, const QString &title) const;
    // A chip's choice: takes the typed words of its kind out of the line.
    void _override(const QString &kind, const std::function<void()> &change);

    void _changed() const;
    void _focus(Focus focus) const;
    void _setLineAtEnd(const QString &line);
    QDate _today() const;

    BoardStore &_board;
    Translator _texts;
    Inputs _inputs;
    Hooks _hooks;

    QString _line;
    qsizetype _cursor = 0;
    QString _details;
    bool _detailsShown = false;
    bool _goalOverride = false;
    std::optional<QString> _projectOverride;
    int _starsOverride = 0;
    std::optional<qint64> _effortOverride = defaultEffort;
    std::optional<QDate> _dateOverride;
    int _entryCount = 0;
    std::optional<Node> _draft;

    mutable QString _parsedLine;
    mutable QList<Project> _parsedProjects;
    mutable QDate _parsedToday;
    mutable std::optional<QuickCaptureResult> _parsed;
};
