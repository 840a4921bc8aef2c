#pragma once

#include "translator.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

class QWidget;
class UrlOpener;

// What the in-app web view needs from an embedded browser: load an address, tell when a load
// stopped, pass on a page's request for a new window (always refused: no window opens inside),
// and deliver the calls of the page's script handler "wexo" as argument lists. The view widget
// belongs to the backend's owner once made.
class WebViewBackend : public QObject
{
    Q_OBJECT

public:
    // Makes a view whose own words are in the translator's language.
    using Factory = std::function<std::unique_ptr<WebViewBackend>(const Translator &texts)>;

    ~WebViewBackend() override = default;

    // The view to lay out; made on first call.
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    // The address the page now shows (after its own navigation).
    virtual QUrl currentUrl() const = 0;

    // What new views are made with: the engine's when the program installed it, else the view
    // that only shows the address (its hint in German or English).
    static std::unique_ptr<WebViewBackend> make(const Translator &texts);
    static void setFactory(Factory factory);
    // Whether a real browser shows the pages.
    static bool hasEngine();
    // What a page's new-window request opens: http and https addresses go to the browser; any
    // other (a local file, a program's own scheme) is ignored, since the page chose it. False
    // when nothing opened.
    static bool openRequestedWindow(UrlOpener *opener, const QUrl &url);

signals:
    // A page was shown.
    void loadStopped();
    // The page could not be loaded (no connection, no such server, its process ended).
    void loadFailed();
    // No page can be shown by this view: its engine cannot run here or stopped.
    void engineFailed();
    // The page asked for a new window; nothing was created.
    void newWindowRequested(const QUrl &url);
    // A call of the script handler, with the page's address at the time of the call.
    void messageReceived(const QVariantList &arguments, const QUrl &pageUrl);
};

// What a page's place says when no view can show it and the page was handed to the browser:
// that it went there, or, when no browser opened it either, the address to copy.
struct WebViewFallback
{
    QString title;
    QString text;

    static WebViewFallback of(const Translator &texts, bool opened, const QString &url);
};

// The view without an engine: the address and a button to open it in the browser, which asks
// for a new window with it (so it opens outside, as such requests do). Its load never stops.
class PlainWebViewBackend : public WebViewBackend
{
    Q_OBJECT

public:
    explicit PlainWebViewBackend(const Translator &texts);
    ~PlainWebViewBackend() override;

    QWidget *widget() override;
    void load(const QUrl &url) override;
    QUrl currentUrl() const override { return _url; }

private:
    Translator _texts;
    QUrl _url;
    QPointer<QWidget> _widget;
    class QLabel *_address = nullptr;
};
