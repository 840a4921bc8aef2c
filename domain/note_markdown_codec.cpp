/*
 * Collects the bucket paths of pictures standing on lines of their own, matching one line at a
 * time without copying the body.
 */
#include "note_markdown_codec.h"

#include <QRegularExpression>

namespace note_markdown_codec {

QStringList noteImagePathsIn(const QString &body)
{
    static const QRegularExpression imageLine(
        QRegularExpression::anchoredPattern(
            QStringLiteral("[ \\t]*!\\[([^\\]\\n]*)\\]\\(([^)\\s]+)\\)[ \\t]*")),
        QRegularExpression::UseUnicodePropertiesOption);
    // Pictures with any other source, such as a web address, are passed over.
    static const QString scheme = QStringLiteral("wexo-file://");

    QStringList paths;
    // Matching line by line keeps "\r\n" bodies (pasted or written elsewhere) from hiding images.
    for (QStringView line : QStringView(body).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto match = imageLine.match(line);
        if (!match.hasMatch())
            continue;
        const QStringView source = match.capturedView(2);
        if (!source.startsWith(scheme))
            continue;
        const QString path = source.mid(scheme.size()).trimmed().toString();
        // A bare scheme with nothing behind it names no file.
        if (!path.isEmpty())
            paths.append(path);
    }
    return paths;
}

} // namespace note_markdown_codec
