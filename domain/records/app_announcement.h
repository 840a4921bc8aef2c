#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// An in-app announcement as operators publish it: German texts, optional English ones, an
// optional picture and link. German is the base language: English falls back to German. The
// program reads and saves it; the server stores what the console saves.
class AppAnnouncement
{
public:
    QString id; // empty in a save: a new one
    QString title;
    QString body;
    QString titleEn;
    QString bodyEn;
    QString imageUrl;
    QString linkUrl;
    QString linkLabel;
    QString linkLabelEn;
    bool isActive = false;
    // Local time (the domain clock's zone).
    std::optional<QDateTime> publishedAt;
    std::optional<QDateTime> createdAt;
    qint64 seenCount = 0;

    // Texts take any value's text form (null and missing give the empty text); "is_active" is
    // true only for JSON true; instants are read from ISO-8601 texts. Throws JsonTypeError when
    // "seen_count" is neither a number nor null.
    static AppAnnouncement fromJson(const QJsonObject &row);

    // What the admin console saves: the texts, the link, "is_active" and "republish"; never the
    // instants or the seen count.
    QJsonObject toSaveJson(bool republish) const;

    // The text to show: for German the German one; otherwise the English one when it holds more
    // than blanks, else the German one.
    QString titleFor(bool isGerman) const;
    QString bodyFor(bool isGerman) const;
    QString linkLabelFor(bool isGerman) const;
};
