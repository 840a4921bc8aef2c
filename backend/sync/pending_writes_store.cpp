/*
 * Writes the whole queue as one text and reads it back entry by entry. A save replaces everything
 * stored, so the caller must pass the full queue and not only what changed; an entry skipped while
 * loading is gone after the next save.
 */
#include "sync/pending_writes_store.h"

#include "client/log.h"
#include "preferences/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

PendingWritesStore::PendingWritesStore(Preferences &prefs)
    : _prefs(prefs)
{}

void PendingWritesStore::saveAll(const QList<PersistedWrite> &writes)
{
    QJsonArray list;
    for (const PersistedWrite &write : writes)
        list.append(write.toJson());
    _prefs.setString(QString::fromLatin1(storageKey),
                     QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

QList<PersistedWrite> PendingWritesStore::loadAll() const
{
    QList<PersistedWrite> writes;
    // A key of another type reads as none: nothing readable is stored.
    const std::optional<QString> text = _prefs.getString(QString::fromLatin1(storageKey));
    if (!text || text->isEmpty())
        return writes;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    // Both tests are needed: the text {} parses without an error but is no array.
    if (parseError.error != QJsonParseError::NoError || !doc.isArray())
        return writes;
    const QJsonArray list = doc.array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The type is tested first because toObject() turns a non-object into an empty object, and
        // the debug line would then blame a missing payload.
        const Result<PersistedWrite> write =
            list.at(i).isObject() ? PersistedWrite::fromJson(list.at(i).toObject())
                                  : Result<PersistedWrite>(
                                        BackendFailure::local(QStringLiteral("not a JSON object")));
        if (write)
            writes.append(write.value());
        else
            qCDebug(lcSync).noquote() << QStringLiteral("Skipping stored pending write %1: %2")
                                             .arg(i)
                                             .arg(write.error().text);
    }
    return writes;
}
