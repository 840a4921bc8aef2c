#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace wexo::server {

// A "multipart/form-data" body as browsers and the platform's JavaScript client send an upload:
// named fields, one of them the file with its own content type.
struct MultipartForm
{
    struct Part
    {
        QString name;
        std::optional<QString> fileName; // present for a file part
        QByteArray contentType;          // empty when the part names none
        QByteArray data;
    };

    QList<Part> parts;

    // The file: the first part with a file name, else the part named "" (how the client names it).
    const Part *file() const;
    // The text of the field of that name, or nothing.
    std::optional<QString> field(const QString &name) const;

    // The boundary of a content type "multipart/form-data; boundary=…", or nothing for any other.
    static std::optional<QByteArray> boundaryOf(const QByteArray &contentType);
    // Nothing when the body is not a complete, well-formed form with that boundary.
    static std::optional<MultipartForm> parse(const QByteArray &body, const QByteArray &boundary);
};

} // namespace wexo::server
