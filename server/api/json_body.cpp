#include "api/json_body.h"

namespace wexo::server {

namespace json_body {

namespace {

// The value of the four hex digits of a \u escape at text[at], or -1.
int escapeAt(const QByteArray &text, qsizetype at)
{
    if (at + 6 > text.size() || text.at(at) != '\\' || text.at(at + 1) != 'u')
        return -1;
    bool ok = false;
    const int value = text.mid(at + 2, 4).toInt(&ok, 16);
    return ok ? value : -1;
}

bool isHigh(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLow(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the first surrogate escape without its partner starts, or -1. Escapes only occur inside
// strings, and a backslash there always starts one, so no string tracking is needed.
qsizetype loneSurrogate(const QByteArray &text)
{
    for (qsizetype i = text.indexOf('\\'); i >= 0 && i < text.size(); i = text.indexOf('\\', i)) {
        const int unit = escapeAt(text, i);
        if (isHigh(unit)) {
            if (!isLow(escapeAt(text, i + 6)))
                return i;
            i += 12;
        } else if (isLow(unit)) {
            return i;
        } else {
            i += 2; // skips the escaped character, a backslash included
        }
    }
    return -1;
}

} // namespace

QJsonDocument parse(const QByteArray &body, QString *error)
{
    if (const qsizetype at = loneSurrogate(body); at >= 0) {
        *error = QStringLiteral("unpaired Unicode surrogate escape %1 at offset %2")
                     .arg(QString::fromLatin1(body.mid(at, 6)))
                     .arg(at);
        return {};
    }
    QJsonParseError parseError{};
    QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return {};
    }
    return doc;
}

} // namespace json_body

} // namespace wexo::server
