#pragma once

#include "insights/goal_progress.h"
#include "look/kit_look.h"
#include "records/node.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

// What the goal card shows for a goal and its progress: the texts of the progress block with
// their colours, the rows' values and which rows there are.
struct GoalTrackerParts
{
    QString pace;
    QColor paceColor;
    QString days; // empty: no days text
    QColor daysColor;
    QString subtasks; // empty: not measured by subtasks
    QString window;   // empty: the placeholder shows
    QString mode;
    bool valueRow = false;
    QString value;
    int sliderPosition = 0; // the manual progress in percent

    bool operator==(const GoalTrackerParts &) const = default;
};

// The goal card without widgets: which editor row is open, the three number fields' texts and
// every copy of the goal it hands on. The fields keep what was typed while the same goal
// changes; only another goal loads them again.
class DetailGoalTrackerModel
{
public:
    static inline const QString windowKey = QStringLiteral("window");
    static inline const QString modeKey = QStringLiteral("mode");
    static inline const QString valueKey = QStringLiteral("value");
    // The mode pills, in the order they stand.
    static const QStringList &modes();

    // The text of a goal number: the shortest that reads back as the number, never with an
    // exponent, with "," in German; empty for none.
    static QString format(std::optional<double> value, const Translator &texts);
    // A number typed in either language ("," reads as "."); none for blank text, anything not
    // a number, and anything not finite (it could not be stored).
    static std::optional<double> parse(const QString &text);

    static GoalTrackerParts valuesOf(const Node &goal, const GoalProgress &progress,
                                     const Translator &texts, const KitLook &look);

    // A newer copy of the same goal is only held; another goal reloads the fields in the
    // language given.
    void setNode(const Node &goal, const Translator &texts);
    const Node &node() const { return _node; }
    const std::optional<QString> &syncedNodeId() const { return _syncedNodeId; }

    const std::optional<QString> &openEditor() const { return _openEditor; }
    bool isOpen(const QString &key) const { return _openEditor == key; }
    // Opens the row's editor, or closes it when it is the open one; another one closes.
    void toggleEditor(const QString &key);
    void closeEditor() { _openEditor.reset(); }

    const QString &currentText() const { return _currentText; }
    const QString &targetText() const { return _targetText; }
    const QString &unitText() const { return _unitText; }

    // Each edit keeps the text typed and answers the changed copy to hand on, which the
    // model holds from then on, so that edits made before the host answers build on each other.
    Node typedCurrent(const QString &text);
    Node typedTarget(const QString &text);
    Node typedUnit(const QString &text);
    Node pickedMode(const QString &mode);
    Node slid(int position);

    // The window's dates go onto the goal as it stands when the picker answers.
    static Node withStart(const Node &goal, const QDate &day);
    static Node withEnd(const Node &goal, const QDate &day);
    static Node clearedStart(const Node &goal);
    static Node clearedEnd(const Node &goal);

private:
    Node _changed(const Node &changed);

    Node _node;
    std::optional<QString> _syncedNodeId;
    std::optional<QString> _openEditor;
    QString _currentText;
    QString _targetText;
    QString _unitText;
};
