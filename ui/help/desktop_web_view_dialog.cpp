/*
 * Shows one outside page in a card over the window and passes its messages to the caller. The
 * constructor builds the title bar and a stack of two pages, the web view and a state panel,
 * connects the backend's signals and then starts the load. Those signals drive _viewState: a
 * stopped load leads to Shown, a failed load or engine to the panel, and a retry back to Loading.
 * Closing goes through the onClose input, which showDesktopWebView ties to the window stack before
 * it waits for the stack to report the dialog closed.
 */
#include "help/desktop_web_view_dialog.h"

#include "framing/kit_window_stack.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_ghost_icon_button.h"
#include "help/web_view_backend.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "look/ui_log.h"
#include "outside/open_external_page.h"
#include "progress/ui_busy_spinner.h"
#include "prompts/one_shot_answer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Logical pixels left free on each side of the card, so 48 in all from its width and its height.
constexpr int webViewEdgeMargin = 24;
constexpr qreal webViewCardRadius = 16;

// The title shown in one line, cut with an ellipsis to the room it has.
class WebViewTitleLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // Keeps the uncut text apart, since the label's own text is the shortened one and could not be
    // widened again.
    void setFullText(const QString &text)
    {
        _full = text;
        setToolTip(text);
        _elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        _elide();
    }
    // A minimum width of 0 lets the layout squeeze the title below the width of its text; the cut
    // then follows in resizeEvent.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    void _elide() { setText(fontMetrics().elidedText(_full, Qt::ElideRight, width())); }

    QString _full;
};

} // namespace

// Takes nine tenths of the window, holds that within fixed bounds, then lets the edge margin win
// over the lower bound. A window of 1000 by 700 gives 900 by 630. One of 360 by 500 gives 324 by
// 450 at first, and the margin cuts the width to 360 - 48 = 312. A window smaller than the margins
// gives 0, not a negative size.
QSize DesktopWebViewDialog::dialogSize(QSize window)
{
    const int width = std::clamp(int(std::lround(window.width() * 0.9)), 320, 1100);
    const int height = std::clamp(int(std::lround(window.height() * 0.9)), 400, 820);
    return {std::max(0, std::min(width, window.width() - 2 * webViewEdgeMargin)),
            std::max(0, std::min(height, window.height() - 2 * webViewEdgeMargin))};
}

QString DesktopWebViewDialog::messageText(const QVariantList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isNull())
        return {};
    const QVariant &first = arguments.first();
    // Script numbers arrive as doubles; a whole one reads as the page wrote it.
    if (first.typeId() == QMetaType::Double) {
        const double value = first.toDouble();
        // The finite check comes first because a cast of NaN or infinity to an integer is
        // undefined. Below 1e15 a whole double fits qint64 exactly, so 3.0 becomes "3", while 2.5
        // goes on to valueText.
        if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
            return QString::number(qint64(value));
    }
    return AppTranslations::valueText(first);
}

// Scheme and host are compared without regard to case. An address without a host matches nothing,
// not even itself. port() is -1 where the address names no port, so both must leave it out or name
// the same one.
bool DesktopWebViewDialog::isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

DesktopWebViewDialog::DesktopWebViewDialog(UrlOpener *opener, Inputs inputs,
                                           std::unique_ptr<WebViewBackend> backend, QWidget *parent)
    : QWidget(parent)
    , _opener(opener)
    , _inputs(std::move(inputs))
    , _backend(std::move(backend))
    , _card(new QWidget(this))
    , _title(new WebViewTitleLabel(_card))
    , _spinner(new UiBusySpinner(14, _card))
    , _openInBrowserButton(new UiGhostIconButton(
          Icon::OpenInNew, kit_look::current().text(QStringLiteral("web_view_open_in_browser")),
          [this] { _openInBrowser(); }, std::nullopt, 0, _card))
    , _close(new UiGhostIconButton(
          Icon::Close, kit_look::current().text(QStringLiteral("web_view_close")),
          [this] {
              if (_inputs.onClose)
                  _inputs.onClose();
          },
          std::nullopt, 0, _card))
{
    setObjectName(QStringLiteral("desktopWebViewDialog"));
    _card->setObjectName(QStringLiteral("webViewCard"));
    _title->setObjectName(QStringLiteral("webViewTitle"));
    _title->setTextFormat(Qt::PlainText);
    // The member is a plain QLabel pointer because the label class is local to this file; the cast
    // holds since the constructor made the object as that class.
    static_cast<WebViewTitleLabel *>(_title)->setFullText(_inputs.title);
    const KitLook &look = kit_look::current();

    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(18, 10, 10, 10);
    bar->setSpacing(8);
    bar->addWidget(_title, 1);
    bar->addWidget(_spinner);
    bar->addWidget(_openInBrowserButton);
    bar->addWidget(_close);
    column->addLayout(bar);
    auto *divider = new QFrame(_card);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    column->addWidget(divider);
    _body = new QStackedWidget(_card);
    QWidget *view = _backend->widget();
    view->setObjectName(QStringLiteral("webView"));
    // Added first, so the view is the page at index 0, which _tryAgain relies on, and the one the
    // stack shows at the start.
    _body->addWidget(view);
    _statePanel = new QWidget(_body);
    _statePanel->setObjectName(QStringLiteral("webViewState"));
    auto *panel = new QVBoxLayout(_statePanel);
    panel->setContentsMargins(32, 32, 32, 32);
    panel->setSpacing(10);
    panel->addStretch(1);
    _stateTitle = new QLabel(_statePanel);
    _stateTitle->setObjectName(QStringLiteral("webViewStateTitle"));
    _stateTitle->setTextFormat(Qt::PlainText);
    _stateTitle->setAlignment(Qt::AlignCenter);
    _stateTitle->setWordWrap(true);
    panel->addWidget(_stateTitle);
    _stateText = new QLabel(_statePanel);
    _stateText->setObjectName(QStringLiteral("webViewStateText"));
    _stateText->setTextFormat(Qt::PlainText);
    _stateText->setAlignment(Qt::AlignCenter);
    _stateText->setWordWrap(true);
    _stateText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panel->addWidget(_stateText);
    _retryButton = new UiCompactButton(
        look.text(QStringLiteral("web_view_retry")), Icon::Refresh, [this] { _tryAgain(); },
        _statePanel);
    panel->addSpacing(6);
    panel->addWidget(_retryButton, 0, Qt::AlignHCenter);
    panel->addStretch(1);
    _body->addWidget(_statePanel);
    column->addWidget(_body, 1);

    // The signals are connected before load() is called below, so nothing the backend reports
    // during that call is missed.
    connect(_backend.get(), &WebViewBackend::loadStopped, this,
            &DesktopWebViewDialog::_onLoadStopped);
    connect(_backend.get(), &WebViewBackend::loadFailed, this,
            &DesktopWebViewDialog::_onLoadFailed);
    connect(_backend.get(), &WebViewBackend::engineFailed, this,
            &DesktopWebViewDialog::_onEngineFailed);
    connect(_backend.get(), &WebViewBackend::messageReceived, this,
            &DesktopWebViewDialog::_onMessage);
    connect(_backend.get(), &WebViewBackend::newWindowRequested, this,
            [this](const QUrl &url) { WebViewBackend::openRequestedWindow(_opener, url); });
    kit_look::follow(this, [this, divider](const KitLook &now) {
        _title->setFont(now.font(15, 600));
        QPalette palette = _title->palette();
        palette.setColor(QPalette::WindowText, now.onSurface);
        palette.setColor(QPalette::Text, now.onSurface);
        _card->setPalette(palette);
        _title->setPalette(palette);
        _spinner->setColor(now.accent);
        QPalette dividerPalette = divider->palette();
        dividerPalette.setColor(QPalette::Window, now.divider);
        divider->setPalette(dividerPalette);
        _stateTitle->setFont(now.font(16, 600));
        _stateTitle->setPalette(palette);
        _stateText->setFont(now.font(13, 400));
        QPalette mutedPalette = palette;
        mutedPalette.setColor(QPalette::WindowText, now.muted);
        _stateText->setPalette(mutedPalette);
        // paintEvent reads the barrier and frame colours from the current look, so they change
        // only with a repaint.
        update();
    });
    _backend->load(QUrl(_inputs.url));
}

// Defined here because the header only declares WebViewBackend, and the unique_ptr needs the full
// type to delete it.
DesktopWebViewDialog::~DesktopWebViewDialog() = default;

void DesktopWebViewDialog::_onLoadStopped()
{
    // Only a stop that ends a running load of a visible dialog counts. After a failure _showState
    // has cleared _loading, so the stop that may follow does not turn Failed into Shown.
    if (!_loading || !isVisible())
        return;
    _loading = false;
    _spinner->hide();
    // While the browser's answer is awaited after an engine failure, _loading is still true but
    // the state is InBrowser; a stop arriving then must not overwrite it.
    if (_viewState == ViewState::Loading)
        _viewState = ViewState::Shown;
}

// Counts after a page was shown too, so a later page that fails also gives way to the panel. Once
// the page went to the browser the failure is ignored, or the retry panel would replace that
// notice.
void DesktopWebViewDialog::_onLoadFailed()
{
    if (_viewState == ViewState::InBrowser)
        return;
    const KitLook &look = kit_look::current();
    _showState(ViewState::Failed, look.text(QStringLiteral("web_view_failed_title")),
               look.text(QStringLiteral("web_view_failed_hint")));
}

// The state check also stops a second engine failure from opening the browser again.
void DesktopWebViewDialog::_onEngineFailed()
{
    if (_viewState == ViewState::InBrowser)
        return;
    // The page still reaches the user, in the browser; the dialog says where it went once the
    // browser answered, and the spinner turns until then.
    _viewState = ViewState::InBrowser;
    // The answer may come after the dialog is gone, so the callback holds a weak pointer and tests
    // it before touching anything.
    QPointer<DesktopWebViewDialog> self(this);
    openExternalPageThen(_opener, _inputs.url, [self](bool opened) {
        if (!self)
            return;
        const WebViewFallback said =
            WebViewFallback::of(kit_look::current().translator(), opened, self->_inputs.url);
        self->_showState(ViewState::InBrowser, said.title, said.text);
    });
}

// The way to the panel for both failures. It ends the loading state along with the spinner, and
// offers the retry button for Failed only, since _tryAgain does nothing in another state.
void DesktopWebViewDialog::_showState(ViewState state, const QString &title, const QString &text)
{
    _viewState = state;
    _loading = false;
    _spinner->hide();
    _stateTitle->setText(title);
    _stateText->setText(text);
    _retryButton->setVisible(state == ViewState::Failed);
    _body->setCurrentWidget(_statePanel);
}

void DesktopWebViewDialog::_tryAgain()
{
    if (_viewState != ViewState::Failed)
        return;
    _viewState = ViewState::Loading;
    // Must be true again before the load, or _onLoadStopped would ignore the stop of the new
    // attempt and the spinner would keep turning.
    _loading = true;
    _spinner->show();
    _body->setCurrentIndex(0);
    // Loads the address the dialog was opened with, not one the page navigated to later.
    _backend->load(QUrl(_inputs.url));
}

void DesktopWebViewDialog::_onMessage(const QVariantList &arguments, const QUrl &pageUrl)
{
    // Checked before the message is even read: a page of another origin reaches neither onMessage
    // nor onClose, and leaves just a debug line without its path and query.
    if (!isSameOrigin(pageUrl, QUrl(_inputs.url))) {
        qCDebug(lcUi).noquote() << QStringLiteral("Web view: ignored a message from %1")
                                       .arg(pageUrl.toDisplayString(QUrl::RemovePath |
                                                                    QUrl::RemoveQuery));
        return;
    }
    const QString message = messageText(arguments);
    // The callback may end the caller's interest in this dialog; the close check comes after.
    QPointer<DesktopWebViewDialog> self(this);
    if (_inputs.onMessage)
        _inputs.onMessage(message);
    // self is tested first because the other conditions read members, which are gone if the
    // callback deleted the dialog. isVisible() keeps a dialog that the callback already hid from
    // being closed again. With closeOn holding "3", a script's number 3 closes too, as messageText
    // gives "3".
    if (self && _inputs.closeOn.contains(message) && isVisible() && _inputs.onClose)
        _inputs.onClose();
}

void DesktopWebViewDialog::_openInBrowser()
{
    // Opens the address from the inputs, whatever page the view has reached; the dialog stays
    // open.
    openExternalPage(_opener, _inputs.url, false);
}

void DesktopWebViewDialog::_place()
{
    // The dialog covers the whole layer, so its own size is the window size here. At 1000 by 700
    // the card of 900 by 630 lies at 50, 35.
    const QSize size = dialogSize(this->size());
    _card->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    // The page is clipped to the card's rounded shape.
    QPainterPath shape;
    // The mask is in the card's own coordinates, hence the origin at 0, 0 and not the card's
    // position.
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), webViewCardRadius, webViewCardRadius);
    _card->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void DesktopWebViewDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void DesktopWebViewDialog::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card closes nothing: the page may hold unsent input.
    event->accept();
}

void DesktopWebViewDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &look = kit_look::current();
    // The barrier is black at about 45 percent in a dark look and 20 percent in a light one.
    painter.fillRect(rect(), QColor(0, 0, 0, look.dark ? 115 : 51));
    // Drawn on the dialog, so it lies beneath the card's children, with the same rectangle and
    // radius as the mask.
    KitWidget::paintFrame(painter, QRectF(_card->geometry()), webViewCardRadius, look.card,
                          look.divider);
}

namespace desktop_web_view_dialog {

// The strings, the set and the callback are taken by value, because the coroutine goes on after
// the caller's arguments are gone. The opener is kept as a plain pointer and must outlive the
// dialog.
QCoro::Task<> showDesktopWebView(QWidget *context, UrlOpener *opener, QString title, QString url,
                                 QSet<QString> closeOn,
                                 DesktopWebViewDialog::MessageCallback onMessage)
{
    KitWindowStack *windows = KitWindowStack::of(context);
    if (!windows)
        co_return;
    OneShotAnswer<bool> closed;
    // onClose has to exist before the dialog that takes it, so it shares this holder, which is
    // filled once the dialog is made. The inner QPointer turns null when the dialog is deleted,
    // and a late call then does nothing.
    const auto self = std::make_shared<QPointer<QWidget>>();
    DesktopWebViewDialog::Inputs inputs;
    inputs.title = title;
    inputs.url = url;
    inputs.closeOn = std::move(closeOn);
    inputs.onMessage = std::move(onMessage);
    inputs.onClose = [windows = QPointer<KitWindowStack>(windows), self] {
        if (windows && *self)
            windows->close(*self);
    };
    auto *dialog = new DesktopWebViewDialog(opener, std::move(inputs),
                                            WebViewBackend::make(kit_look::current().translator()));
    *self = dialog;
    KitWindowStack::Options stackOptions;
    stackOptions.ownBarrier = true;
    // The stack's report is what ends the wait below, whichever way the dialog was closed.
    stackOptions.onClosed = [give = closed.giver()] { give(true); };
    // When the stack does not open the dialog, waiting would have no end to count on, so the call
    // completes at once.
    if (!windows->open(dialog, std::move(stackOptions)))
        co_return;
    co_await closed;
}

} // namespace desktop_web_view_dialog
