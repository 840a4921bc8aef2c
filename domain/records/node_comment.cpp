/*
 * Turns a comment's JSON row into a value object and back, and makes edited copies of it. Reading
 * builds the object from its six constructor fields, then adds the two optional author fields;
 * writing mirrors this.
 */
#include "records/node_comment.h"

#include "time/domain_clock.h"
#include "time/instants.h"
#include "json/json_read.h"

namespace {

// Comments always show a time: whatever cannot be read counts as written now.
QDateTime readCommentInstant(const QJsonObject &row, QLatin1String key)
{
    const QString text = json_read::textOf(row.value(key)).trimmed();
    if (const auto instant = instants::parse(text))
        return *instant;
    // The clock is read anew for each field, so two unreadable instants in one row need not be
    // equal.
    return DomainClock::now();
}

} // namespace

NodeComment::NodeComment(const QString &id, const QString &workspaceId, const QString &nodeId,
                         const QString &content, const QDateTime &createdAt,
                         const QDateTime &updatedAt)
    : id(id)
    , workspaceId(workspaceId)
    , nodeId(nodeId)
    , content(content)
    , createdAt(createdAt)
    , updatedAt(updatedAt)
{}

NodeComment NodeComment::fromJson(const QJsonObject &row)
{
    using namespace json_read;
    // C++ fixes no order for evaluating these arguments, so when several fields are bad, which one
    // the error names is unspecified.
    NodeComment comment(requiredText(row, QLatin1String("id")),
                        requiredText(row, QLatin1String("workspace_id")),
                        requiredText(row, QLatin1String("node_id")),
                        text(row, QLatin1String("content")).value_or(QString()),
                        readCommentInstant(row, QLatin1String("created_at")),
                        readCommentInstant(row, QLatin1String("updated_at")));
    // The constructor leaves both author fields empty, so they are filled in here.
    comment.userId = text(row, QLatin1String("user_id"));
    comment.authorName = text(row, QLatin1String("author_name"));
    return comment;
}

QJsonObject NodeComment::toJson() const
{
    // An instant that fell back to now is written like one that was read, so a round trip makes it
    // permanent.
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("workspace_id"), workspaceId},
                     {QStringLiteral("node_id"), nodeId},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("created_at"), instants::toUtcIso(createdAt)},
                     {QStringLiteral("updated_at"), instants::toUtcIso(updatedAt)}};
    // Tests presence, not content: an empty text is still written.
    if (userId)
        json.insert(QStringLiteral("user_id"), *userId);
    if (authorName)
        json.insert(QStringLiteral("author_name"), *authorName);
    return json;
}

NodeComment NodeComment::copyWith(const QString &newContent, const QDateTime &newUpdatedAt) const
{
    NodeComment copy = *this;
    copy.content = newContent;
    copy.updatedAt = newUpdatedAt;
    return copy;
}
