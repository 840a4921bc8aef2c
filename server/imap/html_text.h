#pragma once

#include <QString>

namespace wexo::server {

// The readable text of an HTML mail part, read by libxml2's HTML parser as a browser would:
// tags, attributes and comments dropped (scripts, styles and the head with their content),
// blocks as lines of their own, every character reference decoded, blank runs collapsed.
namespace html_text {

QString toText(const QString &html);

} // namespace html_text

} // namespace wexo::server
