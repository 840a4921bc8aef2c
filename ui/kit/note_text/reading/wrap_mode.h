#pragma once

#include <QStringView>
#include <QTextOption>

namespace wrap_mode {

// Breaking at word boundaries makes Qt look ahead to the next one for every line, so a run of
// many thousand characters without a blank lays out in time that grows with its square; such a
// text breaks anywhere instead. Linear in the text.
inline QTextOption::WrapMode wrapModeFor(QStringView text)
{
    constexpr qsizetype longestWord = 1000;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestWord)
            return QTextOption::WrapAnywhere;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

} // namespace wrap_mode
