/*
 * Draws web pages inside the program's own process, in a QWebEngineView that is made on the first
 * call for the widget. An address asked for before that is kept and loaded as soon as the view
 * exists. A page's wexo.postMessage call goes over the web channel to the bridge object, whose
 * signal is passed on together with the current address.
 */
#include "web_engine/engine_web_view_backend.h"
#include "help/web_view_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// The channel's client library followed by the bridge; calls made before the channel is up wait
// in a queue, so an early message is not lost.
QString engineBridgeScript()
{
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    library.open(QIODevice::ReadOnly);
    return QString::fromUtf8(library.readAll()) + QStringLiteral(R"js(
(function () {
  if (window.wexo) return;
  var queue = [];
  var target = null;
  window.wexo = {
    postMessage: function () {
      var args = Array.prototype.slice.call(arguments);
      if (target) target.receive(args); else queue.push(args);
    }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    target = channel.objects.wexo;
    queue.forEach(function (args) { target.receive(args); });
    queue = [];
  });
})();
)js");
}

} // namespace

EngineWebViewBackend::EngineWebViewBackend() = default;

EngineWebViewBackend::~EngineWebViewBackend()
{
    // Null when a parent widget has already deleted the view; deleting null does nothing.
    delete _view.data();
}

void EngineWebViewBackend::install()
{
    // The engine shares its drawing context with the widgets; this must precede the app object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebViewBackend::setFactory([] { return std::make_unique<EngineWebViewBackend>(); });
}

QWidget *EngineWebViewBackend::widget()
{
    if (_view)
        return _view;
    _view = new QWebEngineView;
    QWebEnginePage *page = _view->page();
    page->setBackgroundColor(Qt::transparent);
    // Owned by the page, and the bridge by the channel, so both go when the view does.
    auto *channel = new QWebChannel(page);
    auto *bridgeObject = new EngineWebBridge(channel);
    connect(bridgeObject, &EngineWebBridge::received, this, [this](const QVariantList &arguments) {
        emit messageReceived(arguments, currentUrl());
    });
    // Must be the name the script looks up in channel.objects, or calls from the page find no
    // receiver.
    channel->registerObject(QStringLiteral("wexo"), bridgeObject);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("wexo-bridge"));
    bridge.setSourceCode(engineBridgeScript());
    // Runs before the page's own scripts, so they can call wexo from their first line.
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    page->scripts().insert(bridge);
    // The success flag is dropped: a failed load is told as stopped too.
    connect(_view, &QWebEngineView::loadFinished, this, [this] { emit loadStopped(); });
    // Not opening the request is refusing it: nothing is created inside.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                emit newWindowRequested(request.requestedUrl());
            });
    if (!_pending.isEmpty())
        _view->load(_pending);
    return _view;
}

void EngineWebViewBackend::load(const QUrl &url)
{
    // Kept even when a view exists: if its parent deletes it, the next widget() call makes a new
    // one and loads this address again.
    _pending = url;
    if (_view)
        _view->load(url);
}

QUrl EngineWebViewBackend::currentUrl() const
{
    return _view ? _view->url() : _pending;
}
