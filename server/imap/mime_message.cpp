#include "imap/mime_message.h"

#include "imap/html_text.h"
#include "loading/lazy_library.h"
#include "outbound/outbound_error.h"
#include "records/control_characters.h"

#include <QRegularExpression>
#include <QStringDecoder>

// GLib names a member "signals", which Qt's keyword macro would turn into "public".
#undef signals
#include <gmime/gmime.h>
// Back for the files a unity build compiles after this one.
#define signals Q_SIGNALS

// GMime is opened when the first message is read (see server/CMakeLists.txt). Its functions, and
// the GLib ones its type checks and this file call, are pointers named as the functions, so the
// code reads as if linked; the linker names any that is missing here.
#define WEXO_GMIME_FUNCTIONS(F)                                                                    \
    F(g_mime_init)                                                                                 \
    F(g_mime_content_type_is_type)                                                                 \
    F(g_mime_data_wrapper_write_to_stream)                                                         \
    F(g_mime_header_get_raw_value)                                                                 \
    F(g_mime_header_list_get_header)                                                               \
    F(g_mime_iconv_close)                                                                          \
    F(g_mime_iconv_open)                                                                           \
    F(g_mime_message_get_date)                                                                     \
    F(g_mime_message_get_from)                                                                     \
    F(g_mime_message_get_mime_part)                                                                \
    F(g_mime_message_get_subject)                                                                  \
    F(g_mime_message_get_to)                                                                       \
    F(g_mime_message_part_get_type)                                                                \
    F(g_mime_multipart_get_count)                                                                  \
    F(g_mime_multipart_get_part)                                                                   \
    F(g_mime_multipart_get_type)                                                                   \
    F(g_mime_object_get_content_type)                                                              \
    F(g_mime_object_get_content_type_parameter)                                                    \
    F(g_mime_object_get_header_list)                                                               \
    F(g_mime_object_get_type)                                                                      \
    F(g_mime_parser_construct_message)                                                             \
    F(g_mime_parser_new_with_stream)                                                               \
    F(g_mime_parser_options_free)                                                                  \
    F(g_mime_parser_options_new)                                                                   \
    F(g_mime_parser_options_set_warning_callback)                                                  \
    F(g_mime_part_get_content)                                                                     \
    F(g_mime_part_get_filename)                                                                    \
    F(g_mime_part_get_type)                                                                        \
    F(g_mime_part_is_attachment)                                                                   \
    F(g_mime_stream_mem_get_byte_array)                                                            \
    F(g_mime_stream_mem_get_type)                                                                  \
    F(g_mime_stream_mem_new)                                                                       \
    F(g_mime_stream_mem_new_with_buffer)                                                           \
    F(g_mime_text_part_get_charset)                                                                \
    F(g_mime_text_part_get_text)                                                                   \
    F(g_mime_text_part_get_type)                                                                   \
    F(internet_address_get_name)                                                                   \
    F(internet_address_list_get_address)                                                           \
    F(internet_address_list_length)                                                                \
    F(internet_address_mailbox_get_addr)                                                           \
    F(internet_address_mailbox_get_type)                                                           \
    F(g_ascii_strcasecmp)                                                                          \
    F(g_date_time_to_unix)                                                                         \
    F(g_free)                                                                                      \
    F(g_object_unref)                                                                              \
    F(g_type_check_instance_cast)                                                                  \
    F(g_type_check_instance_is_a)

namespace wexo::server {

namespace {

#define WEXO_GMIME_POINTER(name) decltype(&::name) name = nullptr;
WEXO_GMIME_FUNCTIONS(WEXO_GMIME_POINTER)
#undef WEXO_GMIME_POINTER

// Empty once GMime is ready to read, else why it cannot be.
const QString &gmimeProblem()
{
#define WEXO_GMIME_SYMBOL(name) LazyLibrary::Symbol(#name, name),
    static LazyLibrary library(WEXO_GMIME_SONAME, QStringLiteral("GMime"),
                               {WEXO_GMIME_FUNCTIONS(WEXO_GMIME_SYMBOL)});
#undef WEXO_GMIME_SYMBOL
    static const QString problem = [] {
        if (library.available())
            g_mime_init();
        return library.problem();
    }();
    return problem;
}

using control_characters::Breaks;

// Text GMime hands over as UTF-8; `failed` is set when it is not valid UTF-8 or still holds a
// replacement character or an encoded word it could not decode.
QString utf8(const char *value, bool *failed)
{
    if (!value)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(QByteArrayView(value));
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        *failed = true;
    return text;
}

// A line may end in CR LF, in a lone CR as old Mac mail does, or in CR CR LF where CR LF text was
// written in text mode once more: each is one line end, so the body is left with line feeds only.
QString withLineFeeds(QString text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r+\n|\r"));
    return text.contains(u'\r') ? text.replace(lineEnd, QStringLiteral("\n")) : text;
}

QString mimeText(const char *value, bool *failed)
{
    QString text = utf8(value, failed);
    if (text.contains(QLatin1String("=?")) && text.contains(QLatin1String("?=")))
        *failed = true;
    return control_characters::cleaned(text, Breaks::Blank).trimmed();
}

// What the parser reports that leaves a message misread. Repeated headers or parameters and raw
// UTF-8 in headers are common and read well; an open end is expected when only the message's
// start was fetched.
struct ParseIssues
{
    bool truncatedOnPurpose = false;
    gint64 cutLine = 0; // where the last line of a message cut on purpose starts
    bool found = false;

    static void note(gint64 offset, GMimeParserWarning code, const gchar *, gpointer self)
    {
        auto *issues = static_cast<ParseIssues *>(self);
        // Anything met in the line a cut ends in comes from the cut.
        if (issues->truncatedOnPurpose && (offset < 0 || offset >= issues->cutLine))
            return;
        switch (code) {
        case GMIME_WARN_DUPLICATED_HEADER:
        case GMIME_WARN_DUPLICATED_PARAMETER:
        case GMIME_WARN_UNENCODED_8BIT_HEADER:
            return;
        case GMIME_WARN_TRUNCATED_MESSAGE:
        case GMIME_WARN_MALFORMED_MULTIPART:
        case GMIME_WARN_PART_WITHOUT_CONTENT:
            issues->found = issues->found || !issues->truncatedOnPurpose;
            return;
        default:
            issues->found = true;
        }
    }
};

bool knownCharset(const char *charset)
{
    if (!charset)
        return true;
    iconv_t converter = g_mime_iconv_open("UTF-8", charset);
    if (converter == iconv_t(-1))
        return false;
    g_mime_iconv_close(converter);
    return true;
}

// Whether every encoded word ("=?charset?B|Q?text?=") of a raw header names a known charset and
// a known encoding, and a base64 one holds only base64: GMime passes over the others quietly.
bool wellEncoded(const char *raw)
{
    const QByteArrayView value(raw ? raw : "");
    static const QByteArrayView base64 =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    qsizetype at = 0;
    while ((at = value.indexOf("=?", at)) >= 0) {
        const qsizetype mark = value.indexOf('?', at + 2);
        if (mark < 0 || mark + 2 >= value.size() || value[mark + 2] != '?')
            return false;
        const char encoding = char(value[mark + 1] & ~0x20);
        const qsizetype end = value.indexOf("?=", mark + 3);
        if ((encoding != 'B' && encoding != 'Q') || end < 0)
            return false;
        const QByteArray charset = value.sliced(at + 2, mark - at - 2).toByteArray().split('*')[0];
        if (!knownCharset(charset.constData()))
            return false;
        for (const char c : value.sliced(mark + 3, end - mark - 3)) {
            if (encoding == 'B' && !base64.contains(c))
                return false;
        }
        at = end + 2;
    }
    return true;
}

bool headerWellEncoded(GMimeObject *object, const char *name)
{
    GMimeHeader *header =
        g_mime_header_list_get_header(g_mime_object_get_header_list(object), name);
    return !header || wellEncoded(g_mime_header_get_raw_value(header));
}

// A text part declared as UTF-8 (or as nothing, which reads as UTF-8 here) whose bytes are not:
// GMime reads them in a fallback charset and the text comes out mangled without a sign.
bool invalidUtf8(GMimePart *part)
{
    const char *charset = g_mime_object_get_content_type_parameter(GMIME_OBJECT(part), "charset");
    if (charset && g_ascii_strcasecmp(charset, "utf-8") != 0 &&
        g_ascii_strcasecmp(charset, "utf8") != 0)
        return false;
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return false;
    GMimeStream *decoded = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(content, decoded);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(
        QByteArrayView(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len)));
    const bool invalid = decoder.hasError() || text.contains(QChar::ReplacementCharacter);
    g_object_unref(decoded);
    return invalid;
}

QString firstMailbox(InternetAddressList *list, QString *name, bool *failed)
{
    if (!list)
        return {};
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        if (name)
            *name = mimeText(internet_address_get_name(address), failed);
        return mimeText(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)),
                        failed);
    }
    return {};
}

struct Walk
{
    QString plain;
    QString html;
    bool attachments = false;
    bool failed = false;
    int parts = 0;

    void visit(GMimeObject *object, int depth)
    {
        if (!object || depth > 20 || ++parts > 500)
            return;
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart *multipart = GMIME_MULTIPART(object);
            for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i)
                visit(g_mime_multipart_get_part(multipart, i), depth + 1);
            return;
        }
        if (GMIME_IS_MESSAGE_PART(object)) {
            attachments = true;
            return;
        }
        if (!GMIME_IS_PART(object))
            return;
        GMimePart *part = GMIME_PART(object);
        if (g_mime_part_is_attachment(part) || g_mime_part_get_filename(part)) {
            attachments = true;
            return;
        }
        if (!GMIME_IS_TEXT_PART(object))
            return;
        GMimeContentType *type = g_mime_object_get_content_type(object);
        const bool isPlain = g_mime_content_type_is_type(type, "text", "plain");
        const bool isHtml = g_mime_content_type_is_type(type, "text", "html");
        if ((isPlain && !plain.isEmpty()) || (isHtml && !html.isEmpty()) || (!isPlain && !isHtml))
            return;
        failed = failed || !knownCharset(g_mime_text_part_get_charset(GMIME_TEXT_PART(object))) ||
                 invalidUtf8(part);
        char *content = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
        const QString decoded = utf8(content, &failed);
        g_free(content);
        (isPlain ? plain : html) = decoded;
    }
};

} // namespace

MimeMessage MimeMessage::read(const QByteArray &raw, bool truncated)
{
    if (const QString &problem = gmimeProblem(); !problem.isEmpty())
        throw OutboundError::connection(problem);
    MimeMessage out;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    ParseIssues issues;
    issues.truncatedOnPurpose = truncated;
    issues.cutLine = raw.lastIndexOf('\n');
    // Headers are decoded as they are read, so the options live until every text is out.
    GMimeParserOptions *options = g_mime_parser_options_new();
    g_mime_parser_options_set_warning_callback(options, &ParseIssues::note, &issues);
    GMimeMessage *message = g_mime_parser_construct_message(parser, options);
    g_object_unref(parser);
    if (!message) {
        g_mime_parser_options_free(options);
        out.decodeFailed = true;
        return out;
    }
    bool failed = !headerWellEncoded(GMIME_OBJECT(message), "Subject") ||
                  !headerWellEncoded(GMIME_OBJECT(message), "From");
    out.subject = mimeText(g_mime_message_get_subject(message), &failed);
    out.senderEmail = firstMailbox(g_mime_message_get_from(message), &out.senderName, &failed);
    out.recipient = firstMailbox(g_mime_message_get_to(message), nullptr, &failed);
    if (GDateTime *date = g_mime_message_get_date(message))
        out.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date), Qt::UTC);
    Walk walk;
    GMimeObject *body = g_mime_message_get_mime_part(message);
    walk.visit(body, 0);
    out.hasAttachments = walk.attachments;
    if (truncated && body && GMIME_IS_MULTIPART(body)) {
        GMimeContentType *type = g_mime_object_get_content_type(body);
        out.hasAttachments =
            out.hasAttachments || g_mime_content_type_is_type(type, "multipart", "mixed");
    }
    out.bodyText = control_characters::cleaned(
        withLineFeeds(walk.plain.isEmpty() ? html_text::toText(walk.html) : walk.plain.trimmed()),
        Breaks::Keep);
    out.bodyText.truncate(maxBodyLength);
    out.snippet = out.bodyText.simplified().left(snippetLength);
    out.decodeFailed = failed || walk.failed || issues.found;
    g_object_unref(message);
    g_mime_parser_options_free(options);
    return out;
}

} // namespace wexo::server

#undef WEXO_GMIME_FUNCTIONS
