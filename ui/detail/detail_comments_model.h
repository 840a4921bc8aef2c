#pragma once

#include "records/node_comment.h"
#include "translator.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The rules of the comments section, without widgets.
namespace detail_comments_model {

// The state's list comes oldest first.
QList<NodeComment> ordered(QList<NodeComment> oldestFirst, bool newestFirst);
// Changed more than 2 seconds after it was written.
bool isEdited(const NodeComment &comment);
// "Today, 09:05", "Yesterday, 09:05" (the day before today's date) or "3.7.2025, 09:05", on
// the instant's local date and time.
QString stamp(const QDateTime &at, const QDateTime &now, const Translator &texts);
// The author's name, or the catalogue's stand-in when there is none.
QString authorName(const NodeComment &comment, const Translator &texts);
// The name's first whole character upper-cased; "U" for an empty name.
QString avatarLetter(const NodeComment &comment, const Translator &texts);
// The text a send or a save stores: trimmed; none when blank.
std::optional<QString> storedText(const QString &typed);

} // namespace detail_comments_model
