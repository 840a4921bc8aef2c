/*
 * Filters text one UTF-16 unit at a time: isControl picks the units to treat and replacement
 * decides what takes their place. The ranges tested lie outside the surrogates, so characters
 * stored as a pair, such as emoji, pass through whole.
 */
#include "records/control_characters.h"

#include <algorithm>

namespace control_characters {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

char16_t replacement(char16_t c, Breaks breaks)
{
    const bool separator = c == 0x2028 || c == 0x2029;
    if (c != u'\n' && c != u'\r' && c != u'\t' && !separator)
        return 0;
    if (breaks == Breaks::Blank)
        return u' ';
    return separator ? u'\n' : c;
}

QString cleaned(const QString &text, Breaks breaks)
{
    // Most text needs no change and is returned without building a new string.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    // With Blank, "a", ESC, "b", tab, "c" becomes "ab c": ESC maps to 0 and is dropped. CR LF
    // becomes two blanks, since each unit is replaced by itself.
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        if (!isControl(c))
            out += QChar(c);
        else if (const char16_t kept = replacement(c, breaks))
            out += QChar(kept);
    }
    return out;
}

} // namespace control_characters
