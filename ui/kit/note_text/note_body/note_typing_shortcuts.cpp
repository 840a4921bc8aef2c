/*
 * Recognises markers and web addresses in the text before the caret and says what they should turn
 * into. The functions edit nothing: they return offsets and an attribute or address for the caller
 * to apply, or nullopt when the text is to stay as typed. A line marker must be the entire text
 * before the caret, while inline markers and addresses are searched backwards from it.
 */
#include "note_text/note_body/note_typing_shortcuts.h"

namespace note_typing_shortcuts {

namespace {

using namespace note_attribute;

// Styled text starts and ends with a visible character and holds no marker of its own kind.
bool isStylable(QStringView text, QChar marker)
{
    return !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace() &&
           !text.contains(marker);
}

// In "a **bc**" the closing marker is at 6 and the opening one is found at 2, so the text starts
// at 4 and is 2 long.
std::optional<InlineShortcut> pairedMarker(QStringView full, QStringView marker,
                                           QLatin1StringView style)
{
    const qsizetype m = marker.size();
    const qsizetype closeAt = full.size() - m;
    // Leaves room for an opening marker and at least one character of text.
    if (closeAt < m + 1 || full.sliced(closeAt) != marker)
        return std::nullopt;
    // A longer run of the marker's character is not this marker.
    if (full[closeAt - 1] == marker.front())
        return std::nullopt;
    // The character right before the closing marker is kept out of the search, so the opening
    // marker found cannot leave the text empty.
    const qsizetype openAt = full.first(closeAt - 1).lastIndexOf(marker);
    if (openAt < 0)
        return std::nullopt;
    // In "***x**" the last pair before the text starts at 1 with another star in front of it, so
    // nothing is styled.
    if (openAt > 0 && full[openAt - 1] == marker.front())
        return std::nullopt;
    const QStringView text = full.sliced(openAt + m, closeAt - openAt - m);
    if (!isStylable(text, marker.front()))
        return std::nullopt;
    return InlineShortcut{openAt, m, text.size(), note_attribute::style(style)};
}

} // namespace

std::optional<LineShortcut> lineShortcutFor(QStringView beforeCaret, QChar typed)
{
    // The third backtick is not in the line yet, so only two characters are there to remove.
    if (typed == u'`' && beforeCaret == u"``")
        return LineShortcut{2, block(kCodeBlock)};
    if (typed != u' ')
        return std::nullopt;
    const qsizetype length = beforeCaret.size();
    // The number of signs is the level: "##" gives length 2 and heading 2.
    if (beforeCaret == u"#" || beforeCaret == u"##" || beforeCaret == u"###")
        return LineShortcut{length, heading(int(length))};
    if (beforeCaret == u"-" || beforeCaret == u"*")
        return LineShortcut{length, block(kBullet)};
    if (beforeCaret == u"1.")
        return LineShortcut{length, block(kNumbered)};
    if (beforeCaret == u"[]")
        return LineShortcut{length, block(kChecklist)};
    if (beforeCaret == u">")
        return LineShortcut{length, block(kQuote)};
    return std::nullopt;
}

std::optional<InlineShortcut> inlineShortcutFor(QStringView beforeCaret, QChar typed)
{
    // The typed character completes the marker but is not in the line yet, so it is added for
    // matching.
    const QString full = beforeCaret.toString() + typed;
    switch (typed.unicode()) {
    case u'*':
        // Bold goes first because its marker contains the italic one. At "**x*" neither matches:
        // bold is incomplete, and the italic opener has a star before it. The next star then
        // completes bold.
        if (auto bold = pairedMarker(full, u"**", kBold))
            return bold;
        return pairedMarker(full, u"*", kItalic);
    case u'`':
        return pairedMarker(full, u"`", kCode);
    case u'~':
        return pairedMarker(full, u"~~", kStrikethrough);
    default:
        return std::nullopt;
    }
}

std::optional<TypedLink> typedLinkBefore(QStringView beforeCaret)
{
    qsizetype start = beforeCaret.size();
    while (start > 0 && !beforeCaret[start - 1].isSpace())
        --start;
    QStringView word = beforeCaret.sliced(start);
    // Trims one character at a time, so a closing bracket followed by a full stop loses both.
    // `start` does not move; only the length shrinks.
    while (!word.isEmpty() && QStringView(u".,;:!?)'\"").contains(word.back()))
        word.chop(1);
    QString address;
    if (word.startsWith(u"https://", Qt::CaseInsensitive) ||
        word.startsWith(u"http://", Qt::CaseInsensitive)) {
        if (word.size() <= word.indexOf(u"//") + 2)
            return std::nullopt;
        address = word.toString();
    } else if (word.startsWith(u"www.", Qt::CaseInsensitive) && word.size() > 4 &&
               word.sliced(4).contains(u'.')) {
        address = QStringLiteral("https://") + word.toString();
    } else {
        return std::nullopt;
    }
    return TypedLink{start, word.size(), address};
}

} // namespace note_typing_shortcuts
