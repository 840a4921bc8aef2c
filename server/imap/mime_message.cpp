#include "imap/mime_message.h"

#include "imap/html_text.h"

// GLib names a member "signals", which Qt's keyword macro would turn into "public".
#undef signals
#include <gmime/gmime.h>

#include <mutex>

namespace wexo::server {

namespace {

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QString mimeText(const char *value)
{
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QString firstMailbox(InternetAddressList *list, QString *name)
{
    if (!list)
        return {};
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        InternetAddress *address = internet_address_list_get_address(list, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        if (name)
            *name = mimeText(internet_address_get_name(address));
        return mimeText(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
    }
    return {};
}

struct Walk
{
    QString plain;
    QString html;
    bool attachments = false;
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
        char *content = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
        const QString decoded = content ? QString::fromUtf8(content) : QString();
        g_free(content);
        (isPlain ? plain : html) = decoded;
    }
};

} // namespace

MimeMessage MimeMessage::read(const QByteArray &raw, bool truncated)
{
    initialise();
    MimeMessage out;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    g_object_unref(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    g_object_unref(parser);
    if (!message)
        return out;
    out.subject = mimeText(g_mime_message_get_subject(message));
    out.senderEmail = firstMailbox(g_mime_message_get_from(message), &out.senderName);
    out.recipient = firstMailbox(g_mime_message_get_to(message), nullptr);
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
    out.bodyText = walk.plain.isEmpty() ? html_text::toText(walk.html) : walk.plain.trimmed();
    out.bodyText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.bodyText.truncate(maxBodyLength);
    out.snippet = out.bodyText.simplified().left(snippetLength);
    g_object_unref(message);
    return out;
}

} // namespace wexo::server
