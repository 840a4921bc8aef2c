#pragma once

#include "board/nodes/node_list.h"
#include "records/email_message.h"
#include "translator.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the mail detail pane shows and keeps, without widgets.
namespace email_detail {

inline const QString taskMode = QStringLiteral("task");
inline const QString noteMode = QStringLiteral("note");
inline const QString generalNotes = QStringLiteral("General Notes");
constexpr int defaultEstimate = 30;

// The first letter of the sender's name in capitals, "?" without a name.
QString avatarLetter(const EmailMessage &message);
// "Name <address>", the brackets also round an empty address.
QString senderLine(const EmailMessage &message);
// "To: recipient • received".
QString recipientLine(const EmailMessage &message, const Translator &texts);
// The body text, else the snippet.
QString bodyOf(const EmailMessage &message);

// The node made from the mail, when the mail names one: loaded or not, and whether it is a
// note (a node that is not loaded counts as a task).
struct Link
{
    NodePtr node;
    bool isNote = false;
};
std::optional<Link> linkOf(const EmailMessage &message, const NodeList &nodes);

// The estimates offered (minutes, text key).
QList<std::pair<int, QString>> estimateItems();
// The folders offered: the state's, or "General Notes" alone when it has none.
QStringList folderItems(const QStringList &folders);
// The remembered folder when offered, else the first offered.
QString shownFolder(const QString &remembered, const QStringList &folders);

// The pane's own choices. The busy marks name the mails being converted, so that another mail
// shows its own buttons meanwhile.
struct Choices
{
    QString mode = taskMode;
    int estimate = defaultEstimate;
    QString folder = generalNotes;
    QSet<QString> creatingTasksFor;
    QSet<QString> creatingNotesFor;

    // Whether the create button of the shown mode is busy for that mail.
    bool busyFor(const QString &messageId) const;
};

} // namespace email_detail
