#include "sync/pending_writes_store.h"

#include "settings/shared_prefs.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <exception>
#include <stdexcept>

PendingWritesStore &PendingWritesStore::instance()
{
    static PendingWritesStore store;
    return store;
}

void PendingWritesStore::saveAll(const QList<PersistedWrite> &writes)
{
    Preferences *prefs = app_main::sharedPrefsOrNull();
    if (!prefs)
        return;
    QJsonArray list;
    for (const PersistedWrite &write : writes)
        list.append(write.toJson());
    prefs->setString(QString::fromLatin1(storageKey),
                     QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

QList<PersistedWrite> PendingWritesStore::loadAll() const
{
    QList<PersistedWrite> writes;
    const Preferences *prefs = app_main::sharedPrefsOrNull();
    if (!prefs)
        return writes;
    std::optional<QString> text;
    try {
        text = prefs->getString(QString::fromLatin1(storageKey));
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
            qDebug().noquote() << QStringLiteral("Skipping stored pending write %1: %2")
                                      .arg(i)
                                      .arg(QString::fromUtf8(error.what()));
        }
    }
    return writes;
}
