#pragma once

#include <QString>

namespace wexo::server {

// The readable text of an HTML mail part: tags dropped (scripts, styles and the head with their
// content), block ends as line breaks, character references decoded, blank runs collapsed.
namespace html_text {

QString toText(const QString &html);

} // namespace html_text

} // namespace wexo::server
