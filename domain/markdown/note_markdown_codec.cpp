#include "markdown/note_markdown_codec.h"

#include "markdown/ecma_pattern.h"
#include "markdown/markdown_lines.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace note_markdown_codec {

namespace {

// The note format was defined on ECMAScript regular expressions: a line ends at "\n", "\r",
// U+2028 or U+2029 (so "\r\n" bodies work too), and white space is ECMAScript's set, which
// differs from Unicode's (U+FEFF in, U+0085 out).
bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

using markdown_lines::isWhiteSpace;
using markdown_lines::LineKind;

const QString &storedScheme()
{
    static const QString scheme = QStringLiteral("wexo-file://");
    return scheme;
}

// A picture inside a line of text is written as an image is ("![alt](source)"); it is read as a
// picture only when it names a stored file. Text that an earlier version wrote, an "!" before a
// link, so keeps reading as that text: its links never point into the file bucket.
bool isInlinePictureSource(QStringView source)
{
    if (!source.startsWith(storedScheme()))
        return false;
    return std::none_of(source.begin(), source.end(),
                        [](QChar c) { return c == u')' || isWhiteSpace(c.unicode()); });
}

struct PictureAt
{
    qsizetype start = 0; // the picture's text in the body, or its whole line
    qsizetype end = 0;
    QStringView alt;
    QStringView source;
};

// Calls `found(picture)` for the pictures of the line `line` (from `lineStart` in the body) that
// stand inside other text. Linear: every "![" before a "]" that fails fails with that "]".
template<typename Found>
void forEachInlinePicture(QStringView line, qsizetype lineStart, Found found)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = line.indexOf(u"![", from);
        if (open < 0)
            return;
        const qsizetype altEnd = line.indexOf(u']', open + 2);
        if (altEnd < 0)
            return;
        if (altEnd + 1 >= line.size() || line[altEnd + 1] != u'(') {
            from = altEnd + 1;
            continue;
        }
        const qsizetype sourceEnd = line.indexOf(u')', altEnd + 2);
        if (sourceEnd < 0)
            return;
        const QStringView source = line.sliced(altEnd + 2, sourceEnd - altEnd - 2);
        if (!isInlinePictureSource(source)) {
            from = altEnd + 1;
            continue;
        }
        found(PictureAt{lineStart + open, lineStart + sourceEnd + 1,
                        line.sliced(open + 2, altEnd - open - 2), source});
        from = sourceEnd + 1;
    }
}

// Calls `found(picture)` for every picture of `body` in order: a line that is one image and
// nothing else (any source), and a stored picture inside other text. Lines end as in isLineEnd;
// a fence line (up to its "\n") shows nothing after its backticks, so holds no inline picture.
template<typename Found> void forEachPicture(const QString &body, Found found)
{
    qsizetype lineStart = 0;
    qsizetype fenceEnd = -1; // the end of the fence line the scan is in, if it is in one
    while (lineStart <= body.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < body.size() && !isLineEnd(body[lineEnd].unicode()))
            ++lineEnd;
        if (lineStart == 0 || body[lineStart - 1] == u'\n') {
            qsizetype end = body.indexOf(u'\n', lineStart);
            if (end < 0)
                end = body.size();
            const QStringView dialectLine = QStringView(body).sliced(lineStart, end - lineStart);
            fenceEnd = markdown_lines::readLine(dialectLine).kind == LineKind::Fence ? end : -1;
        }
        const QStringView line = QStringView(body).sliced(lineStart, lineEnd - lineStart);
        if (const auto image = markdown_lines::pictureLine(line))
            found(PictureAt{lineStart, lineEnd, image->alt, image->source});
        else if (lineStart > fenceEnd)
            forEachInlinePicture(line, lineStart, found);
        lineStart = lineEnd + 1;
    }
}

} // namespace

QStringList noteImagePathsIn(const QString &body)
{
    QStringList paths;
    forEachPicture(body, [&](const PictureAt &picture) {
        if (picture.source.startsWith(storedScheme())) {
            const QString path = picture.source.sliced(storedScheme().size()).trimmed().toString();
            if (!path.isEmpty())
                paths.append(path);
        }
    });
    return paths;
}

namespace {

using namespace note_attribute;

Q_LOGGING_CATEGORY(lcNoteCodec, "wexo.note_codec")

// While the dialect runs, each image stands as a token: a marker, its index and a second marker.
// The markers are private-use code points that the text at hand does not hold, so note text
// never passes for a token and a literal token-like text stays text.
struct TokenMarkers
{
    QChar open;
    QChar close;
};

TokenMarkers markersAbsentFrom(QStringView text)
{
    constexpr char16_t first = 0xE000;
    constexpr char16_t last = 0xF8FF;
    std::vector<bool> present(last - first + 1);
    for (const QChar c : text) {
        if (c.unicode() >= first && c.unicode() <= last)
            present[c.unicode() - first] = true;
    }
    QList<QChar> free;
    for (char16_t c = first; c <= last && free.size() < 2; ++c) {
        if (!present[c - first])
            free.append(QChar(c));
    }
    // A text holding all 6,400 of them is not a note; it only risks what any fixed token would.
    if (free.size() < 2)
        return {QChar(first), QChar(first + 1)};
    return {free[0], free[1]};
}

QString tokenText(const TokenMarkers &markers, qsizetype index)
{
    return markers.open + QString::number(index) + markers.close;
}

// Calls `piece(text)` for the text between tokens and `token(index)` for each token in `text`;
// an index too large for a qsizetype counts as -1.
template<typename Piece, typename Token>
void splitAtTokens(QStringView text, const TokenMarkers &markers, Piece piece, Token token)
{
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(markers.open, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(markers.close, open + 1);
        if (close < 0) {
            piece(text.sliced(from));
            return;
        }
        piece(text.sliced(from, open - from));
        bool ok = false;
        const qsizetype index = text.sliced(open + 1, close - open - 1).toLongLong(&ok);
        token(ok ? index : -1);
        from = close + 1;
    }
}

bool isTrimmable(QChar c)
{
    return isWhiteSpace(c.unicode());
}

bool isBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isTrimmable);
}

// --- reading ------------------------------------------------------------------------------

// Style runs are scanned by hand over the rest of one line (no line end inside): a pattern costs
// more to set up than the scan, and a long line of markers holds tens of thousands of runs.
// Where a run's text ends (or -1): the first place, after at least one character from `from`,
// where `closes(end)` holds; the star forms also want a last character that is no blank.
template<typename Closes>
qsizetype shortestText(QStringView rest, qsizetype from, bool notBlankLast, Closes closes)
{
    for (qsizetype end = from + 1; end < rest.size(); ++end) {
        if ((!notBlankLast || rest[end - 1] != u' ') && closes(end))
            return end;
    }
    return -1;
}

bool isStar(QChar c)
{
    return c == u'*' || c == u'_';
}

// A doubled star ("**" or "__") at `at`.
bool isDoubleAt(QStringView rest, qsizetype at)
{
    return at + 1 < rest.size() && isStar(rest[at]) && rest[at + 1] == rest[at];
}

bool holdsAt(QStringView rest, qsizetype at, QStringView marker)
{
    return rest.sliced(at).startsWith(marker);
}

NoteAttributes with(NoteAttributes attributes, const NoteAttribute &added)
{
    for (NoteAttribute &attribute : attributes) {
        if (attribute.key == added.key) {
            attribute.value = added.value;
            return attributes;
        }
    }
    attributes.append(added);
    return attributes;
}

void appendRun(QList<NoteRun> &runs, QStringView text, const NoteAttributes &attributes)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && !runs.last().embed && runs.last().attributes == attributes)
        runs.last().text += text;
    else
        runs.append(NoteRun{text.toString(), attributes, {}});
}

struct Construct
{
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
    qsizetype end = 0;
    NoteAttributes added;
    bool code = false;
};

// "[label](target)" at `at`: the shortest label of one or more characters within the line, the
// target one or more characters up to the first ")". Scanned: trying each "](" as a pattern does
// costs a search for ")" each, quadratic on "[](](](…".
std::optional<Construct> linkAt(QStringView text, qsizetype at, QChar picture)
{
    const qsizetype n = text.size();
    for (qsizetype q = at + 1; q < n; ++q) {
        if (q > at + 1 && text[q] == u']' && q + 1 < n && text[q + 1] == u'(') {
            const qsizetype close = text.indexOf(u')', q + 2);
            if (close < 0)
                return std::nullopt;
            // An address never holds a picture: the "](" before it makes no link.
            if (close > q + 2 && !text.sliced(q + 2, close - q - 2).contains(picture))
                return Construct{at + 1,
                                 q,
                                 close + 1,
                                 {link(text.sliced(q + 2, close - q - 2).toString())},
                                 false};
        }
        if (isLineEnd(text[q].unicode()))
            return std::nullopt;
    }
    return std::nullopt;
}

// The style run at `at`, tried in this order: an italic star with a doubled star inside it (its
// closes in the reverse order), a doubled star with an italic one inside, a doubled star or a
// single one ("**" tried before "*"), "~~", "`".
std::optional<Construct> constructAt(QStringView matchable, qsizetype at, qsizetype lineEnd,
                                     bool underCode, QChar picture)
{
    const QChar c = matchable[at];
    const QStringView rest = matchable.sliced(at, lineEnd - at);
    if (c == u'[')
        return linkAt(matchable, at, picture);
    if (underCode)
        return std::nullopt;
    const auto run = [at](qsizetype textStart, qsizetype textEnd, qsizetype closing,
                          NoteAttributes added, bool code = false) {
        return Construct{at + textStart, at + textEnd, at + textEnd + closing, std::move(added),
                         code};
    };
    if (isStar(c)) {
        if (isDoubleAt(rest, 1)) {
            const char16_t close[] = {rest[1].unicode(), rest[2].unicode(), c.unicode()};
            if (const qsizetype end = shortestText(
                    rest, 3, true,
                    [&](qsizetype e) { return holdsAt(rest, e, QStringView(close, 3)); });
                end >= 0)
                return run(3, end, 3, {style(kItalic), style(kBold)});
        }
        if (isDoubleAt(rest, 0) && rest.size() > 2 && isStar(rest[2])) {
            const char16_t close[] = {rest[2].unicode(), c.unicode(), c.unicode()};
            if (const qsizetype end = shortestText(
                    rest, 3, true,
                    [&](qsizetype e) { return holdsAt(rest, e, QStringView(close, 3)); });
                end >= 0)
                return run(3, end, 3, {style(kBold), style(kItalic)});
        }
        if (isDoubleAt(rest, 0)) {
            const QStringView close = rest.first(2);
            if (const qsizetype end = shortestText(
                    rest, 2, true, [&](qsizetype e) { return holdsAt(rest, e, close); });
                end >= 0)
                return run(2, end, 2, {style(kBold)});
        }
        if (const qsizetype end =
                shortestText(rest, 1, true, [&](qsizetype e) { return rest[e] == c; });
            end >= 0)
            return run(1, end, 1, {style(kItalic)});
    } else if (c == u'~' && holdsAt(rest, 0, u"~~")) {
        if (const qsizetype end =
                shortestText(rest, 2, false, [&](qsizetype e) { return holdsAt(rest, e, u"~~"); });
            end >= 0)
            return run(2, end, 2, {style(kStrikethrough)});
    } else if (c == u'`') {
        if (const qsizetype end =
                shortestText(rest, 1, false, [&](qsizetype e) { return rest[e] == u'`'; });
            end >= 0)
            return run(1, end, 1, {style(kCode)}, true);
    }
    return std::nullopt;
}

int constructKind(QChar c)
{
    switch (c.unicode()) {
    case u'[':
        return 0;
    case u'*':
        return 1;
    case u'_':
        return 2;
    case u'~':
        return 3;
    case u'`':
        return 4;
    default:
        return -1;
    }
}

// The runs of `text` under `outer` styles: the construct that begins first is taken, and its
// inner text is read again under its styles. `matchable` is `text` with lone surrogates
// replaced, position for position; inner texts are views of both, so no construct copies.
void readInline(QStringView text, QStringView matchable, const NoteAttributes &outer,
                bool underCode, QChar picture, QList<NoteRun> &runs)
{
    // A construct's text does not cross a line end, and every close that would serve a later
    // opener of the same kind would have served this one: once an opener finds no close, none
    // does until the next line end. Unclosed markers so cost one search each, not one each.
    std::array<qsizetype, 5> noCloseBefore{};
    NoteAttributes lastAdded;
    NoteAttributes inner;
    qsizetype plainFrom = 0;
    qsizetype at = 0;
    qsizetype lineEnd = 0; // the end of the line `at` stands in, once found
    while (at < text.size()) {
        const int kind = constructKind(text[at]);
        if (kind < 0 || at < noCloseBefore[size_t(kind)]) {
            ++at;
            continue;
        }
        if (lineEnd <= at) {
            lineEnd = at;
            while (lineEnd < text.size() && !isLineEnd(text[lineEnd].unicode()))
                ++lineEnd;
        }
        const std::optional<Construct> construct =
            constructAt(matchable, at, lineEnd, underCode, picture);
        if (!construct) {
            const bool opened = text[at] != u'~' || (at + 1 < text.size() && text[at + 1] == u'~');
            if (opened && (kind == 0 || !underCode))
                noCloseBefore[size_t(kind)] = lineEnd;
            ++at;
            continue;
        }
        appendRun(runs, text.sliced(plainFrom, at - plainFrom), outer);
        // Runs of one style share their attributes: a line of thousands of bold words so holds
        // one list of them, not thousands.
        if (construct->added != lastAdded) {
            lastAdded = construct->added;
            inner = outer;
            for (const NoteAttribute &added : construct->added)
                inner = with(inner, added);
        }
        const qsizetype innerLength = construct->textEnd - construct->textStart;
        readInline(text.sliced(construct->textStart, innerLength),
                   matchable.sliced(construct->textStart, innerLength), inner,
                   underCode || construct->code, picture, runs);
        at = construct->end;
        plainFrom = at;
    }
    appendRun(runs, text.sliced(plainFrom), outer);
}

bool isLineEnds(const NoteRun &run)
{
    return !run.embed && !run.text.isEmpty() &&
           std::all_of(run.text.begin(), run.text.end(),
                       [](QChar c) { return isLineEnd(c.unicode()); });
}

// The writer closes every marker at a line end inside a line; a line end between two runs of one
// style belongs to that style again, as it did when written.
void joinAcrossLineEnds(QList<NoteRun> &runs)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (kept >= 1 && i + 1 < runs.size() && isLineEnds(runs[i]) &&
            !runs[kept - 1].attributes.isEmpty() &&
            runs[kept - 1].attributes == runs[i + 1].attributes) {
            runs[kept - 1].text += runs[i].text + runs[i + 1].text;
            ++i;
            continue;
        }
        if (kept != i)
            runs[kept] = std::move(runs[i]);
        ++kept;
    }
    runs.resize(kept);
}

NoteLine textLine(const QString &text, const NoteAttributes &attributes, QChar picture)
{
    NoteLine line;
    line.attributes = attributes;
    const QString matchable = ecma_pattern::matchable(text);
    readInline(text, matchable, {}, false, picture, line.runs);
    joinAcrossLineEnds(line.runs);
    return line;
}

NoteLine headingOrParagraph(const QString &text, NoteAttributes attributes, QChar picture)
{
    const markdown_lines::LineForm form = markdown_lines::readLine(text);
    if (form.kind != LineKind::Heading)
        return textLine(text, attributes, picture);
    attributes.append(heading(form.headingLevel));
    return textLine(text.sliced(form.contentStart), attributes, picture);
}

NoteAttributes itemAttributes(QLatin1StringView kind, qsizetype blanks)
{
    NoteAttributes attributes{block(kind)};
    if (const qsizetype level = blanks / 2; level > 0)
        attributes.append(indent(int(std::min<qsizetype>(level, INT_MAX))));
    return attributes;
}

// `picture` opens the token of a picture.
QList<NoteLine> readDialect(const QString &text, QChar picture)
{
    QList<NoteLine> lines;
    bool code = false;
    const auto emptyLine = [&] {
        if (lines.isEmpty())
            lines.append(NoteLine{});
    };
    for (const QString &line : text.split(u'\n')) {
        // Inside code an empty line is code, even before any other line: a code block that
        // begins with an empty line keeps it.
        if (line.isEmpty()) {
            if (code)
                lines.append(NoteLine{{}, {block(kCodeBlock)}});
            else
                emptyLine();
            continue;
        }
        const markdown_lines::LineForm form = markdown_lines::readLine(line);
        if (form.kind == LineKind::Fence) {
            code = !code;
            continue;
        }
        if (code) {
            NoteLine codeLine{{NoteRun{line, {}, {}}}, {block(kCodeBlock)}};
            lines.append(codeLine);
            continue;
        }
        const QString content = line.sliced(form.contentStart);
        switch (form.kind) {
        case LineKind::Quote:
            if (content.isEmpty())
                emptyLine();
            else
                lines.append(headingOrParagraph(content, {block(kQuote)}, picture));
            continue;
        case LineKind::Checklist: {
            NoteAttributes attributes = itemAttributes(kChecklist, form.indent);
            if (form.ticked)
                attributes.insert(1, ticked());
            lines.append(textLine(content, attributes, picture));
            continue;
        }
        case LineKind::Ordered:
            lines.append(textLine(content, itemAttributes(kNumbered, form.indent), picture));
            continue;
        case LineKind::Bullet:
            lines.append(textLine(content, itemAttributes(kBullet, form.indent), picture));
            continue;
        default:
            break;
        }
        lines.append(headingOrParagraph(line, {}, picture));
    }
    return lines;
}

// Whether the dialect found nothing but fences: blank code lines and empty lines.
bool onlyFencesIn(const QList<NoteLine> &lines)
{
    const NoteAttributes code{block(kCodeBlock)};
    // Run by run: a line of many thousand runs is not joined into one text to find a letter.
    const auto blank = [](const NoteRun &run) { return !run.embed && isBlankText(run.text); };
    return std::all_of(lines.begin(), lines.end(), [&](const NoteLine &line) {
        return (line.attributes.isEmpty() || line.attributes == code) &&
               std::all_of(line.runs.begin(), line.runs.end(), blank);
    });
}

// What is shown when the dialect gives nothing but blanks of a text that has more (fence lines
// alone): its lines as plain text, so nothing the text holds is lost.
NoteDocument plainDocument(const QString &text)
{
    QList<NoteLine> lines;
    for (const QString &line : text.split(u'\n')) {
        if (!line.isEmpty())
            lines.append(NoteLine{{NoteRun{line, {}, {}}}, {}});
    }
    return NoteDocument(lines);
}

// --- writing ------------------------------------------------------------------------------

// The nesting order of inline styles, outermost first: inline code innermost, since styles are
// not read inside it, and a style that belongs outside an open one closes and reopens it.
enum class Style { Link, Bold, Italic, Strikethrough, Code };
constexpr std::array kStyleOrder{Style::Link, Style::Bold, Style::Italic, Style::Strikethrough,
                                 Style::Code};

struct RunStyles
{
    QList<Style> styles; // in nesting order
    QString address;
};

void dropped(const QString &attribute)
{
    qCDebug(lcNoteCodec).noquote() << "Cannot handle " + attribute + "; left out of the note.";
}

RunStyles runStylesOf(const NoteAttributes &attributes)
{
    std::array<bool, kStyleOrder.size()> has{};
    RunStyles result;
    for (const NoteAttribute &attribute : attributes) {
        if (attribute.key == kLink) {
            result.address = attribute.value.toString();
            if (result.address.isEmpty())
                dropped(QStringLiteral("a link without an address"));
            else
                has[size_t(Style::Link)] = true;
        } else if (attribute.key == kBold) {
            has[size_t(Style::Bold)] = attribute.value.toBool();
        } else if (attribute.key == kItalic) {
            has[size_t(Style::Italic)] = attribute.value.toBool();
        } else if (attribute.key == kStrikethrough) {
            has[size_t(Style::Strikethrough)] = attribute.value.toBool();
        } else if (attribute.key == kCode) {
            has[size_t(Style::Code)] = attribute.value.toBool();
        } else {
            dropped(attribute.key);
        }
    }
    for (const Style style : kStyleOrder) {
        if (has[size_t(style)])
            result.styles.append(style);
    }
    return result;
}

QString openerOf(Style style)
{
    switch (style) {
    case Style::Link:
        return QStringLiteral("[");
    case Style::Bold:
        return QStringLiteral("**");
    case Style::Italic:
        return QStringLiteral("_");
    case Style::Strikethrough:
        return QStringLiteral("~~");
    case Style::Code:
        return QStringLiteral("`");
    }
    return {};
}

class RunWriter
{
public:
    explicit RunWriter(QString &out)
        : _out(out)
    {}

    // A line end inside a run (a carriage return, a line or paragraph separator) ends every
    // construct when read, so the markers close before it and open again after it.
    void write(const NoteRun &run)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            if (!isLineEnd(run.text[i].unicode()))
                continue;
            writePiece(QStringView(run.text).sliced(from, i - from), run.attributes);
            closeTo(0);
            _out += run.text[i];
            from = i + 1;
        }
        writePiece(QStringView(run.text).sliced(from), run.attributes);
    }

    void finish() { closeTo(0); }

private:
    void writePiece(QStringView text, const NoteAttributes &attributes)
    {
        if (text.isEmpty())
            return;
        const RunStyles wanted = runStylesOf(attributes);
        qsizetype kept = 0;
        while (kept < _open.size() && kept < wanted.styles.size() &&
               _open[kept].style == wanted.styles[kept])
            ++kept;
        closeTo(kept);
        qsizetype lead = 0;
        while (lead < text.size() && isTrimmable(text[lead]))
            ++lead;
        // Markers around nothing but blanks would read back as text.
        if (wanted.styles.size() > kept && lead < text.size()) {
            _out += text.first(lead);
            for (qsizetype i = kept; i < wanted.styles.size(); ++i) {
                _out += markerOf(wanted.styles[i], text);
                _open.append({wanted.styles[i], markerOf(wanted.styles[i], text)});
            }
            _out += text.sliced(lead);
        } else {
            _out += text;
        }
        if (!_open.isEmpty() && _open.first().style == Style::Link)
            _address = wanted.address;
    }

    // Blanks at the end move outside the closing markers, which do not close after a blank.
    void closeTo(qsizetype kept)
    {
        if (_open.size() <= kept)
            return;
        QString trailing;
        if (_out.endsWith(u' ')) {
            qsizetype from = _out.size();
            while (from > 0 && isTrimmable(_out[from - 1]))
                --from;
            trailing = _out.sliced(from);
            _out.truncate(from);
        }
        while (_open.size() > kept) {
            const Opened opened = _open.takeLast();
            _out += opened.style == Style::Link ? "](" + _address + u')' : opened.marker;
        }
        _out += trailing;
    }

    struct Opened
    {
        Style style;
        QString marker;
    };

    // Italic is written with "_" and bold with "**", unless the text holds that marker: it would
    // close the run early when read back, so the other form the reader takes is used.
    static QString markerOf(Style style, QStringView text)
    {
        if (style == Style::Italic && text.contains(u'_'))
            return QStringLiteral("*");
        if (style == Style::Bold && text.contains(u"**"))
            return QStringLiteral("__");
        return openerOf(style);
    }

    QString &_out;
    QList<Opened> _open;
    QString _address;
};

enum class Block { None, Quote, Bullet, Numbered, Checklist, Code };

Block blockOf(const NoteLine &line)
{
    const QVariant kind = valueOf(line.attributes, kBlock);
    if (!kind.isValid())
        return Block::None;
    const QString name = kind.toString();
    if (name == kQuote)
        return Block::Quote;
    if (name == kBullet)
        return Block::Bullet;
    if (name == kNumbered)
        return Block::Numbered;
    if (name == kChecklist)
        return Block::Checklist;
    if (name == kCodeBlock)
        return Block::Code;
    return Block::None;
}

int levelOf(const NoteLine &line, QLatin1StringView key)
{
    return std::max(0, valueOf(line.attributes, key).toInt());
}

struct LinePlace
{
    Block block = Block::None;
    qsizetype number = 0;
    bool firstOfBlock = false;
    bool lastOfBlock = false;
};

void writeLine(QString &out, const NoteLine &line, const LinePlace &place)
{
    if (place.block != Block::None)
        out += QString(2 * levelOf(line, kIndent), u' ');
    if (place.block == Block::Numbered)
        out += QString::number(place.number);
    if (place.block == Block::Checklist)
        out += valueOf(line.attributes, kTicked).toBool() ? u"- [X] " : u"- [ ] ";
    for (const NoteAttribute &attribute : line.attributes) {
        if (attribute.key == kHeading) {
            const int level = attribute.value.toInt();
            if (level > 0)
                out += QString(level, u'#') + u' ';
            else
                dropped("heading level " + attribute.value.toString());
        } else if (attribute.key == kBlock) {
            switch (place.block) {
            case Block::Quote:
                out += u"> ";
                break;
            case Block::Bullet:
                out += u"* ";
                break;
            case Block::Numbered:
                out += u". ";
                break;
            case Block::Code:
                if (place.firstOfBlock)
                    out += u"```\n";
                break;
            case Block::Checklist:
                break;
            case Block::None:
                dropped("block " + attribute.value.toString());
                break;
            }
        } else if (attribute.key != kTicked && attribute.key != kIndent) {
            dropped(attribute.key);
        }
    }
    RunWriter runs(out);
    for (const NoteRun &run : line.runs)
        runs.write(run);
    runs.finish();
    if (place.block == Block::Code && place.lastOfBlock)
        out += u"\n```";
}

QString writeDialect(const NoteDocument &document)
{
    const QList<NoteLine> &lines = document.lines();
    QString out;
    qsizetype i = 0;
    while (i < lines.size()) {
        const Block block = blockOf(lines[i]);
        if (block == Block::None) {
            writeLine(out, lines[i], {});
            out += u"\n\n";
            ++i;
            continue;
        }
        // Numbers count per indent level; a shallower item starts the deeper counts again.
        QList<qsizetype> counts;
        const qsizetype first = i;
        while (i < lines.size() && blockOf(lines[i]) == block) {
            const qsizetype level = levelOf(lines[i], kIndent);
            if (counts.size() > level + 1)
                counts.resize(level + 1);
            while (counts.size() < level + 1)
                counts.append(0);
            ++counts[level];
            if (i > first)
                out += u'\n';
            const bool last = i + 1 >= lines.size() || blockOf(lines[i + 1]) != block;
            writeLine(out, lines[i], {block, counts[level], i == first, last});
            ++i;
        }
        out += u"\n\n";
    }
    return out;
}

QString imageLineOf(const NoteEmbed &embed)
{
    QString alt = embed.data.value(QStringLiteral("alt")).toString();
    // A bracket or a line end inside would break the line, and the image with it.
    alt.removeIf([](QChar c) { return c == u'[' || c == u']' || isLineEnd(c.unicode()); });
    return "![" + alt + "](" + embed.data.value(QStringLiteral("source")).toString() + u')';
}

bool isImage(const NoteRun &run)
{
    return run.embed && run.embed->type == u"image";
}

// The lines to write, each image as a token: a stored picture stays where it stands in its line;
// any other picture reads back only from a line of its own (bare, or a line of code), so the
// text around it is cut into lines of the line's shape. Other embeds write nothing.
class TokenisedLines
{
public:
    explicit TokenisedLines(const TokenMarkers &markers)
        : _markers(markers)
    {}

    void add(const NoteLine &line)
    {
        if (!line.hasEmbed()) {
            _lines.append(line);
            return;
        }
        const bool codeLine = valueOf(line.attributes, kBlock).toString() == kCodeBlock;
        NoteAttributes own; // the attributes of a picture's own line
        for (const NoteAttribute &attribute : line.attributes) {
            if (codeLine && attribute.key == kBlock)
                own.append(attribute);
        }
        NoteLine part{{}, line.attributes};
        const qsizetype before = _lines.size();
        for (const NoteRun &run : line.runs) {
            if (!run.embed) {
                part.runs.append(run);
                continue;
            }
            if (!isImage(run)) {
                dropped(QStringLiteral("an embed of type ") + run.embed->type);
                continue;
            }
            const NoteRun token{tokenText(_markers, _images.size()), {}, {}};
            _images.append(imageLineOf(*run.embed));
            const QString source = run.embed->data.value(QStringLiteral("source")).toString();
            if (isInlinePictureSource(source)) {
                part.runs.append(token);
                continue;
            }
            if (line.soleEmbed()) {
                for (const NoteAttribute &attribute : line.attributes) {
                    if (!own.contains(attribute))
                        dropped(attribute.key + " on an image");
                }
            }
            if (!part.runs.isEmpty())
                _lines.append(std::exchange(part, NoteLine{{}, line.attributes}));
            _lines.append(NoteLine{{token}, own});
        }
        // A line of other embeds alone stays as an empty line.
        if (!part.runs.isEmpty() || _lines.size() == before)
            _lines.append(part);
    }

    QList<NoteLine> &lines() { return _lines; }
    const QStringList &images() const { return _images; }

private:
    TokenMarkers _markers;
    QList<NoteLine> _lines;
    QStringList _images;
};

} // namespace

QString noteMarkdownFromDocument(const NoteDocument &document)
{
    if (isBlankText(document.plainText()))
        return QString();
    // Addresses are written too, so the token markers must be absent from them as well.
    QString everything = document.plainText();
    for (const NoteLine &line : document.lines()) {
        for (const NoteRun &run : line.runs) {
            for (const NoteAttribute &attribute : run.attributes)
                everything += attribute.value.toString();
        }
    }
    const TokenMarkers markers = markersAbsentFrom(everything);
    TokenisedLines tokenised(markers);
    for (const NoteLine &line : document.lines())
        tokenised.add(line);
    QList<NoteLine> &lines = tokenised.lines();
    const QStringList &images = tokenised.images();
    // Trimming the text would leave an empty item or heading at the end as its bare marker,
    // which reads back as text.
    while (!lines.isEmpty() && blockOf(lines.last()) != Block::Code &&
           isBlankText(lines.last().plainText()))
        lines.removeLast();
    QString text = writeDialect(NoteDocument(lines));
    qsizetype end = text.size();
    while (end > 0 && isTrimmable(text[end - 1]))
        --end;
    text.truncate(end);
    if (images.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    splitAtTokens(
        text, markers, [&](QStringView piece) { out += piece; },
        [&](qsizetype index) {
            if (index >= 0 && index < images.size())
                out += images[index];
        });
    return out;
}

NoteDocument noteDocumentFromMarkdown(const QString &markdown)
{
    if (isBlankText(markdown))
        return NoteDocument();
    const TokenMarkers markers = markersAbsentFrom(markdown);
    QList<NoteEmbed> images;
    QString tokenised;
    tokenised.reserve(markdown.size());
    qsizetype copied = 0;
    forEachPicture(markdown, [&](const PictureAt &picture) {
        tokenised += QStringView(markdown).sliced(copied, picture.start - copied);
        tokenised += tokenText(markers, images.size());
        images.append(NoteEmbed{QStringLiteral("image"),
                                {{QStringLiteral("alt"), picture.alt.toString()},
                                 {QStringLiteral("source"), picture.source.toString()}}});
        copied = picture.end;
    });
    tokenised += QStringView(markdown).sliced(copied);

    QList<NoteLine> lines = readDialect(tokenised, markers.open);
    if (onlyFencesIn(lines))
        return plainDocument(markdown);
    if (images.isEmpty())
        return NoteDocument(std::move(lines));
    // A picture keeps its place in its line; the styles of the run it stood in stay the text's.
    for (NoteLine &line : lines) {
        QList<NoteRun> runs;
        for (const NoteRun &run : std::as_const(line.runs)) {
            if (!run.text.contains(markers.open)) {
                runs.append(run);
                continue;
            }
            splitAtTokens(
                run.text, markers,
                [&](QStringView piece) { appendRun(runs, piece, run.attributes); },
                [&](qsizetype index) {
                    if (index >= 0 && index < images.size())
                        runs.append(NoteRun::ofEmbed(images[index]));
                });
        }
        line.runs = std::move(runs);
    }
    return NoteDocument(std::move(lines));
}

} // namespace note_markdown_codec
