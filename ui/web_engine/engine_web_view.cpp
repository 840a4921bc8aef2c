#include "web_engine/engine_web_view.h"

#include "web_engine/web_view_protocol.h"

#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>

namespace {

namespace protocol = web_view_protocol;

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

QJsonObject helperEvent(QLatin1String name, QJsonObject fields = {})
{
    fields.insert(protocol::event, name);
    return fields;
}

} // namespace

EngineWebView::EngineWebView(Report report, QWindow *host)
    : _report(std::move(report))
    , _frame(new QWidget)
{
    _frame->setWindowFlag(Qt::FramelessWindowHint);
    auto *column = new QVBoxLayout(_frame);
    column->setContentsMargins(0, 0, 0, 0);
    _view = new QWebEngineView(_frame);
    column->addWidget(_view);
    QWebEnginePage *page = _view->page();
    // The program shows its own words for a page that cannot load.
    page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    auto *channel = new QWebChannel(page);
    auto *bridgeObject = new EngineWebBridge(channel);
    connect(bridgeObject, &EngineWebBridge::received, this, [this](const QVariantList &arguments) {
        _report(helperEvent(protocol::message,
                            {{protocol::arguments, QJsonArray::fromVariantList(arguments)},
                             {protocol::url, _view->url().toString(QUrl::FullyEncoded)}}));
    });
    channel->registerObject(QStringLiteral("wexo"), bridgeObject);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("wexo-bridge"));
    bridge.setSourceCode(engineBridgeScript());
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(false);
    page->scripts().insert(bridge);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A load stopped by the next navigation is no failure; a server's own error page is shown.
        if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
            info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        const bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                        info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        if (ok && !_shown) {
            // Shown only once something drew: until then the program's own placeholder shows.
            _shown = true;
            _frame->show();
        }
        _report(helperEvent(
            protocol::finished,
            {{protocol::ok, ok}, {protocol::url, info.url().toString(QUrl::FullyEncoded)}}));
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        _report(
            helperEvent(protocol::address, {{protocol::url, url.toString(QUrl::FullyEncoded)}}));
    });
    // Not opening the request is refusing it: nothing is created inside.
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                _report(helperEvent(
                    protocol::newWindow,
                    {{protocol::url, request.requestedUrl().toString(QUrl::FullyEncoded)}}));
            });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    _report(helperEvent(protocol::crashed));
            });
    QJsonObject ready;
    if (host) {
        _host = host;
        _frame->installEventFilter(this);
        _embed();
        _frame->resize(host->size());
        ready.insert(protocol::window, QString::number(_frame->winId()));
    }
    _report(helperEvent(protocol::ready, ready));
}

bool EngineWebView::eventFilter(QObject *watched, QEvent *event)
{
    // Qt makes the frame's native window anew when the engine's drawing surface arrives; the
    // new one starts as a window of its own and is put back into the host before it shows.
    if (watched == _frame && event->type() == QEvent::WinIdChange && _host) {
        _embed();
        _report(helperEvent(protocol::windowChanged,
                            {{protocol::window, QString::number(_frame->winId())}}));
    }
    return QObject::eventFilter(watched, event);
}

void EngineWebView::_embed()
{
    if (!_host || !_frame)
        return;
    _frame->winId();
    QWindow *window = _frame->windowHandle();
    if (window && window->parent() != _host) {
        window->setParent(_host);
        window->setPosition(0, 0);
    }
}

EngineWebView::~EngineWebView()
{
    delete _frame.data();
}

void EngineWebView::command(const QJsonObject &line)
{
    if (line.contains(protocol::load)) {
        _load(QUrl(line.value(protocol::load).toString(), QUrl::StrictMode));
    } else if (line.contains(protocol::resize)) {
        const QJsonArray size = line.value(protocol::resize).toArray();
        const int width = size.at(0).toInt(), height = size.at(1).toInt();
        if (width > 0 && height > 0 && width <= 16384 && height <= 16384)
            _frame->resize(width, height);
    }
}

void EngineWebView::_load(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Only web pages: the program asks for nothing else, and nothing else is opened on a line.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        _report(
            helperEvent(protocol::finished, {{protocol::ok, false},
                                             {protocol::url, url.toString(QUrl::FullyEncoded)}}));
        return;
    }
    _view->load(url);
}
