#pragma once

#include "records/app_announcement.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class BackendClient;

// The published application version and the in-app announcements, read through the backend
// client. None of the operations fails toward its caller: a failure writes one debug line
// ("AppInfoService.<operation>: " and the error) and leaves the version unchanged, gives no
// announcement, or drops the seen mark.
class AppInfoService : public QObject
{
    Q_OBJECT
    // The version the operators published, trimmed; empty until loaded or when none is set.
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)

public:
    explicit AppInfoService(BackendClient &client, QObject *parent = nullptr);

    QString version() const { return _version; }

    // Reads "app_version" of "app_settings" into version().
    QCoro::Task<> loadVersion();
    // The next announcement the signed-in user has not seen, or nothing.
    QCoro::Task<std::optional<AppAnnouncement>> nextAnnouncement();
    // Marks every announcement published up to `until` as seen by the user.
    QCoro::Task<> markAnnouncementsSeen(QDateTime until);

signals:
    void versionChanged(const QString &version);

private:
    BackendClient &_client;
    QString _version;
};
