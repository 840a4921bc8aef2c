/*
 * Reads an HTTP form upload held wholly in memory and hands out its parts. A caller first takes
 * the boundary from the Content-Type header with boundaryOf, then passes it with the body to
 * parse, and asks the resulting form for its file or a text field. Parsing is all or nothing: a
 * bad header line, a part without a name or a missing closing delimiter refuses the whole body.
 * Both the Content-Type header and the parts' Content-Disposition lines go through
 * headerParameter.
 */
#include "storage/multipart_form.h"

namespace wexo::server {

namespace {

// A parameter of a header value such as `form-data; name="x"; filename="a.png"`; quoted text
// may hold semicolons and escaped quotes.
std::optional<QByteArray> headerParameter(const QByteArray &value, const QByteArray &key)
{
    // The text before the first semicolon is the value itself, not a parameter. Without a
    // semicolon i is -1, the loop is skipped and nothing is found.
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i;
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        if (eq < 0)
            return std::nullopt;
        const QByteArray name = value.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray text;
        if (i < value.size() && value[i] == '"') {
            ++i;
            while (i < value.size() && value[i] != '"') {
                // A backslash is dropped and the character after it is taken as it is, so "a\"b"
                // reads as a"b and the inner quote does not end the text.
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                text += value[i++];
            }
            // The text ran out before a closing quote, so the value counts as malformed.
            if (i >= value.size())
                return std::nullopt;
            ++i;
            // Looking for the semicolon only after the closing quote is what lets a quoted text
            // hold semicolons of its own.
            const qsizetype next = value.indexOf(';', i);
            i = next < 0 ? value.size() : next;
        } else {
            const qsizetype next = value.indexOf(';', i);
            const qsizetype end = next < 0 ? value.size() : next;
            text = value.mid(i, end - i).trimmed();
            i = end;
        }
        if (name == key)
            return text;
        if (i >= value.size())
            break;
    }
    return std::nullopt;
}

} // namespace

const MultipartForm::Part *MultipartForm::file() const
{
    for (const Part &part : parts)
        if (part.fileName)
            return &part;
    for (const Part &part : parts)
        if (part.name.isEmpty())
            return &part;
    return nullptr;
}

std::optional<QString> MultipartForm::field(const QString &name) const
{
    // Parts with a file name are passed over, so an uploaded file cannot stand in for a setting of
    // the same name.
    for (const Part &part : parts)
        if (!part.fileName && part.name == name)
            return QString::fromUtf8(part.data);
    return std::nullopt;
}

std::optional<QByteArray> MultipartForm::boundaryOf(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    const QByteArray type =
        (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
    if (type != "multipart/form-data")
        return std::nullopt;
    // Read from the original header, not the lowercased type, because a boundary is
    // case-sensitive.
    auto boundary = headerParameter(contentType, "boundary");
    // The standard allows 1 to 70 characters.
    if (!boundary || boundary->isEmpty() || boundary->size() > 70)
        return std::nullopt;
    return boundary;
}

std::optional<MultipartForm> MultipartForm::parse(const QByteArray &body,
                                                  const QByteArray &boundary)
{
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the part's data. The
    // first delimiter opens the body and has none, hence the separate check below.
    const QByteArray between = "\r\n" + delimiter;
    if (!body.startsWith(delimiter))
        return std::nullopt;
    MultipartForm form;
    qsizetype at = delimiter.size();
    // On each pass, at stands just behind a delimiter. With boundary "b", the delimiter is 3 bytes
    // and between is 5, so the next pass starts 5 bytes after the end of the data.
    for (;;) {
        // After a delimiter: "--" closes the form, a line break opens a part.
        if (body.mid(at, 2) == "--")
            return form;
        if (body.mid(at, 2) != "\r\n")
            return std::nullopt;
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return std::nullopt;
        Part part;
        bool named = false;
        for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray header = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = header.indexOf(':');
            if (colon <= 0)
                return std::nullopt;
            const QByteArray key = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                if (!value.toLower().startsWith("form-data"))
                    return std::nullopt;
                const auto name = headerParameter(value, "name");
                if (!name)
                    return std::nullopt;
                part.name = QString::fromUtf8(*name);
                named = true;
                if (const auto fileName = headerParameter(value, "filename"))
                    part.fileName = QString::fromUtf8(*fileName);
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        if (!named)
            return std::nullopt;
        // Skips the 4 bytes of the blank line. An empty part has its closing delimiter right here,
        // so end equals at and data is empty.
        at = headersEnd + 4;
        const qsizetype end = body.indexOf(between, at);
        if (end < 0)
            return std::nullopt;
        part.data = body.mid(at, end - at);
        form.parts.append(std::move(part));
        at = end + between.size();
    }
}

} // namespace wexo::server
