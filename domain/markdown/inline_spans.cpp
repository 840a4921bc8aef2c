/*
 * Finds marked runs in a text without regular expressions. Each finder walks from left to right,
 * looks for the nearest closing place after an opener, and on success goes on behind the whole
 * span, so spans come in order and never overlap; on failure it tries the next opening place. A
 * Span holds the outer range, the inner range and, for links, the target range. links and
 * delimited use NextStop to avoid repeated searches; singleStars and backticks need only stopAt.
 */
#include "markdown/inline_spans.h"

#include <utility>

namespace inline_spans {

namespace {

// The first position at or after a query where `stops` holds (the size if none), for queries
// that never go back, so each character is looked at once over all of them. A table of every
// position would take eight bytes a character, fresh pages the system maps on every read.
template<typename Stops> class NextStop
{
public:
    NextStop(qsizetype size, Stops stops)
        : m_size(size)
        , m_stops(std::move(stops))
    {}

    qsizetype from(qsizetype position)
    {
        Q_ASSERT(position >= m_asked);
        m_asked = position;
        // No stop lies between the last query and m_found, so the answer still holds. A caller
        // that went back could get a stop that is too late; the assertion checks this only in
        // builds with assertions on.
        if (position <= m_found)
            return m_found;
        m_found = position;
        while (m_found < m_size && !m_stops(m_found))
            ++m_found;
        return m_found;
    }

private:
    qsizetype m_size;
    Stops m_stops;
    qsizetype m_asked = 0;
    qsizetype m_found = -1;
};

template<typename Stops> NextStop<Stops> nextStop(QStringView line, Stops stops)
{
    return NextStop<Stops>(line.size(), std::move(stops));
}

// The first `marker` or line feed from `from` on (the size if none): the only place a run of
// text without that marker can close.
qsizetype stopAt(QStringView line, qsizetype from, QChar marker)
{
    // Only "\n" counts here, not the other ends in isLineEnd: a CR remains part of the run.
    while (from < line.size() && line[from] != marker && line[from] != u'\n')
        ++from;
    return from;
}

} // namespace

// The set equals kBlanks in ecma_pattern.cpp, line ends included; the two have to change together,
// or scanners and patterns disagree.
bool isBlank(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case 0x0B:
    case u'\f':
    case u'\r':
    case u' ':
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

QList<Span> links(QStringView line, LinkKind kind, bool acrossLines)
{
    QList<Span> found;
    const qsizetype n = line.size();
    if (!line.contains(u'['))
        return found;
    const auto stopsAt = [&](char16_t close) {
        // The stop outlives this call: it keeps `close` as a copy.
        return nextStop(line, [line, acrossLines, close](qsizetype p) {
            const char16_t c = line[p].unicode();
            return c == close || (!acrossLines && c == u'\n');
        });
    };
    auto bracket = stopsAt(u']');
    auto paren = stopsAt(u')');
    const bool image = kind == LinkKind::Image;
    qsizetype at = 0;
    while (at < n) {
        const qsizetype open = image ? at + 1 : at;
        // LinkKind::Link passes over a "[" behind "!", which belongs to an image; Any takes it and
        // leaves the "!" outside the span.
        const bool opens =
            image ? line[at] == u'!' && open < n && line[open] == u'['
                  : line[at] == u'[' && (kind == LinkKind::Any || at == 0 || line[at - 1] != u'!');
        if (opens) {
            // The first "]" and the first ")" close, without nesting: "[a](b(c)d)" has the target
            // "b(c", and "d)" stays as text.
            const qsizetype close = bracket.from(open + 1);
            if (close + 1 < n && line[close] == u']' && line[close + 1] == u'(') {
                const qsizetype end = paren.from(close + 2);
                if (end < n && line[end] == u')') {
                    found.append(Span{at, end + 1, open + 1, close, close + 2, end});
                    at = end + 1;
                    continue;
                }
            }
        }
        ++at;
    }
    return found;
}

QList<Span> delimited(QStringView line, QStringView open, QStringView close, bool tight)
{
    QList<Span> found;
    const qsizetype n = line.size();
    if (open.isEmpty() || close.isEmpty() || !line.contains(open))
        return found;
    // Captures by reference are enough, as closer does not outlive this call. A tight closer needs
    // a non-blank before it; p > 0 guards that look back.
    auto closer = nextStop(line, [&](qsizetype p) {
        return p > 0 && line.sliced(p).startsWith(close) &&
               !(tight && isBlank(line[p - 1].unicode()));
    });
    auto lineEnd = nextStop(line, [&](qsizetype p) { return isLineEnd(line[p].unicode()); });
    qsizetype at = 0;
    while (at + open.size() <= n) {
        const qsizetype inner = at + open.size();
        if (line.sliced(at).startsWith(open) && inner < n && !isLineEnd(line[inner].unicode()) &&
            !(tight && isBlank(line[inner].unicode()))) {
            // Starting at inner + 1 demands one character of content. For "**a**" inner is 2 and
            // closing 3, giving start 0 and end 5.
            const qsizetype closing = closer.from(inner + 1);
            // closer runs past line ends, so a pair split over two lines is refused here.
            if (closing < n && closing <= lineEnd.from(inner)) {
                found.append(Span{at, closing + close.size(), inner, closing, 0, 0});
                at = closing + close.size();
                continue;
            }
        }
        ++at;
    }
    return found;
}

QList<Span> singleStars(QStringView line)
{
    QList<Span> found;
    const qsizetype n = line.size();
    qsizetype at = line.indexOf(u'*');
    while (at >= 0 && at + 1 < n) {
        const char16_t next = line[at + 1].unicode();
        // A star with another star beside it cannot open or close: "*a**b*" gives nothing.
        if ((at == 0 || line[at - 1] != u'*') && next != u'*' && !isBlank(next)) {
            const qsizetype close = stopAt(line, at + 1, u'*');
            if (close < n && line[close] == u'*' && !isBlank(line[close - 1].unicode()) &&
                (close + 1 >= n || line[close + 1] != u'*')) {
                found.append(Span{at, close + 1, at + 1, close, 0, 0});
                at = line.indexOf(u'*', close + 1);
                continue;
            }
        }
        at = line.indexOf(u'*', at + 1);
    }
    return found;
}

QList<Span> backticks(QStringView line)
{
    QList<Span> found;
    const qsizetype n = line.size();
    qsizetype at = line.indexOf(u'`');
    while (at >= 0 && at + 1 < n) {
        const qsizetype close = stopAt(line, at + 1, u'`');
        // Blanks at the edges are allowed, an empty pair is not: in "``a``" the second and third
        // backticks pair up and the outer two stay.
        if (close < n && line[close] == u'`' && close > at + 1) {
            found.append(Span{at, close + 1, at + 1, close, 0, 0});
            at = line.indexOf(u'`', close + 1);
        } else {
            at = line.indexOf(u'`', at + 1);
        }
    }
    return found;
}

} // namespace inline_spans
