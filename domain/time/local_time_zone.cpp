/*
 * Works out the local zone name by asking three sources in turn: the TZ variable, the
 * "/etc/localtime" link and the "/etc/timezone" file. Each source is a function that returns a
 * Step, and the loop in localIanaTimeZone() acts on its outcome: a found zone is returned, a pass
 * moves on to the next source, and a failure ends the search with none. Both files are looked up
 * below the root folder given in the sources.
 */
#include "time/local_time_zone.h"

#include "time/timezone_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace local_timezone_stub {
namespace {

using timezone_utils::ianaZoneFromZoneinfoPath;
using timezone_utils::isPlausibleIanaZone;

// A source either names a zone, passes on to the next one, or fails and ends the search.
enum class Outcome { Found, PassOn, Failed };

struct Step
{
    Outcome outcome = Outcome::PassOn;
    QString zone;
};

Step found(const QString &zone)
{
    return {Outcome::Found, zone};
}
Step passOn()
{
    return {Outcome::PassOn, {}};
}
Step failed()
{
    return {Outcome::Failed, {}};
}

Step fromEnvironment(const LocalTimeZoneSources &sources)
{
    if (!sources.environment)
        return passOn();
    const std::optional<QString> tz = sources.environment(QStringLiteral("TZ"));
    if (!tz)
        return passOn();
    QString value = *tz;
    // A TZ value may carry a leading colon: ":Europe/Berlin" becomes "Europe/Berlin" before the
    // tests below.
    if (value.startsWith(QLatin1Char(':')))
        value.remove(0, 1);
    if (value.startsWith(QLatin1Char('/'))) {
        // A path that leads to no plausible zone passes on instead of failing, so the files still
        // get their turn.
        if (const auto zone = ianaZoneFromZoneinfoPath(value))
            return found(*zone);
        return passOn();
    }
    // A bare name such as "UTC" or "CET" says too little; the files may know the region.
    if (isPlausibleIanaZone(value) && value.contains(QLatin1Char('/')))
        return found(value);
    return passOn();
}

QString underRoot(const LocalTimeZoneSources &sources, const QString &absolutePath)
{
    // A root that ends in a slash is fine: "/tmp/x/" plus "/etc/timezone" gives a double slash,
    // which cleanPath() folds into one.
    return QDir::cleanPath(sources.fileSystemRoot + absolutePath);
}

Step fromLocaltimeLink(const LocalTimeZoneSources &sources)
{
    const QFileInfo link(underRoot(sources, QStringLiteral("/etc/localtime")));
    // A plain file in this place has no target path to read a name from, so the search goes on to
    // "/etc/timezone".
    if (!link.isSymLink())
        return passOn();
    // Follows every further link; empty when the chain ends nowhere.
    const QString target = link.canonicalFilePath();
    if (target.isEmpty())
        return failed();
    if (const auto zone = ianaZoneFromZoneinfoPath(target))
        return found(*zone);
    return passOn();
}

Step fromTimezoneFile(const LocalTimeZoneSources &sources)
{
    QFile file(underRoot(sources, QStringLiteral("/etc/timezone")));
    if (!file.exists())
        return passOn();
    if (!file.open(QIODevice::ReadOnly))
        return failed();
    const QByteArray bytes = file.readAll();
    // readAll() reports no error by itself; without this check a partly read name could pass for a
    // full one.
    if (file.error() != QFileDevice::NoError)
        return failed();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failed();
    const QString name = text.trimmed();
    // Here a name without a region ("UTC") is accepted: the file is the last word.
    if (isPlausibleIanaZone(name))
        return found(name);
    return passOn();
}

} // namespace

LocalTimeZoneSources LocalTimeZoneSources::system()
{
    LocalTimeZoneSources sources;
    sources.environment = [](const QString &name) -> std::optional<QString> {
        const QByteArray key = name.toLocal8Bit();
        if (!qEnvironmentVariableIsSet(key.constData()))
            return std::nullopt;
        // A variable that is set but empty gives an empty string, not none; fromEnvironment() then
        // passes on, as an empty name is not plausible.
        return qEnvironmentVariable(key.constData());
    };
    return sources;
}

std::optional<QString> localIanaTimeZone()
{
    return localIanaTimeZone(LocalTimeZoneSources::system());
}

std::optional<QString> localIanaTimeZone(const LocalTimeZoneSources &sources)
{
    for (const auto source : {&fromEnvironment, &fromLocaltimeLink, &fromTimezoneFile}) {
        const Step step = source(sources);
        if (step.outcome == Outcome::Found)
            return step.zone;
        if (step.outcome == Outcome::Failed)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace local_timezone_stub
