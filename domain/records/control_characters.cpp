#include "records/control_characters.h"

#include <algorithm>

namespace control_characters {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString cleaned(const QString &text, Breaks breaks)
{
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        if (!isControl(c)) {
            out += QChar(c);
            continue;
        }
        if (c == u'\n' || c == u'\r' || c == u'\t')
            out += breaks == Breaks::Blank ? QChar(u' ') : QChar(c);
    }
    return out;
}

} // namespace control_characters
