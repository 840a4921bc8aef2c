#pragma once

#include "help/web_view_backend.h"
#include "translator.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class QJsonObject;
class QProcess;

// Where the web view helper is and how its page is shown.
struct WebViewHelper
{
    // The helper program; its output is read as events (see web_view_protocol.h).
    QString program;
    // The page lies inside the program's own window. That needs a native window system (X11);
    // off it the helper's window would stand apart, so pages open in the browser instead. False
    // only for tests, whose helper draws off screen.
    bool embed = true;
};

// The in-app web view drawn by the helper program, started on the first show and ended with the
// view: the program itself never loads the engine. Until the first page drew, the view shows a
// placeholder that says it loads or why no page came. A page that cannot load is `loadFailed`;
// a helper that cannot run here
// (missing, started as root with the engine's sandbox on, no window system to embed into), does
// not start, or ends on its own is `engineFailed`, and the program lives on.
class HelperWebViewBackend : public WebViewBackend
{
    Q_OBJECT

public:
    HelperWebViewBackend(WebViewHelper helper, const Translator &texts);
    ~HelperWebViewBackend() override;

    // Makes new web views helper views over the helper found by helperProgram.
    static void install();
    // Where the helper is for a program in programDir: beside it (the build folder), else in
    // the installed program's libexec folder (/usr/bin/wexo: /usr/libexec/wexo/wexo-web-view).
    // The installed place when neither holds one, which the view then reports as missing.
    static QString helperProgram(const QString &programDir);
    // Why the helper cannot draw pages here, for the log; empty when it can.
    static QString obstacle(const WebViewHelper &helper);

    QWidget *widget() override;
    void load(const QUrl &url) override;
    QUrl currentUrl() const override { return _shown.isEmpty() ? _url : _shown; }

    bool isRunning() const { return _process != nullptr; }
    // The helper's own native window inside the view's, once it said so; 0 before and when the
    // page is not embedded.
    quint64 helperWindow() const { return _helperWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _start();
    void _restack();
    void _stop();
    void _readEvents();
    void _handle(const QJsonObject &event);
    void _fail(const QString &why);
    void _send(const QJsonObject &line);
    void _sendSize();
    void _say(const QString &text, bool busy);

    WebViewHelper _helper;
    Translator _texts;
    QPointer<QWidget> _host;
    class UiBusySpinner *_spinner = nullptr;
    class QLabel *_placeholder = nullptr;
    QProcess *_process = nullptr;
    QTimer _startWatch;
    QByteArray _pending;
    QUrl _url;
    QUrl _shown;
    quint64 _helperWindow = 0;
    bool _ready = false;
    bool _failed = false;
};
