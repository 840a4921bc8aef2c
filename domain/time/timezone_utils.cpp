/*
 * Checks the form of a zone name and cuts such a name out of a zoneinfo path, without looking up
 * whether the zone exists.
 */
#include "time/timezone_utils.h"

#include <QRegularExpression>

namespace timezone_utils {

bool isPlausibleIanaZone(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z][A-Za-z0-9_+\\-]*(/[A-Za-z0-9_+\\-]+)*")));
    return !name.isEmpty() && name.size() <= 64 && pattern.match(name).hasMatch();
}

std::optional<QString> ianaZoneFromZoneinfoPath(const QString &path)
{
    static const QString marker = QStringLiteral("zoneinfo/");
    const qsizetype at = path.lastIndexOf(marker);
    if (at < 0)
        return std::nullopt;
    // From "/usr/share/zoneinfo/posix/Europe/Berlin" this leaves "posix/Europe/Berlin", and the
    // step below makes it "Europe/Berlin".
    QString rest = path.mid(at + marker.size());
    if (rest.startsWith(QLatin1String("posix/")))
        rest.remove(0, 6);
    if (rest.startsWith(QLatin1String("right/")))
        rest.remove(0, 6);
    if (!isPlausibleIanaZone(rest))
        return std::nullopt;
    return rest;
}

} // namespace timezone_utils
