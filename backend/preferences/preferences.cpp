/*
 * Stores typed values in a QSettings ini file by writing each one as tagged text and checking the
 * tag again on reading. Setters format the value and pass it to _put; getters go through _raw,
 * which checks and strips the tag, and then parse the rest. The constructor prepares the file's
 * permissions before QSettings opens it. Writes change QSettings' memory first and reach the disk
 * on its own schedule, at sync(), or in the destructor.
 */
#include "preferences/preferences.h"

#include "base/log_categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <limits>

// Each value is stored as "<tag>:<payload>" because the ini format alone gives every value back
// as text; the tag keeps its type. Tags: b flag, i integer, d double, s text, l text list (JSON).
namespace {

// These letters are part of the file format: changing one makes the entries already stored under
// it read as unset. typeNameOf repeats them as literals and must change with them.
constexpr QChar kBool = u'b';
constexpr QChar kInt = u'i';
constexpr QChar kDouble = u'd';
constexpr QChar kText = u's';
constexpr QChar kList = u'l';

const char *typeNameOf(QChar tag)
{
    switch (tag.unicode()) {
    case 'b':
        return "flag";
    case 'i':
        return "integer";
    case 'd':
        return "double";
    case 's':
        return "text";
    case 'l':
        return "text list";
    }
    return "unknown";
}

// Creates the file empty and owner-only before QSettings first writes it; QSettings keeps the
// permissions of an existing file when it rewrites it.
void createOwnerOnly(const QString &filePath)
{
    const QFileInfo info(filePath);
    QDir().mkpath(info.absolutePath());
    if (!info.exists()) {
        QFile file(filePath);
        file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Runs for a file that already existed too, so wider permissions are narrowed each time the
    // store opens.
    QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

Preferences::Preferences(const QString &filePath)
{
    createOwnerOnly(filePath);
    _settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

Preferences::~Preferences()
{
    _settings->sync();
}

QString Preferences::defaultFilePath()
{
    // The generic location carries no application name, so the path does not depend on what the
    // program sets as its name.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/wexo/preferences.ini");
}

std::optional<QString> Preferences::_raw(const QString &key, QChar tag, const char *typeName) const
{
    const QVariant stored = _settings->value(key);
    if (!stored.isValid())
        return std::nullopt;
    const QString text = stored.toString();
    // The size test comes first because at(1) needs two characters. "i:42" asked for as an integer
    // passes and gives "42"; asked for as text it is logged and gives nothing. "s:" passes with an
    // empty payload, which keeps a stored empty text apart from an unset key.
    if (text.size() < 2 || text.at(1) != u':' || text.at(0) != tag) {
        const QChar found = text.isEmpty() ? QChar() : text.at(0);
        qCDebug(lcBackend).noquote()
            << QStringLiteral("Preference \"%1\" holds a %2, not a %3")
                   .arg(key, QLatin1String(typeNameOf(found)), QLatin1String(typeName));
        return std::nullopt;
    }
    return text.mid(2);
}

void Preferences::_put(const QString &key, QChar tag, const QString &payload)
{
    _settings->setValue(key, QString(tag) + u':' + payload);
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const auto raw = _raw(key, kBool, "flag");
    if (!raw)
        return std::nullopt;
    return *raw == u"true";
}

std::optional<qint64> Preferences::getInt64(const QString &key) const
{
    const auto raw = _raw(key, kInt, "integer");
    if (!raw)
        return std::nullopt;
    return raw->toLongLong();
}

std::optional<int> Preferences::getInt(const QString &key) const
{
    const auto value = getInt64(key);
    if (!value)
        return std::nullopt;
    // 3000000000, written through setInt, gives nothing here but still reads through getInt64.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        qCDebug(lcBackend).noquote()
            << QStringLiteral("Preference \"%1\" holds an integer too large for an int").arg(key);
        return std::nullopt;
    }
    return int(*value);
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const QString text = _settings->value(key).toString();
    // Checked before _raw, which would log a type mismatch for an integer. The prefix test
    // guarantees that getInt64 finds a value, so the dereference holds: "i:3" gives 3.0.
    if (text.startsWith(QString(kInt) + u':')) {
        const auto whole = getInt64(key);
        return double(*whole);
    }
    const auto raw = _raw(key, kDouble, "double");
    if (!raw)
        return std::nullopt;
    return raw->toDouble();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    return _raw(key, kText, "text");
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const auto raw = _raw(key, kList, "text list");
    if (!raw)
        return std::nullopt;
    QStringList list;
    const QJsonArray array = QJsonDocument::fromJson(raw->toUtf8()).array();
    for (const QJsonValue &item : array)
        list.append(item.toString());
    return list;
}

void Preferences::setBool(const QString &key, bool value)
{
    _put(key, kBool, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::setInt(const QString &key, qint64 value)
{
    _put(key, kInt, QString::number(value));
}

void Preferences::setDouble(const QString &key, double value)
{
    // 17 significant digits bring every finite double back exactly: 0.1 is stored as
    // "d:0.10000000000000001".
    _put(key, kDouble, QString::number(value, 'g', 17));
}

void Preferences::setString(const QString &key, const QString &value)
{
    _put(key, kText, value);
}

void Preferences::setStringList(const QString &key, const QStringList &value)
{
    const QJsonArray array = QJsonArray::fromStringList(value);
    _put(key, kList, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

bool Preferences::containsKey(const QString &key) const
{
    // Looks at presence alone: a key holding another type counts as contained although the getter
    // gives nothing.
    return _settings->contains(key);
}

void Preferences::remove(const QString &key)
{
    // QSettings also removes the keys below this one ("a" takes "a/b" with it), and an empty key
    // removes everything.
    _settings->remove(key);
}

QStringList Preferences::keys() const
{
    return _settings->allKeys();
}

void Preferences::sync()
{
    _settings->sync();
}

QString Preferences::filePath() const
{
    return _settings->fileName();
}
