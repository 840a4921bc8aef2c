#pragma once

#include "dates/date_picker.h"
#include "records/node.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BoardStore;
class Prompter;
class QWidget;

// The create form without widgets: the unsaved draft every property control edits, the texts
// typed beside it, the one open property row, and the new node built from them on submit.
class CreateFormController
{
public:
    static inline const QString linkKey = QStringLiteral("link");
    static inline const QString goalWindowKey = QStringLiteral("goal_window");
    static inline const QString goalModeKey = QStringLiteral("goal_mode");
    static inline const QString workKey = QStringLiteral("work");
    static inline const QString reminderKey = QStringLiteral("reminder");
    static inline const QString repeatKey = QStringLiteral("repeat");

    struct Inputs
    {
        // A draft handed over from quick capture.
        std::optional<Node> draft;
        // The new node becomes its child.
        std::optional<Node> parent;
        // The kind of the new node, not changeable in the form; none or empty: a task, and the
        // kind may be chosen.
        std::optional<QString> fixedFacet;
        std::function<void(const Node &node)> onCreate;
        // When given, the form offers the way back to quick capture.
        std::function<void(const Node &draft)> onSwitchToQuickCapture;
    };

    struct Hooks
    {
        std::function<void()> changed;
        std::function<void()> focusTitle;
        // The parent-effort question is asked through this prompter, from this widget.
        std::function<Prompter &()> prompter;
        std::function<QWidget *()> context;
    };

    // The property rows shown for the draft, with their value texts.
    struct Rows
    {
        bool link = false;
        bool goalWindow = false;
        bool goalMode = false;
        bool taskRows = false; // work on, deadline, effort, repeat
        bool reminder = false;
        bool description = false;
        QString linkValue;
        QString goalWindowValue;
        QString goalModeValue;
        QString workOnValue;
        QString deadlineValue;
        QString reminderValue;
        QString effortValue;
        QString repeatValue;

        bool any() const { return link || goalWindow || goalMode || taskRows; }
    };

    CreateFormController(BoardStore &board, Inputs inputs);
    ~CreateFormController();

    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }

    const Node &draft() const { return _draft; }
    // The first facet, else the kind.
    QString kind() const { return _draft.effectiveKind(); }
    bool kindSelectable() const;
    bool hasSwitch() const { return bool(_inputs.onSwitchToQuickCapture); }
    Rows rows() const;

    const QString &titleText() const { return _titleText; }
    void setTitleText(const QString &text) { _titleText = text; }
    QString linkText() const { return _draft.body.value_or(QString()); }
    void setLinkText(const QString &text);
    void setDescription(const QString &text);
    const QString &goalMode() const { return _goalMode; }
    void setGoalMode(const QString &mode);
    const QString &targetText() const { return _targetText; }
    void setTargetText(const QString &text) { _targetText = text; }
    const QString &unitText() const { return _unitText; }
    void setUnitText(const QString &text) { _unitText = text; }

    const std::optional<QString> &openRow() const { return _openRow; }
    bool isOpen(const QString &key) const { return _openRow == key; }

    // The draft as another kind (the kind menu offers task and goal).
    static Node withKind(const Node &draft, const QString &kind);

    // Pickers: a year back, two years ahead.
    DatePickRequest workOnRequest() const;
    DatePickRequest deadlineRequest() const;
    // A picked work-on day sets the date and opens its row; a deadline only sets the date.
    void workOnPicked(const QDate &day);
    void deadlinePicked(const QDate &day);
    void clearWorkOn();
    void clearDeadline();
    void clearGoalWindow();

    // The form has gone: a question still waiting creates nothing.
    void dismiss() { _dismissed = true; }
    bool dismissed() const { return _dismissed; }

    void update(const Node &node);
    void toggle(const QString &key);
    QCoro::Task<> submit();
    void switchToQuickCapture();

private:
    // The node a submit with this title would create now.
    Node _compose(const QString &title) const;

    void _changed();

    BoardStore &_board;
    Inputs _inputs;
    Hooks _hooks;
    Node _draft;
    QString _goalMode = QStringLiteral("subtasks");
    QString _titleText;
    QString _targetText;
    QString _unitText;
    std::optional<QString> _openRow;
    bool _dismissed = false;
    // Outlives the controller, so a submit that resumes after it has gone can tell.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
