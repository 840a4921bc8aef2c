#pragma once

#include "records/node.h"

#include <QString>

class StateMessages;
class UrlOpener;

// The one way a link node opens its address, for the panel's link button and the subnode rows.
namespace open_node_link {

// The node's body, else its title, trimmed; "" when both are blank. A scheme given in any case
// ("http://", "https://", "mailto:") is kept; anything else gets "https://" in front.
QString nodeLinkUrl(const Node &node);

// Opens the address with the opener; no opener, or one that refuses or fails, says so in a snack
// bar. A blank or unreadable address does nothing.
void openNodeLink(StateMessages &messages, UrlOpener *opener, const Node &node);

} // namespace open_node_link
