#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>

class QWebEngineView;
class QWidget;
class QWindow;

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

// The web view helper's page, drawn by QtWebEngine. Pages reach the program through one
// object: a script injected into every page offers `wexo.postMessage(…)`, whose arguments arrive
// as one list over a web channel. A page's new-window request is passed on and no window is
// created. Everything the page does is told as one event object to `report`.
class EngineWebView : public QObject
{
    Q_OBJECT

public:
    using Report = std::function<void(const QJsonObject &event)>;

    // With a host window the view lies inside it (the program's window); without, it is a
    // window of its own.
    EngineWebView(Report report, QWindow *host);
    ~EngineWebView() override;

    // Answers one line of the program.
    void command(const QJsonObject &line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _load(const QUrl &url);
    // Puts the frame's native window into the host's.
    void _embed();

    Report _report;
    QPointer<QWindow> _host;
    QPointer<QWidget> _frame;
    QWebEngineView *_view = nullptr;
    bool _shown = false;
};
