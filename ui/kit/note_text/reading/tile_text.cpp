#include "note_text/reading/tile_text.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

QStringList wrapTileText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0 || width <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Every line of the text (a list item, a header line) starts a line of its own.
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype p = 0; p < paragraphs.size() && lines.size() < maxLines; ++p) {
        const QString &paragraph = paragraphs.at(p);
        if (paragraph.trimmed().isEmpty())
            continue;
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        while (lines.size() < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            const int start = line.textStart();
            if (lines.size() == maxLines - 1) {
                // The last allowed line takes the rest of its own line, cut when it does not
                // fit; an ellipsis also tells that more lines follow.
                QString rest = paragraph.mid(start).trimmed();
                const bool more =
                    std::any_of(paragraphs.begin() + p + 1, paragraphs.end(),
                                [](const QString &next) { return !next.trimmed().isEmpty(); });
                if (more)
                    rest += QStringLiteral(" \u2026");
                lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
                break;
            }
            lines.append(paragraph.mid(start, line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}
