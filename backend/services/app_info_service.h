#pragma once

#include "services/app_announcement.h"
#include "sync/listenable_value.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

// The published application version and the in-app announcements, read through the shared
// backend client. None of the operations throws: a failure writes one debug line
// ("AppInfoService.<operation>: " and the error) and leaves the version unchanged, gives no
// announcement, or drops the seen mark.
class AppInfoService
{
public:
    AppInfoService() = delete;

    // The version the operators published, trimmed; empty until loaded or when none is set.
    static ListenableValue<QString> &version();

    // Reads "app_version" of "app_settings" into version().
    static QCoro::Task<> loadVersion();
    // The next announcement the signed-in user has not seen, or nothing.
    static QCoro::Task<std::optional<AppAnnouncement>> nextAnnouncement();
    // Marks every announcement published up to `until` as seen by the user.
    static QCoro::Task<> markAnnouncementsSeen(QDateTime until);
};
