#pragma once

#include "help/web_view_backend.h"

#include <QPointer>

class QWebEngineView;

// The one object a page sees: its only call hands the arguments on. It knows nothing else, so a
// page can reach no other part of the program through the channel.
class EngineWebBridge : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void receive(const QVariantList &arguments) { emit received(arguments); }

signals:
    void received(const QVariantList &arguments);
};

// The web view drawn by QtWebEngine. Pages reach the program through one object: a script
// injected into every page offers `wexo.postMessage(…)`, whose arguments arrive as one list
// over a web channel. A page's new-window request is passed on and no window is created.
class EngineWebViewBackend : public WebViewBackend
{
    Q_OBJECT

public:
    EngineWebViewBackend();
    ~EngineWebViewBackend() override;

    // Makes new web views engine views. Call before the application object exists; the engine
    // itself starts only with the first view.
    static void install();

    QWidget *widget() override;
    void load(const QUrl &url) override;
    QUrl currentUrl() const override;

private:
    QPointer<QWebEngineView> _view;
    QUrl _pending;
};
