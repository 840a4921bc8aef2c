#include "app_translations.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct Texts
{
    QString de;
    QString en;
};

struct Catalogue
{
    QHash<QString, Texts> texts;
    QStringList keys;
    QStringList missing;
};

int g_buildCount = 0;

// The catalogue file is a JSON array of [key, German, English]; null texts mark a key whose
// texts are not written yet, which then looks up as the key itself rather than as an empty string.
Catalogue build()
{
    ++g_buildCount;
    Catalogue c;
    QFile file(QStringLiteral(":/wexo/l10n/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("text catalogue resource missing");
        return c;
    }
    const QJsonArray rows = QJsonDocument::fromJson(file.readAll()).array();
    c.texts.reserve(rows.size());
    c.keys.reserve(rows.size());
    for (const auto &row : rows) {
        const QJsonArray entry = row.toArray();
        const QString key = entry.at(0).toString();
        c.keys.append(key);
        if (entry.at(1).isString() && entry.at(2).isString())
            c.texts.insert(key, Texts{entry.at(1).toString(), entry.at(2).toString()});
        else
            c.missing.append(key);
    }
    return c;
}

const Catalogue &catalogue()
{
    static const Catalogue c = build();
    return c;
}

} // namespace

QString AppTranslations::get(const QString &key, const QString &languageCode)
{
    const auto &texts = catalogue().texts;
    const auto it = texts.constFind(key);
    if (it == texts.constEnd())
        return key;
    return languageCode.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? it->en : it->de;
}

QString AppTranslations::t(const QString &key, bool german, const Args &args)
{
    const QString text = get(key, german ? QStringLiteral("de") : QStringLiteral("en"));
    if (args.isEmpty())
        return text;
    // One pass over the catalogue text: a value's own text is never searched again, so values
    // cannot multiply one another. Where several entries fit, the earlier one wins, as it would
    // if each entry were replaced in turn.
    QList<QString> patterns;
    patterns.reserve(args.size());
    for (const auto &[name, value] : args)
        patterns.append(QLatin1Char('{') + name + QLatin1Char('}'));
    QString filled;
    filled.reserve(text.size());
    qsizetype done = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('{')); at >= 0;
         at = text.indexOf(QLatin1Char('{'), at)) {
        const QStringView rest = QStringView(text).sliced(at);
        qsizetype match = 0;
        while (match < patterns.size() && !rest.startsWith(patterns.at(match)))
            ++match;
        if (match == patterns.size()) {
            ++at;
            continue;
        }
        filled += QStringView(text).sliced(done, at - done);
        filled += valueText(args.at(match).second);
        at += patterns.at(match).size();
        done = at;
    }
    filled += QStringView(text).sliced(done);
    return filled;
}

QString AppTranslations::valueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString AppTranslations::errorKey(const QString &errorText)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return errorText.startsWith(prefix) ? errorText.mid(prefix.size()) : errorText;
}

QString AppTranslations::errorKey(const std::exception &error)
{
    return errorKey(QString::fromUtf8(error.what()));
}

bool AppTranslations::contains(const QString &key)
{
    return catalogue().texts.contains(key);
}

QStringList AppTranslations::keys()
{
    return catalogue().keys;
}

QStringList AppTranslations::missingKeys()
{
    return catalogue().missing;
}

int AppTranslations::buildCount()
{
    return g_buildCount;
}
