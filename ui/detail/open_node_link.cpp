/*
 * Turns a link node into an address and passes it to the opener. A blank or invalid address ends
 * quietly, while a failure to open it is reported as a message.
 */
#include "detail/open_node_link.h"

#include "look/kit_look_provider.h"
#include "messages/state_messages.h"
#include "urls/url_opener.h"

#include <QUrl>

namespace open_node_link {

QString nodeLinkUrl(const Node &node)
{
    QString text = node.body.value_or(QString()).trimmed();
    if (text.isEmpty())
        text = node.title.trimmed();
    if (text.isEmpty())
        return {};
    for (const QLatin1String scheme :
         {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("mailto:")})
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return text;
    return QStringLiteral("https://") + text;
}

void openNodeLink(StateMessages &messages, UrlOpener *opener, const Node &node)
{
    const QString address = nodeLinkUrl(node);
    if (address.isEmpty())
        return;
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return;
    const Translator texts = kit_look::current().translator();
    QString failure;
    try {
        // The null test comes first, so a missing opener is treated like a refusal. An exception
        // gets a different message from a plain false.
        if (!opener || !opener->open(url))
            failure = QStringLiteral("link_could_not_open");
    } catch (const std::exception &) {
        failure = QStringLiteral("link_open_error");
    }
    if (!failure.isEmpty())
        messages.show(texts(failure), SnackTone::Danger);
}

} // namespace open_node_link
