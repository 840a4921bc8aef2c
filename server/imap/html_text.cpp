#include "imap/html_text.h"

#include <QHash>

namespace wexo::server::html_text {

namespace {

bool isBlock(const QString &name)
{
    static const QStringList blocks{
        QStringLiteral("br"),    QStringLiteral("p"),  QStringLiteral("div"),
        QStringLiteral("li"),    QStringLiteral("tr"), QStringLiteral("h1"),
        QStringLiteral("h2"),    QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"), QStringLiteral("blockquote"),
        QStringLiteral("table"), QStringLiteral("ul"), QStringLiteral("ol"),
        QStringLiteral("hr"),    QStringLiteral("pre")};
    return blocks.contains(name);
}

QString entity(const QString &name)
{
    static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                               {QStringLiteral("lt"), QStringLiteral("<")},
                                               {QStringLiteral("gt"), QStringLiteral(">")},
                                               {QStringLiteral("quot"), QStringLiteral("\"")},
                                               {QStringLiteral("apos"), QStringLiteral("'")},
                                               {QStringLiteral("nbsp"), QStringLiteral(" ")},
                                               {QStringLiteral("auml"), QStringLiteral("ä")},
                                               {QStringLiteral("ouml"), QStringLiteral("ö")},
                                               {QStringLiteral("uuml"), QStringLiteral("ü")},
                                               {QStringLiteral("Auml"), QStringLiteral("Ä")},
                                               {QStringLiteral("Ouml"), QStringLiteral("Ö")},
                                               {QStringLiteral("Uuml"), QStringLiteral("Ü")},
                                               {QStringLiteral("szlig"), QStringLiteral("ß")},
                                               {QStringLiteral("euro"), QStringLiteral("€")},
                                               {QStringLiteral("copy"), QStringLiteral("©")},
                                               {QStringLiteral("hellip"), QStringLiteral("…")},
                                               {QStringLiteral("ndash"), QStringLiteral("–")},
                                               {QStringLiteral("mdash"), QStringLiteral("—")}};
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QStringLiteral("\uFFFD");
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    return named.value(name);
}

} // namespace

QString toText(const QString &html)
{
    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    const qsizetype n = html.size();
    QString skipUntil; // the closing tag of a part whose content is no text
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            if (html.mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(u'>', i + 1);
            if (end < 0)
                break;
            QString tag = html.mid(i + 1, end - i - 1).trimmed();
            i = end + 1;
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag.remove(0, 1);
            qsizetype nameEnd = 0;
            while (nameEnd < tag.size() && tag[nameEnd].isLetterOrNumber())
                ++nameEnd;
            const QString name = tag.left(nameEnd).toLower();
            if (!skipUntil.isEmpty()) {
                if (closing && name == skipUntil)
                    skipUntil.clear();
                continue;
            }
            if (!closing && !tag.endsWith(u'/') &&
                (name == QLatin1String("script") || name == QLatin1String("style") ||
                 name == QLatin1String("head") || name == QLatin1String("title"))) {
                skipUntil = name;
                continue;
            }
            if (isBlock(name) && !out.endsWith(QLatin1String("\n\n")))
                out += u'\n';
            continue;
        }
        if (!skipUntil.isEmpty()) {
            ++i;
            continue;
        }
        if (c == u'&') {
            // Only the few characters an entity may span are searched: a search to the end from
            // every "&" is quadratic in a run of them.
            const qsizetype near = QStringView(html).mid(i + 1, 10).indexOf(u';');
            const qsizetype end = near < 0 ? -1 : i + 1 + near;
            if (end > i + 1 && end - i <= 10) {
                const QString decoded = entity(html.mid(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    out += decoded;
                    i = end + 1;
                    continue;
                }
            }
        }
        if (c.isSpace() && c != u'\n') {
            if (!out.isEmpty() && !out.endsWith(u' ') && !out.endsWith(u'\n'))
                out += u' ';
        } else if (c == u'\n') {
            if (!out.isEmpty() && !out.endsWith(u' ') && !out.endsWith(u'\n'))
                out += u' ';
        } else {
            out += c;
        }
        ++i;
    }
    // Blanks around line breaks, and more than one empty line, carry nothing.
    QStringList lines = out.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed();
    QString text;
    int empty = 0;
    for (const QString &line : std::as_const(lines)) {
        empty = line.isEmpty() ? empty + 1 : 0;
        if (empty > 1)
            continue;
        if (!text.isEmpty() || !line.isEmpty())
            text += line + u'\n';
    }
    return text.trimmed();
}

} // namespace wexo::server::html_text
