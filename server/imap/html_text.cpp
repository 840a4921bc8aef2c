#include "imap/html_text.h"

#include "loading/lazy_library.h"

#include <QSet>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

// libxml2 is opened when the first HTML mail is read (see server/CMakeLists.txt), as GMime is
// for the mail around it.
#define WEXO_XML_FUNCTIONS(F)                                                                      \
    F(htmlReadMemory)                                                                              \
    F(xmlFreeDoc)                                                                                  \
    F(xmlInitParser)

namespace wexo::server::html_text {

namespace {

#define WEXO_XML_POINTER(name) decltype(&::name) name = nullptr;
WEXO_XML_FUNCTIONS(WEXO_XML_POINTER)
#undef WEXO_XML_POINTER

const QString &xmlProblem()
{
#define WEXO_XML_SYMBOL(name) {#name, name},
    static LazyLibrary library(WEXO_XML_SONAME, QStringLiteral("libxml2"),
                               {WEXO_XML_FUNCTIONS(WEXO_XML_SYMBOL)});
#undef WEXO_XML_SYMBOL
    // The parser's global tables are set up once, before threads parse side by side.
    static const bool started = [] {
        if (library.available())
            xmlInitParser();
        return true;
    }();
    Q_UNUSED(started);
    return library.problem();
}

QString nameOf(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name)).toLower();
}

// Elements whose end is a line's end.
bool isBlock(const QString &name)
{
    static const QSet<QString> blocks{
        QStringLiteral("address"),    QStringLiteral("article"), QStringLiteral("aside"),
        QStringLiteral("blockquote"), QStringLiteral("br"),      QStringLiteral("dd"),
        QStringLiteral("div"),        QStringLiteral("dl"),      QStringLiteral("dt"),
        QStringLiteral("fieldset"),   QStringLiteral("figure"),  QStringLiteral("footer"),
        QStringLiteral("form"),       QStringLiteral("h1"),      QStringLiteral("h2"),
        QStringLiteral("h3"),         QStringLiteral("h4"),      QStringLiteral("h5"),
        QStringLiteral("h6"),         QStringLiteral("header"),  QStringLiteral("hr"),
        QStringLiteral("li"),         QStringLiteral("main"),    QStringLiteral("nav"),
        QStringLiteral("ol"),         QStringLiteral("p"),       QStringLiteral("pre"),
        QStringLiteral("section"),    QStringLiteral("table"),   QStringLiteral("tr"),
        QStringLiteral("ul")};
    return blocks.contains(name);
}

// Elements whose content is no text of the mail.
bool isHidden(const QString &name)
{
    static const QSet<QString> hidden{QStringLiteral("head"),     QStringLiteral("script"),
                                      QStringLiteral("style"),    QStringLiteral("title"),
                                      QStringLiteral("template"), QStringLiteral("noscript")};
    return hidden.contains(name);
}

class TextWriter
{
public:
    void text(const QString &piece)
    {
        for (const QChar c : piece) {
            // Only a character reference leaves a CR in the text: the parser reads line ends as
            // LF, which is a blank in HTML. The sender meant a line break.
            if (c == u'\r') {
                lineBreak();
            } else if (c.isSpace()) {
                if (!_out.isEmpty() && !_out.endsWith(u' ') && !_out.endsWith(u'\n'))
                    _out += u' ';
            } else {
                _out += c;
            }
        }
    }
    void lineBreak()
    {
        if (!_out.endsWith(QLatin1String("\n\n")))
            _out += u'\n';
    }

    // Blanks around line breaks, and more than one empty line, carry nothing.
    QString finished() const
    {
        QStringList lines = _out.split(u'\n');
        QString text;
        int empty = 0;
        for (QString &line : lines) {
            line = line.trimmed();
            empty = line.isEmpty() ? empty + 1 : 0;
            if (empty > 1)
                continue;
            if (!text.isEmpty() || !line.isEmpty())
                text += line + u'\n';
        }
        return text.trimmed();
    }

private:
    QString _out;
};

} // namespace

QString toText(const QString &html)
{
    if (!xmlProblem().isEmpty())
        return html.trimmed();
    const QByteArray bytes = html.toUtf8();
    // Recovering as browsers do; never a fetch of anything the mail names.
    // The text is UTF-8 already, whatever charset a meta element of the mail names.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC;
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        htmlReadMemory(bytes.constData(), int(std::min<qsizetype>(bytes.size(), INT_MAX)), nullptr,
                       "UTF-8", options),
        xmlFreeDoc);
    if (!document)
        return QString();
    TextWriter writer;
    // Walked with a stack of its own: however deep the mail nests, the thread's stack is not.
    struct Step
    {
        const xmlNode *node;
        bool leaving;
    };
    std::vector<Step> steps;
    for (const xmlNode *top = document->children; top; top = top->next)
        steps.push_back({top, false});
    std::reverse(steps.begin(), steps.end());
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        const xmlNode *node = step.node;
        if (step.leaving) {
            writer.lineBreak();
            continue;
        }
        switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            if (node->content)
                writer.text(QString::fromUtf8(reinterpret_cast<const char *>(node->content)));
            break;
        case XML_ELEMENT_NODE: {
            const QString name = nameOf(node);
            if (isHidden(name))
                break;
            const bool block = isBlock(name);
            if (block)
                writer.lineBreak();
            // A line break ends one line; a block ends its own too.
            if (block && name != QLatin1String("br"))
                steps.push_back({node, true});
            const std::size_t first = steps.size();
            for (const xmlNode *child = node->children; child; child = child->next)
                steps.push_back({child, false});
            std::reverse(steps.begin() + qsizetype(first), steps.end());
            break;
        }
        default: // comments, processing instructions, the document type
            break;
        }
    }
    return writer.finished();
}

} // namespace wexo::server::html_text

#undef WEXO_XML_FUNCTIONS
