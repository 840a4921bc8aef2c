#pragma once

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class UiBusySpinner;
class QLabel;
class UiCompactButton;
class UrlOpener;
class UiGhostIconButton;
class WebViewBackend;

// An outside page inside the program: a card with a title bar (title, a spinner until the first
// load stopped, open in browser, close) over an embedded web view. The page may talk back
// through its script handler "wexo"; a message counts only while the page is on the origin the
// dialog opened, so no other site it navigates to can close it or reach the caller. A request
// for a new window opens http and https addresses in the browser and nothing else. The dialog
// fills its stack's layer and draws its own barrier, which a click does not close.
//
// The view never takes the program down: a page that cannot load shows what went wrong with a
// way to try again, and where the view cannot run at all the page opens in the browser and the
// dialog says so.
class DesktopWebViewDialog : public QWidget
{
    Q_OBJECT

public:
    enum class ViewState {
        Loading,   // until the first page was shown
        Shown,     // a page was shown
        Failed,    // the page could not be loaded
        InBrowser, // the view cannot run here: the page went to the browser
    };

    using MessageCallback = std::function<void(const QString &message)>;

    struct Inputs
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

    DesktopWebViewDialog(UrlOpener *opener, Inputs inputs, std::unique_ptr<WebViewBackend> backend,
                         QWidget *parent = nullptr);
    ~DesktopWebViewDialog() override;

    bool isLoading() const { return _loading; }
    ViewState viewState() const { return _viewState; }
    // What the dialog's body says in the failed and in-browser states.
    QLabel *stateTitle() const { return _stateTitle; }
    QLabel *stateText() const { return _stateText; }
    UiCompactButton *retryButton() const { return _retryButton; }
    WebViewBackend &backend() const { return *_backend; }
    QWidget *card() const { return _card; }
    QLabel *titleLabel() const { return _title; }
    UiBusySpinner *spinner() const { return _spinner; }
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
    void _onLoadFailed();
    void _onEngineFailed();
    void _tryAgain();
    void _showState(ViewState state, const QString &title, const QString &text);

    UrlOpener *_opener;
    Inputs _inputs;
    std::unique_ptr<WebViewBackend> _backend;
    bool _loading = true;
    ViewState _viewState = ViewState::Loading;
    QWidget *_card;
    QLabel *_title;
    UiBusySpinner *_spinner;
    UiGhostIconButton *_openInBrowserButton;
    UiGhostIconButton *_close;
    class QStackedWidget *_body = nullptr;
    QWidget *_statePanel = nullptr;
    QLabel *_stateTitle = nullptr;
    QLabel *_stateText = nullptr;
    UiCompactButton *_retryButton = nullptr;
};

namespace desktop_web_view_dialog {

// Shows the page over the window the context lies in and completes when the dialog closed (at
// once when there is no window).
QCoro::Task<> showDesktopWebView(QWidget *context, UrlOpener *opener, QString title, QString url,
                                 QSet<QString> closeOn = {},
                                 DesktopWebViewDialog::MessageCallback onMessage = {});

} // namespace desktop_web_view_dialog
