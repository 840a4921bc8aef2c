/*
 * Shows one announcement as a rounded card with an optional picture, scrolling text and a row of
 * buttons. contentOf settles the texts and addresses first, and the constructor builds only the
 * widgets they call for, so the picture, body and link pointers can stay null. The picture is
 * loaded last and without blocking; sizeHint counts its height only once it has been revealed.
 * Painting reads the current look each time, while label and button colours are set again by
 * _applyColours.
 */
#include "help/announcement_dialog.h"

#include "attachments/kit_image_loader.h"
#include "framing/ui_compact_button.h"
#include "look/kit_look_provider.h"
#include "look/kit_widget.h"
#include "look/ui_log.h"
#include "markdown/inline_markdown.h"
#include "note_text/reading/ui_formatted_text.h"
#include "urls/url_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qreal announcementRadius = 18;

// The picture across the dialog's width, cropped to fill at most 240 px; hidden until loaded.
class AnnouncementPicture : public QWidget
{
public:
    explicit AnnouncementPicture(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("announcementPicture"));
        hide();
    }

    void setImage(const QImage &image)
    {
        _image = image;
        // A null image hides the widget again. The layout must also be told, since the height for
        // a given width has changed.
        setVisible(!_image.isNull());
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Also keeps the division below from dividing by zero.
        if (_image.isNull() || _image.width() <= 0)
            return 0;
        // At width 500 a 1000 x 400 image gives 200, while 1000 x 800 gives 400 and is cut to 240.
        // The 64-bit product keeps large images from overflowing int.
        return std::min(AnnouncementDialog::pictureMaxHeight,
                        int(qint64(_image.height()) * width / _image.width()));
    }
    QSize sizeHint() const override
    {
        return {AnnouncementDialog::maxWidth, heightForWidth(AnnouncementDialog::maxWidth)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales until both sides are covered, then centres. A 1000 x 800 image in a 500 x 240
        // widget becomes 500 x 400 with its top at -80, so 80 pixels are lost above and below.
        const QSizeF scaled =
            QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, _image);
    }

private:
    QImage _image;
};

} // namespace

AnnouncementDialog::Content AnnouncementDialog::contentOf(const AppAnnouncement &announcement,
                                                          const Translator &texts)
{
    const bool german = texts.isGerman();
    Content content;
    content.title = announcement.titleFor(german);
    content.body = announcement.bodyFor(german).trimmed();
    content.imageUrl = announcement.imageUrl.trimmed();
    content.linkUrl = announcement.linkUrl.trimmed();
    content.linkLabel = announcement.linkLabelFor(german).trimmed();
    // The label is trimmed before this test, so one made of spaces counts as missing too.
    if (content.linkLabel.isEmpty())
        content.linkLabel = texts(QStringLiteral("announcement_learn_more"));
    content.closeKey = content.linkUrl.isEmpty() ? QStringLiteral("announcement_got_it")
                                                 : QStringLiteral("announcement_close");
    return content;
}

// _content is worked out from _announcement, so _announcement must stay declared before it in the
// class: members are initialised in that order. The parameter has been moved from and must not be
// read in the body.
AnnouncementDialog::AnnouncementDialog(UrlOpener *opener, AppAnnouncement announcement,
                                       std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _opener(opener)
    , _announcement(std::move(announcement))
    , _content(contentOf(_announcement, kit_look::current().translator()))
    , _title(new QLabel(this))
    , _close(new QPushButton(this))
    , _scrollContent(new QWidget)
{
    setObjectName(QStringLiteral("announcementDialog"));
    const KitLook &look = kit_look::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!_content.imageUrl.isEmpty()) {
        _picture = new AnnouncementPicture(this);
        column->addWidget(_picture);
    }

    // Only the texts scroll. The picture and the buttons sit outside the scroll area, so a long
    // body cannot push the close button out of reach.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor its content fills its background, so the card drawn in paintEvent
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    _scrollContent->setAutoFillBackground(false);
    auto *texts = new QVBoxLayout(_scrollContent);
    texts->setContentsMargins(24, 22, 24, 8);
    texts->setSpacing(12);
    _title->setParent(_scrollContent);
    _title->setObjectName(QStringLiteral("announcementTitle"));
    // Titles are plain text, whatever they hold.
    _title->setTextFormat(Qt::PlainText);
    _title->setWordWrap(true);
    _title->setText(_content.title);
    _title->setFont(look.font(20, 700));
    texts->addWidget(_title);
    if (!_content.body.isEmpty()) {
        _body = new UiFormattedText(_content.body, 14, _scrollContent);
        _body->setObjectName(QStringLiteral("announcementBody"));
        // Links in the body go to the opener as they arrive here, without the normalising and
        // logging of openLink.
        _body->setUrlOpener([opener](const QUrl &url) {
            if (opener)
                opener->open(url);
        });
        texts->addWidget(_body);
    }
    // Keeps short texts at the top when the scroll area is taller than they are.
    texts->addStretch(1);
    scroll->setWidget(_scrollContent);
    column->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 8, 20, 18);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    _close->setObjectName(QStringLiteral("announcementClose"));
    _close->setText(look.text(_content.closeKey));
    _close->setFlat(true);
    _close->setCursor(Qt::PointingHandCursor);
    _close->setFont(look.font(14, 600));
    // The dialog does not close itself; taking it off the screen is up to onClose.
    connect(_close, &QPushButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
    buttons->addWidget(_close);
    if (!_content.linkUrl.isEmpty()) {
        _link = new UiCompactButton(
            _content.linkLabel, Icon::OpenInNew, [this] { openLink(_content.linkUrl); }, this);
        _link->setObjectName(QStringLiteral("announcementLink"));
        buttons->addWidget(_link);
    }
    column->addLayout(buttons);
    // Colours follow the look while the dialog is open; its words stay in the language it opened
    // in.
    kit_look::follow(this, [this](const KitLook &now) { _applyColours(now); });
    _loadPicture();
}

void AnnouncementDialog::_applyColours(const KitLook &look)
{
    QPalette palette = _title->palette();
    palette.setColor(QPalette::WindowText, look.onSurface);
    _title->setPalette(palette);
    // Alone, the close button is the main action and gets the accent; beside a link it steps back
    // to the muted colour.
    const QColor closeColour = _content.linkUrl.isEmpty() ? look.accent : look.muted;
    _close->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }")
            .arg(closeColour.name(QColor::HexArgb)));
    // paintEvent takes the card and divider colours from the look, so a changed look needs a
    // repaint.
    update();
}

void AnnouncementDialog::_loadPicture()
{
    if (!_picture)
        return;
    // Strict parsing makes a malformed address invalid instead of repairing it, and the test below
    // then leaves the picture hidden.
    const QUrl url(_content.imageUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web pictures: an address of another kind could read local files.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    QPointer<AnnouncementDialog> self(this);
    // The lambda captures nothing on purpose of lifetime: parameters are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda while the load is
    // still waiting.
    [](QPointer<AnnouncementDialog> dialog, QUrl address) -> QCoro::Task<> {
        const std::optional<QImage> image = co_await kit_image_loader::load(address, QSize());
        // The dialog may have been destroyed during the load. A failed load just leaves the
        // picture hidden.
        if (!dialog || !image)
            co_return;
        // The cast holds because _picture is only ever created as an AnnouncementPicture, in the
        // constructor.
        static_cast<AnnouncementPicture *>(dialog->_picture)->setImage(*image);
        dialog->updateGeometry();
        // The layer is also the context object of the queued call, so the call is dropped if the
        // layer is destroyed first.
        if (QWidget *layer = dialog->parentWidget())
            QMetaObject::invokeMethod(
                layer, [layer] { layer->resize(layer->size()); }, Qt::QueuedConnection);
    }(self, url);
}

void AnnouncementDialog::openLink(const QString &address)
{
    const QUrl url(inline_markdown::normalizeLinkUrl(address), QUrl::TolerantMode);
    if (!url.isValid() || url.isEmpty())
        return;
    // A missing opener and a refusal both fall through to the log line, which tells the two apart.
    if (_opener && _opener->open(url))
        return;
    qCWarning(lcUi).noquote() << QStringLiteral("AnnouncementDialog.openLink: ") +
                                     (_opener ? QStringLiteral("could not open ") +
                                                    url.toDisplayString()
                                              : QStringLiteral("no opener"));
}

QSize AnnouncementDialog::sizeHint() const
{
    const QSize room = parentWidget() ? parentWidget()->size() : QSize(800, 800);
    // A parent 1200 wide gives 500, one of 400 gives 352, and one of 200 still gives 280. In the
    // height below, 26 is the button row's top and bottom margins, 8 and 18.
    const int width = std::min(maxWidth, std::max(280, room.width() - 48));
    // The scroll area asks for little; the texts it holds, the picture and the buttons decide.
    int height = _scrollContent->layout()->totalHeightForWidth(width) +
                 std::max(_close->sizeHint().height(), 28) + 26;
    // isVisibleTo ignores whether the dialog itself is on screen yet, so the hint is also right
    // before it is first shown. A picture not yet loaded adds nothing.
    if (_picture && _picture->isVisibleTo(this))
        height += _picture->heightForWidth(width);
    // In a room 1000 high the limit is 860. In one 100 high it would be 86, so it is raised to
    // 160; std::clamp needs an upper bound that is not below the lower one.
    return {width, std::clamp(height, 160, std::max(160, int(room.height() * 0.86)))};
}

void AnnouncementDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), announcementRadius, announcementRadius);
    // The mask cuts the corners off the widget, so they are neither painted nor clickable. It
    // depends on the size and has to be rebuilt on each resize.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void AnnouncementDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &look = kit_look::current();
    // The inset of half a pixel keeps a one-pixel outline inside the widget; on the very edge half
    // of it would be cut away.
    KitWidget::paintFrame(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                          announcementRadius, look.card, look.divider);
}
