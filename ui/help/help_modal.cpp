/*
 * Shows the help window: a hub of cards, or the documentation in an embedded web view, inside one
 * card that can be dragged. The controller holds the active view, the drag offset and the copied
 * mark; its change signal and a change of look both lead to _refresh. That rebuilds header, hub
 * and footer if what they show has changed, then brings the web view in line, then places the
 * card. The docs page and its view outlast the rebuilds, and a view whose engine failed gives way
 * to a notice once the browser has answered.
 */
#include "help/help_modal.h"

#include "framing/ui_compact_button.h"
#include "framing/ui_drag_header.h"
#include "framing/ui_ghost_icon_button.h"
#include "framing/ui_modal_card.h"
#include "help/help_docs_card.h"
#include "help/help_support_card.h"
#include "help/settings_feedback_section.h"
#include "help/web_view_backend.h"
#include "icons/icon_cache.h"
#include "icons/icon_painter.h"
#include "look/kit_look_provider.h"
#include "outside/open_external_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A missing widget or no focus at all gives false. The widget is compared itself too, because
// isAncestorOf does not count a widget as its own ancestor.
bool holdsFocus(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return widget && focused && (focused == widget || widget->isAncestorOf(focused));
}

// The help icon on an accent square, the hub's emblem.
class HelpEmblem : public QWidget
{
public:
    HelpEmblem(QColor accent, QWidget *parent)
        : QWidget(parent)
        , _accent(accent)
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(_accent, 0.15));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        // Seven in on each side of the 32 square leaves an icon of 18 by 18.
        icon_painter::paint(painter, Icon::Help, QRectF(rect()).adjusted(7, 7, -7, -7), _accent);
    }

private:
    QColor _accent;
};

// The surface is a faint tint rather than a solid colour: white at 4 percent on a dark look, the
// text colour at 2.5 percent on a light one.
HelpCardColours helpColoursOf(const KitLook &look)
{
    return {kit_look::withAlpha(look.dark ? QColor(Qt::white) : look.onSurface,
                                look.dark ? 0.04 : 0.025),
            look.divider, look.onSurface, look.muted};
}

QString helpText(const char *key)
{
    return kit_look::current().text(QString::fromLatin1(key));
}

} // namespace

// onClose must hold a function, since the close buttons and a press beside the card call it
// without a check.
HelpModal::HelpModal(UrlOpener *opener, std::function<void()> onClose, QString initialView,
                     HelpClipboard &clipboard, HelpModalController::Delay delay, QWidget *parent)
    : QWidget(parent)
    , _opener(opener)
    , _onClose(std::move(onClose))
    , _controller(new HelpModalController(std::move(initialView), clipboard, opener,
                                          std::move(delay), this))
    , _content(new QWidget)
    , _pages(new QStackedWidget(_content))
    , _docsPage(new QWidget(_pages))
{
    setObjectName(QStringLiteral("helpModal"));
    _card = new UiModalCard(720, 600, _content, this);
    _card->setObjectName(QStringLiteral("helpCard"));
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_pages, 1);
    auto *docsColumn = new QVBoxLayout(_docsPage);
    docsColumn->setContentsMargins(0, 0, 0, 0);
    // This page is added once and stays, as it holds the web view that _syncDocsView keeps; the
    // hub beside it is made anew by _rebuild.
    _pages->addWidget(_docsPage);
    connect(_controller, &HelpModalController::changed, this, &HelpModal::_refresh);
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

HelpModal::~HelpModal() = default;

// The visible card without its shadow, centred and then shifted by the drag. In a window of 1200
// by 800, a card of 720 by 600 with an offset of 10.4, -5.6 lies at 240 + 10, 100 - 6, so at 250,
// 94.
QRect HelpModal::cardRect() const
{
    const QSize size = HelpModalController::cardSize(_controller->activeView(), this->size());
    const QPointF offset = _controller->dragOffset();
    return QRect(QPoint((width() - size.width()) / 2 + int(std::lround(offset.x())),
                        (height() - size.height()) / 2 + int(std::lround(offset.y()))),
                 size);
}

void HelpModal::_refresh()
{
    const KitLook &look = kit_look::current();
    // Only a change of what the pages show rebuilds them; a drag only moves the card.
    const QString builtFor =
        QStringList{_controller->activeView(),
                    _controller->emailCopied() ? QStringLiteral("copied") : QString()}
            .join(u'/');
    // The key joins the view and the copied mark: a view "x" gives "x/" and, once the address was
    // copied, "x/copied". The missing look forces the first build.
    if (builtFor != _builtFor || !_builtLook || look != *_builtLook) {
        _builtFor = builtFor;
        _builtLook = look;
        _rebuild();
    }
    // Runs after the rebuild, so that the header and the current page already belong to the active
    // view.
    _syncDocsView();
    _place();
    update();
}

// Makes the header for one of the two pages; _rebuild replaces it as a whole rather than switching
// its parts.
QWidget *HelpModal::_makeHeader(bool docs)
{
    const KitLook &look = kit_look::current();
    auto *header = new UiDragHeader([this](QPointF delta) { _controller->drag(delta); }, _content);
    header->setObjectName(QStringLiteral("helpHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(18, 14, 12, 14);
    row->setSpacing(10);
    auto *title = new QLabel(helpText(docs ? "help_docs_title" : "help_title"), header);
    title->setObjectName(QStringLiteral("helpTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(look.font(17, 700));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, look.onSurface);
    title->setPalette(palette);
    // These buttons belonged to the previous header, which is about to be deleted. On the hub they
    // stay null, which is why _showDocsFallback tests _back.
    _back = _reload = _openDocs = nullptr;
    if (docs) {
        auto *back = new QPushButton(icon_cache::icon(Icon::ArrowBack, 16, look.onSurface),
                                     helpText("help_docs_back"), header);
        back->setObjectName(QStringLiteral("helpDocsBack"));
        back->setFlat(true);
        back->setCursor(Qt::PointingHandCursor);
        connect(back, &QPushButton::clicked, _controller, &HelpModalController::backToHub);
        row->addWidget(back);
        _back = back;
        row->addWidget(title, 1);
        const Translator texts = look.translator();
        _openDocs = new UiGhostIconButton(
            Icon::OpenInNew, helpText("help_docs_open_browser"),
            [this, texts] { _controller->openDocsWebsite(texts); }, std::nullopt, 0, header);
        _openDocs->setObjectName(QStringLiteral("helpDocsOpenBrowser"));
        row->addWidget(_openDocs);
        // The product's own word in both languages.
        _reload = new UiGhostIconButton(
            Icon::Refresh, QStringLiteral("Reload"), [this] { _controller->reloadDocs(); },
            std::nullopt, 0, header);
        _reload->setObjectName(QStringLiteral("helpDocsReload"));
        row->addWidget(_reload);
    } else {
        row->addWidget(new HelpEmblem(look.accent, header));
        row->addWidget(title, 1);
    }
    _closeIcon = new UiGhostIconButton(
        Icon::Close, helpText("completed_tasks_close"), [this] { _onClose(); }, std::nullopt, 0,
        header);
    _closeIcon->setObjectName(QStringLiteral("helpCloseIcon"));
    row->addWidget(_closeIcon);
    return header;
}

QWidget *HelpModal::_makeHub()
{
    const KitLook &look = kit_look::current();
    const HelpCardColours colours = helpColoursOf(look);
    auto *scroll = new QScrollArea(_pages);
    scroll->setObjectName(QStringLiteral("helpHub"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long texts wrap and only the height scrolls;
    // the horizontal bar is not needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(18, 4, 18, 18);
    column->setSpacing(18);
    _docsCard = new HelpDocsCard(
        look.translator(), colours, [this] { _controller->openDocs(); }, inner);
    column->addWidget(_docsCard);
    HelpSupportCard::Inputs inputs;
    inputs.onOpenWebsite = [this] { _controller->openSupportWebsite(); };
    inputs.onSendEmail = [this] { _controller->sendSupportEmail(); };
    inputs.onCopyEmail = [this] { _controller->copyEmailAddress(); };
    // The copied mark is passed in as a value. It is part of the key in _refresh, so a change of
    // it leads to a new card.
    _supportCard =
        new HelpSupportCard(look.dark, look.translator(), colours, look.success, look.warning,
                            _controller->emailCopied(), std::move(inputs), inner);
    column->addWidget(_supportCard);
    _feedback = new SettingsFeedbackSection(_opener, inner);
    column->addWidget(_feedback);
    // Takes up the spare height, so the cards keep their own height at the top.
    column->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

void HelpModal::_rebuild()
{
    const bool docs = _controller->showsDocs();
    // The keys stay in the window when the control they were on goes with its page (the docs
    // opened, Back), or Escape would reach nothing until a click.
    bool focusGoes = false;
    // Replaced widgets go later: the rebuild may run inside one of their own click handlers.
    for (QWidget *old : {_header, _hub, _footer})
        if (old) {
            // Asked before hide(), because hiding a widget takes the focus away from it. The or
            // keeps a hit from an earlier part.
            focusGoes = focusGoes || holdsFocus(old);
            // Hidden at once, since deleteLater leaves the widget in the layout until control
            // returns to the event loop, and it would show beside its replacement.
            old->hide();
            old->deleteLater();
        }
    // The old cards go with their hub, and the docs page makes no new ones, so the pointers must
    // not be left behind.
    _docsCard = nullptr;
    _supportCard = nullptr;
    _feedback = nullptr;
    auto *column = static_cast<QVBoxLayout *>(_content->layout());
    _header = _makeHeader(docs);
    // Goes in above the pages; the footer is appended below them.
    column->insertWidget(0, _header);
    _hub = docs ? nullptr : _makeHub();
    if (_hub) {
        _pages->addWidget(_hub);
        _pages->setCurrentWidget(_hub);
    } else {
        _pages->setCurrentWidget(_docsPage);
    }
    _footer = new QWidget(_content);
    auto *footerRow = new QHBoxLayout(_footer);
    footerRow->setContentsMargins(18, 10, 18, 16);
    footerRow->addStretch(1);
    auto *close = new UiCompactButton(
        helpText("completed_tasks_close"), Icon::None, [this] { _onClose(); }, _footer);
    close->setObjectName(QStringLiteral("helpCloseButton"));
    footerRow->addWidget(close);
    _closeButton = close;
    column->addWidget(_footer);
    // The docs page has Back for the keys and the hub has the button of the docs card; the other
    // page's pointer is null at this point, so the choice must follow docs.
    if (focusGoes)
        (docs ? _back : _docsCard->openButton())->setFocus(Qt::OtherFocusReason);
}

// Brings the web view in line with the controller. It may run at each refresh, a drag included, so
// it loads only when the key differs from the one last loaded.
void HelpModal::_syncDocsView()
{
    if (!_controller->showsDocs()) {
        // The view stays, hidden with its page, and loads anew when the page comes back.
        _dropDocsNotice();
        // An empty key matches no later one and also marks the next opening as no reload, so the
        // start page loads then.
        _docsKey.clear();
        return;
    }
    const Translator texts = kit_look::current().translator();
    const QString key = _controller->docsViewKey(texts);
    if (key == _docsKey && _docsView)
        return;
    // A reload (the same language, the page still open) shows again the page the user reached,
    // not the start page; a fresh view after a failure has none to show yet.
    const auto languageOf = [](const QString &viewKey) { return viewKey.section(u'|', 1); };
    // Everything after the first bar of the key counts as the language. From "1|en" to "2|en" is a
    // reload, from "1|en" to "2|de" is not.
    const bool reload = !_docsKey.isEmpty() && languageOf(_docsKey) == languageOf(key);
    // Read before the view is replaced or loads anew, while it still knows the page the user
    // reached.
    const QUrl shown = reload && _docsView && !_docsFailed ? _docsView->currentUrl() : QUrl();
    _dropDocsNotice();
    _docsKey = key;
    // One view for the window's life: a reload, another language or a return from the hub loads
    // the page again in it. The view's native window turns the card's widgets into native
    // windows too, and a second native view among them leaves the card unpainted: the header
    // went blank and, after Back, the old page stayed on screen over the hub.
    if (!_docsView || _docsFailed) {
        _docsFailed = false;
        // The assignment lets go of a failed view, so the weak pointer held by its pending browser
        // answer no longer leads anywhere.
        _docsView = WebViewBackend::make(texts);
        QWidget *view = _docsView->widget();
        view->setParent(_docsPage);
        _docsPage->layout()->addWidget(view);
        // Connected inside this branch because the connections belong to the new view; a view that
        // is kept still has its own.
        connect(_docsView.get(), &WebViewBackend::newWindowRequested, this,
                [this](const QUrl &url) { WebViewBackend::openRequestedWindow(_opener, url); });
        connect(_docsView.get(), &WebViewBackend::engineFailed, this,
                &HelpModal::_onDocsEngineFailed);
    }
    // setParent leaves a widget hidden, so a new view has to be shown explicitly.
    _docsView->widget()->show();
    // shown is an invalid address unless this is a reload of a working view, and then the start
    // address is used.
    _docsView->load(shown.isValid() ? shown : QUrl(_controller->docsAddress(texts)));
}

// Marks the view as failed but leaves the key, so further refreshes do not try again; the next
// reload, language change or return to the page makes a fresh view.
void HelpModal::_onDocsEngineFailed()
{
    // Where no page can be shown here, the documentation still reaches the user in the browser;
    // the page says so once the browser answered, or gives the address when none opened.
    _docsFailed = true;
    const Translator texts = kit_look::current().translator();
    const QString address = _controller->docsAddress(texts);
    // Kept to be compared when the answer comes: going back to the hub clears _docsKey, and a
    // reload or another language changes it.
    const QString key = _docsKey;
    QPointer<HelpModal> self(this);
    // A late answer concerns this view only: a return to the page since made a fresh one.
    QPointer<WebViewBackend> failed(_docsView.get());
    openExternalPageThen(_opener, address, [self, failed, texts, key, address](bool opened) {
        if (self && failed && self->_docsView.get() == failed && self->_docsKey == key)
            self->_showDocsFallback(WebViewFallback::of(texts, opened, address));
    });
}

void HelpModal::_showDocsFallback(const WebViewFallback &said)
{
    // A second answer replaces the notice of the first.
    _dropDocsNotice();
    const KitLook &look = kit_look::current();
    // Asked before the view is hidden, which would take the focus from it; the keys then go to
    // Back, so they stay within the window.
    const bool focusGoes = holdsFocus(_docsView->widget());
    _docsView->widget()->hide();
    if (focusGoes && _back)
        _back->setFocus(Qt::OtherFocusReason);
    _docsNotice = new QWidget(_docsPage);
    _docsNotice->setObjectName(QStringLiteral("helpDocsNotice"));
    auto *column = new QVBoxLayout(_docsNotice);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(10);
    column->addStretch(1);
    QPalette palette = _docsNotice->palette();
    palette.setColor(QPalette::WindowText, look.onSurface);
    _docsNoticeTitle = new QLabel(said.title, _docsNotice);
    _docsNoticeTitle->setTextFormat(Qt::PlainText);
    _docsNoticeTitle->setAlignment(Qt::AlignCenter);
    _docsNoticeTitle->setWordWrap(true);
    _docsNoticeTitle->setFont(look.font(16, 600));
    _docsNoticeTitle->setPalette(palette);
    column->addWidget(_docsNoticeTitle);
    // Selectable: without a browser the user copies the address from here.
    _docsNoticeText = new QLabel(said.text, _docsNotice);
    _docsNoticeText->setTextFormat(Qt::PlainText);
    _docsNoticeText->setAlignment(Qt::AlignCenter);
    _docsNoticeText->setWordWrap(true);
    _docsNoticeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _docsNoticeText->setFont(look.font(13, 400));
    // The title has its own copy of the palette by now, so the change to the muted colour affects
    // the text alone.
    palette.setColor(QPalette::WindowText, look.muted);
    _docsNoticeText->setPalette(palette);
    column->addWidget(_docsNoticeText);
    column->addStretch(1);
    // The notice shares the layout with the view; the hidden view takes no room, so the notice
    // fills the page.
    _docsPage->layout()->addWidget(_docsNotice);
    _docsNotice->show();
}

void HelpModal::_dropDocsNotice()
{
    // Deleting the notice deletes its two labels as its children, so their pointers are cleared
    // along with it. Without a notice this does nothing.
    delete _docsNotice;
    _docsNotice = nullptr;
    _docsNoticeTitle = nullptr;
    _docsNoticeText = nullptr;
}

void HelpModal::_place()
{
    const QRect box = cardRect();
    // The card widget includes its shadow, so it is wider and higher than the visible box by the
    // margin on both sides, and its corner moves out by the same margin.
    _card->setFixedSize(box.width() + 2 * UiModalCard::shadowMargin,
                        box.height() + 2 * UiModalCard::shadowMargin);
    _card->move(box.left() - UiModalCard::shadowMargin, box.top() - UiModalCard::shadowMargin + 10);
}

void HelpModal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void HelpModal::mousePressEvent(QMouseEvent *event)
{
    // Accepted before the callback, so that neither the event nor the window is touched once
    // _onClose has run.
    event->accept();
    // Presses inside the card that none of its widgets took arrive here as well, so the position
    // decides; only one outside the visible card closes.
    if (!cardRect().contains(event->position().toPoint()))
        _onClose();
}

void HelpModal::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at about 50 percent in a dark look and 30 percent in a light one. The card is a child
    // widget and is painted over it.
    painter.fillRect(rect(), QColor(0, 0, 0, kit_look::current().dark ? 128 : 77));
}
