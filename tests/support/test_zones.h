#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The zone and instant reader the date tests share. One definition for a whole test folder: the
// build compiles several test files as one unit, where file-local copies would clash.

// A zone east of UTC with clock changes.
inline const QTimeZone berlin{QByteArrayLiteral("Europe/Berlin")};

inline QDateTime utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}
