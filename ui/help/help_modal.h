#pragma once

#include "help/help_modal_controller.h"
#include "look/kit_look.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HelpDocsCard;
class HelpSupportCard;
class QLabel;
class QStackedWidget;
class SettingsFeedbackSection;
class UiModalCard;
class UrlOpener;
class WebViewBackend;
struct WebViewFallback;

// The help window: a draggable card over a dimmed backdrop with two pages, the hub (the
// documentation card, the support card and the feedback block) and the documentation shown
// inside the window. It fills its stack's layer; a click on the backdrop, the close icon and the
// close button call onClose. It follows the language and the theme while open.
class HelpModal : public QWidget
{
    Q_OBJECT

public:
    HelpModal(UrlOpener *opener, std::function<void()> onClose,
              QString initialView = QStringLiteral("hub"),
              HelpClipboard &clipboard = HelpClipboard::system(),
              HelpModalController::Delay delay = {}, QWidget *parent = nullptr);
    ~HelpModal() override;

    HelpModalController &controller() const { return *_controller; }
    // The card's box (without its shadow) in this widget's coordinates.
    QRect cardRect() const;
    QWidget *header() const { return _header; }
    HelpDocsCard *docsCard() const { return _docsCard; }
    HelpSupportCard *supportCard() const { return _supportCard; }
    SettingsFeedbackSection *feedbackSection() const { return _feedback; }
    // The documentation's view, made when that page was first shown and kept while the window
    // is open.
    WebViewBackend *docsView() const { return _docsView.get(); }
    QWidget *backButton() const { return _back; }
    QWidget *reloadButton() const { return _reload; }
    QWidget *openDocsButton() const { return _openDocs; }
    QWidget *closeIcon() const { return _closeIcon; }
    QWidget *closeButton() const { return _closeButton; }
    // What the documentation page says in place of a view that cannot run here; nullptr while
    // none is said.
    QLabel *docsNoticeTitle() const { return _docsNoticeTitle; }
    QLabel *docsNoticeText() const { return _docsNoticeText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void _refresh();
    void _rebuild();
    void _syncDocsView();
    void _place();
    QWidget *_makeHeader(bool docs);
    QWidget *_makeHub();
    void _onDocsEngineFailed();
    void _showDocsFallback(const WebViewFallback &said);
    void _dropDocsNotice();

    UrlOpener *_opener;
    std::function<void()> _onClose;
    HelpModalController *_controller;
    UiModalCard *_card;
    QWidget *_content;
    QStackedWidget *_pages;
    QWidget *_docsPage;
    QWidget *_header = nullptr;
    QWidget *_hub = nullptr;
    QWidget *_footer = nullptr;
    HelpDocsCard *_docsCard = nullptr;
    HelpSupportCard *_supportCard = nullptr;
    SettingsFeedbackSection *_feedback = nullptr;
    QWidget *_back = nullptr;
    QWidget *_reload = nullptr;
    QWidget *_openDocs = nullptr;
    QWidget *_closeIcon = nullptr;
    QWidget *_closeButton = nullptr;
    std::unique_ptr<WebViewBackend> _docsView;
    // The view could not run: the next reload makes a new one.
    bool _docsFailed = false;
    QWidget *_docsNotice = nullptr;
    QLabel *_docsNoticeTitle = nullptr;
    QLabel *_docsNoticeText = nullptr;
    QString _docsKey;
    QString _builtFor;
    std::optional<KitLook> _builtLook;
};
