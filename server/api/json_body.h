#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace wexo::server {

// Request bodies read as JSON. Qt's reader turns a lone UTF-16 surrogate escape ("\ud800",
// "\udc00") into another character, eating what follows; such text would be stored altered,
// so it is refused before the reader sees it.
namespace json_body {

// The document, or a null one with the reason in error.
QJsonDocument parse(const QByteArray &body, QString *error);

} // namespace json_body

} // namespace wexo::server
