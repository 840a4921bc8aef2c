/*
 * Turns the collected workspaces into one Markdown text, reading their loosely typed members
 * through the helpers of export_reading.h, so that odd values fall back instead of failing.
 * buildWexoExportMarkdown looks up the words of the language, writes the heading and passes each
 * workspace to writeWorkspace. That one first indexes comments, project names and subtasks by id,
 * then writes tasks by project through _writeTaskTree and notes by folder. All of them append to
 * the same string. The tables hold bare pointers into the workspace's lists, so those lists must
 * not change while they are in use.
 */
#include "export/export_builders.h"

#include "app_translations.h"
#include "export/export_reading.h"
#include "records/control_characters.h"
#include "records/node.h"
#include "time/instants.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace export_builders {

namespace {

// A rough length per item or comment for reserving the output, not a limit: the string grows when
// texts are longer.
constexpr qsizetype kMarkdownItemChars = 200;

using ItemList = QList<const OrderedJson *>;
using ItemTable = QHash<QString, ItemList>;

// The fixed words of the document in one language, looked up once.
class _MarkdownLabels
{
public:
    explicit _MarkdownLabels(bool german)
        : german(german)
        , documentTitle(t("export_md_title"))
        , generated(t("export_md_generated"))
        , untitledWorkspace(t("export_md_untitled_workspace"))
        , noTasks(t("export_md_no_tasks"))
        , notes(t("export_md_notes"))
        , workOn(t("export_md_work_on"))
        , deadline(t("export_md_deadline"))
        , paused(t("export_md_paused"))
        , untitledItem(t("export_md_untitled_item"))
    {}

    QString t(const char *key) const
    {
        return AppTranslations::t(QString::fromLatin1(key), german);
    }

    // Has to stay ahead of the texts: members are initialised in the order of their declaration,
    // and t() reads this one while the texts are being set.
    const bool german;
    const QString documentTitle;
    const QString generated;
    const QString untitledWorkspace;
    const QString noTasks;
    const QString notes;
    const QString workOn;
    const QString deadline;
    const QString paused;
    // Used for every line, so kept with the labels.
    const QString untitledItem;
};

// Plain order of UTF-16 code units: upper case before lower case, umlauts after z.
struct Utf16Less
{
    // No locale takes part, so groups come in the same order on every machine. Labels share a
    // group only when they are equal unit for unit: "Home" and "home" are two groups, and "Zoo"
    // comes before "apple".
    bool operator()(const QString &a, const QString &b) const
    {
        return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                            b.utf16() + b.size());
    }
};

using Groups = std::map<QString, ItemList, Utf16Less>;

// Folds a text into one line, since a raw break would end the heading or list item it stands in.
// Each break becomes a blank, U+23CE and a blank, which _writeTaskTree later splits on.
QString _singleLine(const QString &text)
{
    // Separators first, so a mail's U+2028 joins the line like any other break.
    QString line = control_characters::cleaned(text, control_characters::Breaks::Keep);
    // The pair goes first; replaced one by one, its two characters would leave two marks for a
    // single break.
    line.replace(u"\r\n"_s, u"\n"_s);
    line.replace(u'\r', u'\n');
    line.replace(u"\n"_s, u" \u23CE "_s);
    return line.trimmed();
}

QString _formatDateTime(const QDateTime &moment)
{
    const QDateTime local = instants::toLocal(moment);
    const QDate date = local.date();
    const QTime time = local.time();
    return u"%1-%2-%3 %4:%5"_s.arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'))
        .arg(time.hour(), 2, 10, QChar(u'0'))
        .arg(time.minute(), 2, 10, QChar(u'0'));
}

// Splits the items between checklist and notes section. A missing or unknown kind counts as a
// task, so no item falls between the two.
bool _isNoteLike(const OrderedJson &item)
{
    const QString kind = _text(item.value(u"kind"), u"task"_s).toLower().trimmed();
    return kind == "note"_L1 || kind == "link"_L1 || kind == "file"_L1;
}

// Collects the details that have a value, in a fixed order: two stars and an estimate of 30 give
// the two stars, a middle dot and "30 min" in parentheses. Without any, the result is empty, so a
// bare title gets no empty parentheses.
QString _metaSuffix(const OrderedJson &item, const _MarkdownLabels &labels)
{
    QStringList parts;
    // No more stars than the program sets, whatever number the item carries.
    const qint64 stars = std::min(_intOrNull(item.value(u"stars")).value_or(0), node::maxStars);
    if (stars > 0)
        parts.append(QString(qsizetype(stars), QChar(0x2605)));
    if (const QString workOn = _dateOnly(item.value(u"due_date")); !workOn.isEmpty())
        parts.append(labels.workOn + u' ' + workOn);
    // The time is looked at only when there is a deadline date; alone it is not shown.
    if (const QString deadline = _dateOnly(item.value(u"deadline")); !deadline.isEmpty()) {
        QString part = labels.deadline + u' ' + deadline;
        if (const QString time = _text(item.value(u"deadline_time")); !time.isEmpty())
            part += u' ' + time;
        parts.append(part);
    }
    if (const std::optional<qint64> minutes = _intOrNull(item.value(u"estimate_min"));
        minutes && *minutes > 0)
        parts.append(QString::number(*minutes) + u" min"_s);
    if (const QString recurrence = _recurrenceText(item); !recurrence.isEmpty())
        parts.append(recurrence);
    // Only a real boolean counts: the text "true" or the number 1 does not mark the item as
    // paused.
    const OrderedJson &hold = item.value(u"hold");
    if (hold.type() == OrderedJson::Type::Bool && hold.flag())
        parts.append(labels.paused);
    if (parts.isEmpty())
        return {};
    return u" ("_s + parts.join(u" \u00B7 "_s) + u')';
}

// Writes the task and its subtree, depth first. Each task is written once, under the first
// task that reaches it: ids that repeat could otherwise lead a subtree back into itself.
void _writeTaskTree(QString &out, const ItemTable &childrenByParent,
                    const ItemTable &commentsByItem, int depth, const _MarkdownLabels &labels,
                    const OrderedJson &task, QSet<const OrderedJson *> &reached)
{
    // A task still to be written and its level. The explicit stack replaces recursion, so deep
    // nesting does not use up the call stack.
    struct Pending
    {
        const OrderedJson *task;
        int depth;
    };
    if (reached.contains(&task))
        return;
    reached.insert(&task);
    QList<Pending> pending{{&task, depth}};
    while (!pending.isEmpty()) {
        const Pending next = pending.takeLast();
        const OrderedJson &item = *next.task;
        const QString indent(qsizetype(next.depth) * 2, u' ');

        // The comparison is exact after trimming; any status other than "done" leaves the box
        // empty.
        const bool done = _text(item.value(u"status"), u"open"_s) == "done"_L1;
        out += indent;
        out += done ? u"- [x] "_s : u"- [ ] "_s;
        out += _singleLine(_text(item.value(u"title"), labels.untitledItem));
        out += _metaSuffix(item, labels);
        out += u'\n';

        if (const QString body = _text(item.value(u"body")); !body.isEmpty()) {
            const QString joined = _singleLine(body);
            // Undoes the joining, so each line of the body is indented under its item. For "a", an
            // empty line and "b" the split gives three pieces, the middle one written as indent
            // alone.
            for (const QStringView line : QStringView(joined).split(u" \u23CE "_s)) {
                out += indent;
                out += u"  "_s;
                out += line;
                out += u'\n';
            }
        }

        // A task without an id finds neither comments nor subtasks, because writeWorkspace never
        // files any under an empty id.
        const QString id = _text(item.value(u"id"));
        for (const OrderedJson *comment : commentsByItem.value(id)) {
            out += indent;
            out += u"  - "_s;
            if (const QString author = _text(comment->value(u"author_name")); !author.isEmpty())
                out += u"**"_s + _singleLine(author) + u":** "_s;
            out += _singleLine(_text(comment->value(u"content")));
            out += u'\n';
        }

        const ItemList children = childrenByParent.value(id);
        const qsizetype firstChild = pending.size();
        for (const OrderedJson *child : children) {
            // Marked when queued, not when written, so a child cannot be queued twice. If two
            // tasks share an id, the first one written takes the children and the second shows
            // none.
            if (!reached.contains(child)) {
                reached.insert(child);
                pending.append({child, next.depth + 1});
            }
        }
        // The stack is taken from its end: children 1, 2, 3 are turned into 3, 2, 1, so that 1 is
        // written next, with its whole subtree before 2.
        std::reverse(pending.begin() + firstChild, pending.end());
    }
}

void writeWorkspace(QString &out, const ExportWorkspace &workspace, const _MarkdownLabels &labels,
                    const QString &noProject, const QString &untitledProject,
                    const QString &generalNotes)
{
    out += u"---\n\n## "_s;
    out += _singleLine(_text(workspace.name, labels.untitledWorkspace));
    out += u"\n\n"_s;

    ItemTable commentsByItem;
    for (const OrderedJson *comment : _mapList(workspace.comments)) {
        if (const QString nodeId = _text(comment->value(u"node_id")); !nodeId.isEmpty())
            commentsByItem[nodeId].append(comment);
    }
    // When a project id repeats, the later name replaces the earlier one.
    QHash<QString, QString> projectNames;
    for (const OrderedJson *project : _mapList(workspace.projects)) {
        projectNames.insert(_text(project->value(u"id")),
                            _text(project->value(u"name"), untitledProject));
    }
    ItemList tasks;
    ItemList notes;
    QSet<QString> taskIds;
    for (const OrderedJson *item : _mapList(workspace.items)) {
        if (_isNoteLike(*item)) {
            notes.append(item);
        } else {
            tasks.append(item);
            taskIds.insert(_text(item->value(u"id")));
        }
    }
    // Needs the complete set of task ids, as a subtask may stand before its parent in the list. A
    // task whose parent is a note or is not among the items moves to the top level instead of
    // being lost.
    ItemTable childrenByParent;
    ItemList topLevel;
    for (const OrderedJson *task : std::as_const(tasks)) {
        const QString parentId = _text(task->value(u"parent_id"));
        if (!parentId.isEmpty() && taskIds.contains(parentId))
            childrenByParent[parentId].append(task);
        else
            topLevel.append(task);
    }

    if (!topLevel.isEmpty()) {
        Groups groups;
        for (const OrderedJson *task : std::as_const(topLevel)) {
            const QString projectId = _text(task->value(u"project_id"));
            // Groups are keyed by name, not id: two projects called "Home" share one heading, and
            // an id without a project goes under noProject. Subtasks follow their parent, whatever
            // project they carry themselves.
            groups[projectNames.value(projectId, noProject)].append(task);
        }
        // Shared by all groups of the workspace, so a task is not written again under a second
        // heading.
        QSet<const OrderedJson *> reached;
        for (const auto &[label, group] : groups) {
            out += u"### "_s + _singleLine(label) + u"\n\n"_s;
            for (const OrderedJson *task : group)
                _writeTaskTree(out, childrenByParent, commentsByItem, 0, labels, *task, reached);
            out += u'\n';
        }
    } else {
        out += u'_' + labels.noTasks + u"_\n\n"_s;
    }

    if (notes.isEmpty())
        return;
    out += u"### "_s + labels.notes + u"\n\n"_s;
    Groups folders;
    for (const OrderedJson *note : std::as_const(notes))
        folders[_text(note->value(u"area"), generalNotes)].append(note);
    for (const auto &[folder, group] : folders) {
        out += u"#### "_s + _singleLine(folder) + u"\n\n"_s;
        for (const OrderedJson *note : group) {
            out += u"##### "_s + _singleLine(_text(note->value(u"title"), labels.untitledItem));
            out += u"\n\n"_s;
            // Unlike a task's body, this one keeps its line breaks and stands as Markdown of its
            // own, since no list item surrounds it.
            if (const QString body = _text(note->value(u"body")); !body.isEmpty())
                out += body + u"\n\n"_s;
        }
    }
}

} // namespace

QString buildWexoExportMarkdown(const QDateTime &moment, bool german,
                                const QList<ExportWorkspace> &workspaces)
{
    const _MarkdownLabels labels(german);
    const QString noProject = labels.t("export_md_no_project");
    const QString untitledProject = labels.t("export_md_untitled_project");
    const QString generalNotes = labels.t("export_md_general_notes");

    // Only a reservation to save regrowing: a workspace with 10 items and 5 comments adds 64 + 15
    // * 200 = 3064 characters.
    qsizetype size = 256;
    for (const ExportWorkspace &workspace : workspaces)
        size += 64 + (workspace.items.size() + workspace.comments.size()) * kMarkdownItemChars;
    QString out;
    out.reserve(size);
    out += u"# "_s + labels.documentTitle + u"\n\n"_s;
    out += labels.generated + u": "_s + _formatDateTime(moment) + u"\n\n"_s;
    for (const ExportWorkspace &workspace : workspaces)
        writeWorkspace(out, workspace, labels, noProject, untitledProject, generalNotes);
    // Titles and texts came from users and peers: no escape sequence reaches a reader's terminal.
    return control_characters::cleaned(out, control_characters::Breaks::Keep);
}

} // namespace export_builders
