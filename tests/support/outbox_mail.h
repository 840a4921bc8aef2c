#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace test_support {

// The newest mail of a kind ("signup", "recovery", "email_change") that the server over
// dataDir wrote to its outbox for an address; an empty object when there is none.
inline QJsonObject latestMail(const QString &dataDir, const QString &to, const QString &kind)
{
    const QDir outbox(QDir(dataDir).filePath(QStringLiteral("outbox")));
    const QStringList names =
        outbox.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        QFile file(outbox.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject mail = QJsonDocument::fromJson(file.readAll()).object();
        if (mail.value(u"to").toString() == to && mail.value(u"kind").toString() == kind)
            return mail;
    }
    return {};
}

} // namespace test_support
