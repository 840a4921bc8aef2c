#pragma once

#include <QRegularExpression>
#include <QString>

// The Markdown toolkit's patterns are written in ECMAScript syntax and must match as they would
// there: "\s" takes the Unicode blanks (no-break space, ideographic space, BOM), "\d" and "\w" are
// ASCII, "." stops at CR, LF, U+2028 and U+2029, and with `multiline` "^" and "$" stand at the
// edges of every line. PCRE differs on each point, so a pattern is rewritten before it is
// compiled. "\h" is added: a blank that is not a line end. Supported: the syntax these patterns use
// (no "\S" inside a class).
namespace ecma_pattern {

enum class Lines { Whole, Multiline };

QRegularExpression compile(const QString &pattern, Lines lines = Lines::Whole);

// PCRE refuses to match text with a lone surrogate, where ECMAScript sees code units; matching a
// copy whose lone surrogates are U+FFFD keeps every position and every other character.
QString matchable(const QString &text);

} // namespace ecma_pattern
