/*
 * Shows the help windows and announcements over a filled board. HelpGalleryLayer carries the
 * board, an optional shade and one window, and places them in its resize event. Each builder makes
 * the layer first, which builds the board from the state and the mode, and then hands it the
 * window through setWindow. Texts and images are made up here, so no server has to answer.
 */
#include "screens/help_gallery.h"

#include "attachments/kit_image_loader.h"
#include "help/announcement_dialog.h"
#include "help/desktop_web_view_dialog.h"
#include "help/help_modal.h"
#include "help/user_jot_service.h"
#include "help/web_view_backend.h"
#include "look/kit_look.h"
#include "look/kit_look_provider.h"
#include "screens/board_gallery.h"
#include "screens/screen_stores.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace help_gallery {

namespace {

// The board with a window over it: filling the page, or centred at its size on a dimmed board.
class HelpGalleryLayer : public QWidget
{
public:
    // The board is built while the layer is constructed, so the state has its data before any
    // window is made on it. Taking the board as a child makes the layer its owner.
    HelpGalleryLayer(AppState &state, bool dark, bool dim)
        : _dim(dim)
        , _board(board_gallery::board(state, dark))
    {
        _board->setParent(this);
    }

    // Call it once, before the layer is first shown: it takes the window as a child but gives it
    // no place. That happens in the next resize event, which also reads the fill flag stored here.
    void setWindow(QWidget *window, bool fill)
    {
        _window = window;
        _fill = fill;
        // The dimming lies over the board and under the window.
        if (_dim) {
            _shade = new QWidget(this);
            // Lets the plain widget paint the background its style sheet sets.
            _shade->setAttribute(Qt::WA_StyledBackground);
            _shade->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 64);"));
        }
        window->setParent(this);
        window->raise();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        _board->setGeometry(rect());
        // There is a shade only on a dimmed layer, and no window before setWindow.
        if (_shade)
            _shade->setGeometry(rect());
        if (!_window)
            return;
        if (_fill) {
            _window->setGeometry(rect());
            return;
        }
        // The window gets its preferred size, cut to the layer where that is smaller. In a layer
        // of 1280 by 800 a hint of 520 by 600 is placed at (380, 100); a hint 900 high is cut to
        // 800 and starts at the top.
        const QSize size = _window->sizeHint().boundedTo(this->size());
        _window->setGeometry(
            QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }

private:
    bool _dim;
    bool _fill = true;
    QWidget *_board;
    QWidget *_window = nullptr;
    QWidget *_shade = nullptr;
};

// Draws the announcement's picture in memory: seven bars on a gradient. The gradient covers the
// whole image, whose pixels are undefined until painted.
QImage helpGalleryPicture()
{
    QImage image(1000, 520, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1000, 520);
    sky.setColorAt(0, QColor(0x6366F1));
    sky.setColorAt(1, QColor(0x22D3EE));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 70));
    // Each bar starts 25 higher and is 25 taller, so all end at 420: the first runs from 300 with
    // a height of 120, the last from 150 with 270.
    for (int i = 0; i < 7; ++i)
        painter.drawRoundedRect(QRectF(90 + i * 120, 300 - i * 25, 90, 120 + i * 25), 14, 14);
    return image;
}

// Title and text come in both languages whatever the current one is. Without extras the image and
// link fields stay as the type's defaults leave them.
AppAnnouncement galleryAnnouncement(bool withExtras)
{
    AppAnnouncement announcement;
    announcement.id = QStringLiteral("gallery");
    announcement.title = QStringLiteral("Neu: die Wochenansicht");
    announcement.titleEn = QStringLiteral("New: the week view");
    announcement.body = QStringLiteral(
        "Plane deine Woche auf einen Blick.\n\n- Termine und Aufgaben nebeneinander\n- "
        "**Ziehen** verschiebt eine Aufgabe auf einen anderen Tag");
    announcement.bodyEn = QStringLiteral(
        "Plan your week at a glance.\n\n- Meetings and tasks side by side\n- **Drag** a task to "
        "move it to another day");
    if (withExtras) {
        announcement.imageUrl = QStringLiteral("https://cdn.wexo.app/announcements/week.png");
        announcement.linkUrl = QStringLiteral("https://wexo.app/blog/week-view");
        announcement.linkLabel = QStringLiteral("Zum Artikel");
        announcement.linkLabelEn = QStringLiteral("Read the article");
    }
    return announcement;
}

QWidget *helpPage(AppState &state, bool dark, const QString &view)
{
    auto *layer = new HelpGalleryLayer(state, dark, false);
    layer->setWindow(new HelpModal(
                         ScreenStores::of(state).urlOpener, [] {}, view),
                     true);
    return layer;
}

QWidget *announcementPage(AppState &state, bool dark, bool withExtras)
{
    const AppAnnouncement announcement = galleryAnnouncement(withExtras);
    // The image is stored under the very address the announcement carries, and before the dialog
    // that asks for it exists. Change the address in one place only and the two no longer meet.
    if (withExtras)
        kit_image_loader::remember(QUrl(announcement.imageUrl), QSize(), helpGalleryPicture());
    auto *layer = new HelpGalleryLayer(state, dark, true);
    // Not filled: the dialog keeps its own size in the middle of the dimmed board.
    layer->setWindow(new AnnouncementDialog(ScreenStores::of(state).urlOpener, announcement, [] {}),
                     false);
    return layer;
}

} // namespace

QWidget *helpHub(AppState &state, bool dark)
{
    return helpPage(state, dark, QStringLiteral("hub"));
}

QWidget *helpDocs(AppState &state, bool dark)
{
    return helpPage(state, dark, QStringLiteral("docs"));
}

QWidget *webViewLoading(AppState &state, bool dark)
{
    // The same translator picks the title and goes to the backend, so both speak one language.
    const Translator texts = kit_look::current().translator();
    const bool german = texts.isGerman();
    DesktopWebViewDialog::Inputs options;
    options.title = german ? QStringLiteral("Was ist neu") : QStringLiteral("What's new");
    options.url = UserJotService::pageUrl(QStringLiteral("updates"));
    auto *layer = new HelpGalleryLayer(state, dark, false);
    // The picture never has an engine: the page stays loading, its address shown.
    layer->setWindow(new DesktopWebViewDialog(ScreenStores::of(state).urlOpener, std::move(options),
                                              std::make_unique<PlainWebViewBackend>(texts)),
                     true);
    return layer;
}

QWidget *announcementRich(AppState &state, bool dark)
{
    return announcementPage(state, dark, true);
}

QWidget *announcementPlain(AppState &state, bool dark)
{
    return announcementPage(state, dark, false);
}

} // namespace help_gallery
