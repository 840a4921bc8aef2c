/*
 * Chooses which web view the program gets and supplies the one used when no engine is installed.
 * An installed factory is kept in one process-wide slot that creation, replacement and the engine
 * check share, so it must be set before the first view is made to have an effect on it. The plain
 * view draws the last loaded address with a button, and a click only emits the new-window signal;
 * whoever listens decides what opens.
 */
#include "help/web_view_backend.h"

#include "look/ui_log.h"
#include "outside/open_external_page.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

WebViewBackend::Factory &webViewFactory()
{
    // Built on first use, so a factory can be installed from any point of start-up without
    // depending on the order of static initialisation.
    static WebViewBackend::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<WebViewBackend> WebViewBackend::make(const Translator &texts)
{
    if (webViewFactory())
        return webViewFactory()(texts);
    return std::make_unique<PlainWebViewBackend>(texts);
}

void WebViewBackend::setFactory(Factory factory)
{
    // Setting an empty factory brings back the plain view, and hasEngine() turns false again.
    webViewFactory() = std::move(factory);
}

bool WebViewBackend::hasEngine()
{
    return bool(webViewFactory());
}

bool WebViewBackend::openRequestedWindow(UrlOpener *opener, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is lowercased first, so the test accepts exactly two values and refuses
    // everything else, an empty scheme included.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        // The query is cut from the logged address because it can carry private values.
        qCDebug(lcUi).noquote() << QStringLiteral("Web view: ignored a new window for %1")
                                       .arg(url.toDisplayString(QUrl::RemoveQuery));
        return false;
    }
    return openExternalPage(opener, url.toString(QUrl::FullyEncoded), false);
}

WebViewFallback WebViewFallback::of(const Translator &texts, bool opened, const QString &url)
{
    // Without a browser the title may not claim the page went there; the text gives the address.
    if (opened)
        return {texts(QStringLiteral("web_view_in_browser_title")),
                texts(QStringLiteral("web_view_in_browser_hint"))};
    return {texts(QStringLiteral("web_view_failed_title")),
            texts(QStringLiteral("web_view_no_browser_hint"), {{QStringLiteral("url"), url}})};
}

PlainWebViewBackend::PlainWebViewBackend(const Translator &texts)
    : _texts(texts)
{}

PlainWebViewBackend::~PlainWebViewBackend()
{
    // The view lies in its owner's layout; it goes with the backend that drew it.
    delete _widget;
}

QWidget *PlainWebViewBackend::widget()
{
    if (_widget)
        return _widget;
    _widget = new QWidget;
    _widget->setObjectName(QStringLiteral("plainWebView"));
    auto *column = new QVBoxLayout(_widget);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    // Starts with the stored address, so a load() that came before the first widget() call still
    // shows.
    _address = new QLabel(_url.toString(), _widget);
    _address->setObjectName(QStringLiteral("webViewAddress"));
    // Plain text keeps characters in an address from being read as markup.
    _address->setTextFormat(Qt::PlainText);
    _address->setWordWrap(true);
    _address->setAlignment(Qt::AlignCenter);
    _address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_address);
    auto *open = new QPushButton(_texts(QStringLiteral("web_view_open_in_browser")), _widget);
    open->setObjectName(QStringLiteral("webViewOpenInBrowser"));
    // The address is read at the click, so the button opens what was loaded last.
    QObject::connect(open, &QPushButton::clicked, this, [this] { emit newWindowRequested(_url); });
    column->addWidget(open, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return _widget;
}

void PlainWebViewBackend::load(const QUrl &url)
{
    _url = url;
    // The label does not exist until widget() has run; until then storing the address is enough.
    if (_address)
        _address->setText(url.toString());
}
