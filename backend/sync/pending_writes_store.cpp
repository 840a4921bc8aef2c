#include "sync/pending_writes_store.h"

#include "client/log.h"
#include "settings/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <stdexcept>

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
    std::optional<QString> text;
    try {
        text = _prefs.getString(QString::fromLatin1(storageKey));
    } catch (const std::exception &) {
        return writes; // the key holds another type: nothing readable is stored
    }
    if (!text || text->isEmpty())
        return writes;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isArray())
        return writes;
    const QJsonArray list = doc.array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        try {
            if (!list.at(i).isObject())
                throw std::runtime_error("not a JSON object");
            writes.append(PersistedWrite::fromJson(list.at(i).toObject()));
        } catch (const std::exception &error) {
            qCDebug(lcSync).noquote() << QStringLiteral("Skipping stored pending write %1: %2")
                                             .arg(i)
                                             .arg(QString::fromUtf8(error.what()));
        }
    }
    return writes;
}
