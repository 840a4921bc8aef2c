/*
 * Reads announcements from server rows, writes the form the console saves, and picks the text for
 * a language. Reading is lenient for texts and instants, so a missing translation arrives as empty
 * text, which is what later makes the English getters fall back to German.
 */
#include "records/app_announcement.h"

#include "time/instants.h"
#include "json/json_read.h"

namespace {

QString textOf(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    // Null and missing are caught here, so only real values are turned into text.
    if (value.isNull() || value.isUndefined())
        return QString();
    return json_read::textOf(value);
}

std::optional<QDateTime> instantOf(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue value = row.value(key);
    // A number or other non-text value counts as no instant instead of being converted.
    if (!value.isString())
        return std::nullopt;
    return instants::parse(value.toString());
}

// Returns a reference to one of its arguments, so both must outlive the result; the callers pass
// members and copy on return. The German text is returned even when it is blank itself.
const QString &pickLanguage(bool isGerman, const QString &german, const QString &english)
{
    return !isGerman && !english.trimmed().isEmpty() ? english : german;
}

} // namespace

AppAnnouncement AppAnnouncement::fromJson(const QJsonObject &row)
{
    AppAnnouncement a;
    a.id = textOf(row, QLatin1String("id"));
    a.title = textOf(row, QLatin1String("title"));
    a.body = textOf(row, QLatin1String("body"));
    a.titleEn = textOf(row, QLatin1String("title_en"));
    a.bodyEn = textOf(row, QLatin1String("body_en"));
    a.imageUrl = textOf(row, QLatin1String("image_url"));
    a.linkUrl = textOf(row, QLatin1String("link_url"));
    a.linkLabel = textOf(row, QLatin1String("link_label"));
    a.linkLabelEn = textOf(row, QLatin1String("link_label_en"));
    // Compared as a JSON value, so 1 or "true" leaves the announcement inactive.
    a.isActive = row.value(QLatin1String("is_active")) == QJsonValue(true);
    a.publishedAt = instantOf(row, QLatin1String("published_at"));
    a.createdAt = instantOf(row, QLatin1String("created_at"));
    a.seenCount = json_read::truncatedNumber(row, QLatin1String("seen_count")).value_or(0);
    return a;
}

// `republish` is a request sent along with this save, not a field of the announcement, so
// fromJson() has no counterpart for it.
QJsonObject AppAnnouncement::toSaveJson(bool republish) const
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("body"), body},
                       {QStringLiteral("title_en"), titleEn},
                       {QStringLiteral("body_en"), bodyEn},
                       {QStringLiteral("image_url"), imageUrl},
                       {QStringLiteral("link_url"), linkUrl},
                       {QStringLiteral("link_label"), linkLabel},
                       {QStringLiteral("link_label_en"), linkLabelEn},
                       {QStringLiteral("is_active"), isActive},
                       {QStringLiteral("republish"), republish}};
}

QString AppAnnouncement::titleFor(bool isGerman) const
{
    return pickLanguage(isGerman, title, titleEn);
}

QString AppAnnouncement::bodyFor(bool isGerman) const
{
    return pickLanguage(isGerman, body, bodyEn);
}

QString AppAnnouncement::linkLabelFor(bool isGerman) const
{
    return pickLanguage(isGerman, linkLabel, linkLabelEn);
}
