#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class AppState;
class AuthBusySpinner;
class QLabel;
class UiGhostIconButton;
class WebViewBackend;

// An outside page inside the program: a card with a title bar (title, a spinner until the first
// load stopped, open in browser, close) over an embedded web view. The page may talk back
// through its script handler "wexo"; a message counts only while the page is on the origin the
// dialog opened, so no other site it navigates to can close it or reach the caller. A request
// for a new window opens http and https addresses in the browser and nothing else. The dialog
// fills its host's layer and draws its own barrier, which a click does not close.
class DesktopWebViewDialog : public QWidget
{
    Q_OBJECT

public:
    using MessageCallback = std::function<void(const QString &message)>;

    struct Options
    {
        QString title;
        QString url;
        MessageCallback onMessage;
        QSet<QString> closeOn;
        // Closes the dialog; called by the close button and a closing message.
        std::function<void()> onClose;
    };

    // The card's size in a window of the given logical size.
    static QSize dialogSize(QSize window);
    // A handler call's message: the text form of its first argument, empty for none or null.
    static QString messageText(const QVariantList &arguments);
    static bool isSameOrigin(const QUrl &a, const QUrl &b);

    DesktopWebViewDialog(AppState &state, Options options, std::unique_ptr<WebViewBackend> backend,
                         QWidget *parent = nullptr);
    ~DesktopWebViewDialog() override;

    bool isLoading() const { return _loading; }
    WebViewBackend &backend() const { return *_backend; }
    QWidget *card() const { return _card; }
    QLabel *titleLabel() const { return _title; }
    AuthBusySpinner *spinner() const { return _spinner; }
    UiGhostIconButton *openInBrowserButton() const { return _openInBrowserButton; }
    UiGhostIconButton *closeButton() const { return _close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _place();
    void _onLoadStopped();
    void _onMessage(const QVariantList &arguments, const QUrl &pageUrl);
    void _openInBrowser();

    AppState &_state;
    Options _options;
    std::unique_ptr<WebViewBackend> _backend;
    bool _loading = true;
    QWidget *_card;
    QLabel *_title;
    AuthBusySpinner *_spinner;
    UiGhostIconButton *_openInBrowserButton;
    UiGhostIconButton *_close;
};

namespace desktop_web_view_dialog {

// Shows the page over the window the context lies in and completes when the dialog closed (at
// once when there is no window).
QCoro::Task<> showDesktopWebView(QWidget *context, AppState &state, QString title, QString url,
                                 QSet<QString> closeOn = {},
                                 DesktopWebViewDialog::MessageCallback onMessage = {});

} // namespace desktop_web_view_dialog
