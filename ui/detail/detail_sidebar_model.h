#pragma once

#include "board/nodes/node_list.h"
#include "dates/date_picker.h"
#include "records/node.h"
#include "urgency/container_score_info.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// What kind of item the panel shows; any facet counts for notes and links.
struct DetailKinds
{
    bool note = false;
    bool link = false;
    bool file = false;
    bool goal = false;
    bool drop = false; // files may be dropped on it: plain tasks only

    static DetailKinds of(const Node &node);
};

// What the panel reads of the state beyond its node, as plain values.
struct DetailFacts
{
    std::optional<qint64> nextStepEstimate; // of the node's container score
    qint64 totalEstimate = 0;               // own estimate plus the open task descendants'
    qsizetype edgeCount = 0;
    QDate today;
    Translator texts;
};

// The property rows and sections the panel shows, with their values.
struct DetailRows
{
    bool linkRow = false;
    QString linkValue;
    QString workOn;
    QString deadline;
    bool deadlineDanger = false;
    bool reminderRow = false;
    QString reminder;
    QString effort;
    QString repeat;
    bool goalSection = false;
    bool descriptionSection = false;
    bool fileSection = false; // the description section shows the file card instead
    bool connectionsSection = false;

    bool operator==(const DetailRows &) const = default;
};

// The view state of the detail panel and the rules it follows, without widgets: which inline
// editor is open, the body being edited, and every copy of the node it hands to its host.
class DetailSidebarModel
{
public:
    static inline const QString linkKey = QStringLiteral("link");
    static inline const QString workKey = QStringLiteral("work");
    static inline const QString reminderKey = QStringLiteral("reminder");
    static inline const QString repeatKey = QStringLiteral("repeat");
    // Pickers offer a year back and two years ahead.
    static constexpr int pickerDaysBack = 365;
    static constexpr int pickerDaysAhead = 730;

    explicit DetailSidebarModel(NodePtr node = {});

    // A newer copy of the same node keeps the open editor and the body being edited; another
    // node reloads the body and closes the editor.
    void setNode(NodePtr node);
    const NodePtr &node() const { return _node; }

    const std::optional<QString> &openEditorKey() const { return _openEditorKey; }
    bool isOpen(const QString &key) const { return _openEditorKey == key; }
    // Opens the editor, or closes it when it is the open one; another open editor closes.
    void toggleEditor(const QString &key);
    void openEditor(const QString &key) { _openEditorKey = key; }
    void closeEditor(const QString &key);

    const QString &bodyText() const { return _bodyText; }
    void setBodyText(const QString &text) { _bodyText = text; }
    // The copy the body buffer saves: trimmed, and blank clears the body.
    Node savedBody(const Node &current) const;

    static DetailRows rowsFor(const Node &node, const DetailFacts &facts);
    static QString workOnText(const Node &node, const Translator &texts);
    static QString deadlineText(const Node &node, const Translator &texts);
    // A critical deadline, or one whose day has passed whatever the status.
    static bool deadlineInDanger(const Node &node, const QDate &today);
    static QString effortText(std::optional<qint64> nextStepEstimate,
                              std::optional<qint64> ownEstimate, qint64 totalEstimate);

    // A goal's tasks (by goal) or a node's children, most urgent first; critical ones lead.
    static QList<NodePtr> subnodes(const Node &node, const NodeList &allNodes,
                                   const std::function<ContainerScoreInfo(const Node &)> &scoreOf);

    // Opens on today unless another day is given; a day outside the range opens on the nearest.
    static DatePickRequest workOnRequest(const QDate &today, const Translator &texts,
                                         std::optional<QDate> initial = {});
    static DatePickRequest deadlineRequest(const Node &node, const QDate &today,
                                           const Translator &texts);

    static Node withWorkOn(const Node &node, const QDate &day);
    static Node withDeadline(const Node &node, const QDate &day);
    static Node clearedWorkOn(const Node &node);
    static Node clearedDeadline(const Node &node);

private:
    NodePtr _node;
    std::optional<QString> _openEditorKey;
    QString _bodyText;
};
