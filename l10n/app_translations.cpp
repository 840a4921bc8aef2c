#include "app_translations.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace {

// Where a text lies in the catalogue's one text.
struct Span
{
    qsizetype at = 0;
    qsizetype size = 0;
};

struct Texts
{
    Span de;
    Span en;
};

// Every key and text lies in one text, written once and never changed: each text handed out
// refers into it instead of holding a copy, and 1,341 keys with two texts each cost one
// allocation rather than four thousand.
struct Catalogue
{
    QString all;
    QHash<QStringView, Texts> texts;
    QStringList keys;
    QStringList missing;

    QString text(Span span) const
    {
        return QString::fromRawData(all.constData() + span.at, span.size);
    }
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
    struct Read
    {
        Span key;
        std::optional<Texts> texts;
    };
    QList<Read> read;
    read.reserve(rows.size());
    const auto append = [&c](const QString &text) {
        const Span span{c.all.size(), text.size()};
        c.all += text;
        return span;
    };
    for (const auto &row : rows) {
        const QJsonArray entry = row.toArray();
        Read one{append(entry.at(0).toString()), std::nullopt};
        if (entry.at(1).isString() && entry.at(2).isString())
            one.texts = Texts{append(entry.at(1).toString()), append(entry.at(2).toString())};
        read.append(one);
    }
    c.all.squeeze();
    // Views into the text only now that it no longer moves.
    c.texts.reserve(read.size());
    c.keys.reserve(read.size());
    for (const Read &one : read) {
        const QString key = c.text(one.key);
        c.keys.append(key);
        if (one.texts)
            c.texts.insert(QStringView(key), *one.texts);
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
    const Catalogue &c = catalogue();
    const auto it = c.texts.constFind(QStringView(key));
    if (it == c.texts.constEnd())
        return key;
    return c.text(languageCode.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0 ? it->en
                                                                                      : it->de);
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
    return catalogue().texts.contains(QStringView(key));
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
