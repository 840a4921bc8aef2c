/*
 * Builds the preview's header and body and takes it from a loading notice to a picture or a
 * failure notice. The constructor uses a cached signed address at once or has _resolve request
 * one; _loadImage then fetches the picture for names that count as previewable. These steps store
 * their outcome in _address, _failed, _image and _imageFailed, and _render derives what is visible
 * from them, so a change to one of these needs a _render call after it. ZoomImageView reads the
 * dialog's _image directly and keeps its own zoom and pan.
 */
#include "attachments/file_preview_dialog.h"

#include "app_translations.h"
#include "attachments/file_addresses.h"
#include "attachments/file_preview_notice.h"
#include "attachments/file_type_icon.h"
#include "attachments/kit_image_loader.h"
#include "icons/icon_cache.h"
#include "icons/icon_view.h"
#include "rules/file_utils.h"
#include "urls/url_opener.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A picture at its own size, scaled down to the view only when larger: a small one blown up to
// the window is a blur.
QSizeF fittedSize(QSizeF image, QSizeF view)
{
    // In a view of 800 by 600, a 400 by 300 picture stays as it is and one of 1600 by 600 becomes
    // 800 by 300.
    if (image.width() <= view.width() && image.height() <= view.height())
        return image;
    return image.scaled(view, Qt::KeepAspectRatio);
}

// A picture fitted into the view, centred; the wheel zooms (1× to 8×) and dragging pans.
class ZoomImageView : public QWidget
{
public:
    // Keeps a reference, not a copy: a picture the dialog stores later appears at the next paint,
    // and the optional must outlive any painting.
    explicit ZoomImageView(const std::optional<QImage> &image)
        : _image(image)
    {
        setObjectName(QStringLiteral("previewPicture"));
        setCursor(Qt::OpenHandCursor);
    }

    void reset()
    {
        _zoom = 1;
        _pan = {};
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_image || _image->isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF fitted = fittedSize(_image->deviceIndependentSize(), QSizeF(size()));
        // A fitted 800 by 300 picture at zoom 2 is 1600 by 600; in a view of 800 by 600 it starts
        // at x = -400, y = 0, and the pan is added to that.
        const QSizeF shown = fitted * _zoom;
        const QRectF target(
            QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2) + _pan, shown);
        p.drawImage(target, *_image);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        const qreal step = event->angleDelta().y() > 0 ? 1.2 : 1 / 1.2;
        _zoom = std::clamp(_zoom * step, 1.0, 8.0);
        // The clamp returns exactly 1.0 at its lower end, so the comparison holds, and a picture
        // back at its fitted size is centred again.
        if (_zoom == 1.0)
            _pan = {};
        update();
        event->accept();
    }
    void mousePressEvent(QMouseEvent *event) override { _grab = event->position(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // Moving the grab point along makes each event add only the distance since the previous
        // one.
        _pan += event->position() - _grab;
        _grab = event->position();
        update();
    }

private:
    const std::optional<QImage> &_image;
    qreal _zoom = 1;
    QPointF _pan;
    QPointF _grab;
};

QToolButton *headerButton()
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    return button;
}

} // namespace

// Members are initialised in the order the header declares them, and _name has to come before
// _typeIcon, which picks its icon by it. _name is read from _node because the parameter has been
// moved from by then. The child widgets start without a parent and get one when the layouts are
// attached to the dialog.
FilePreviewDialog::FilePreviewDialog(Node node, FileAddresses &addresses, UrlOpener *urlOpener,
                                     std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _node(std::move(node))
    , _addresses(addresses)
    , _urlOpener(urlOpener)
    , _onClose(std::move(onClose))
    , _name(displayName(_node))
    , _typeIcon(new IconView(fileTypeIcon(file_utils::attachmentIcon(_name)), 18))
    , _nameLabel(new QLabel)
    , _metaLabel(new QLabel)
    , _openButton(headerButton())
    , _closeButton(headerButton())
    , _divider(new QWidget)
    , _body(new QStackedLayout)
    , _notice(new FilePreviewNotice(Icon::Document, QString()))
    , _imageView(new ZoomImageView(_image))
{
    _nameLabel->setTextFormat(Qt::PlainText);
    _metaLabel->setTextFormat(Qt::PlainText);
    _nameLabel->setText(_name);
    _nameLabel->setMinimumWidth(0);
    // Ignored keeps the length of the name out of the layout's width; the label takes what the
    // icon and buttons leave.
    _nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont nameFont = _nameLabel->font();
    nameFont.setPixelSize(13);
    nameFont.setWeight(QFont::DemiBold);
    _nameLabel->setFont(nameFont);
    QFont metaFont = _metaLabel->font();
    metaFont.setPixelSize(11);
    _metaLabel->setFont(metaFont);
    _metaLabel->setText(metaLine(_node));
    _metaLabel->setVisible(!_metaLabel->text().isEmpty());
    _imageView->setAccessibleName(_name);

    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(_nameLabel);
    names->addWidget(_metaLabel);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 8, 10);
    header->setSpacing(0);
    header->addWidget(_typeIcon);
    header->addSpacing(10);
    header->addLayout(names, 1);
    header->addWidget(_openButton);
    header->addWidget(_closeButton);
    _divider->setFixedHeight(1);
    _divider->setAutoFillBackground(true);
    _body->addWidget(_notice);
    _body->addWidget(_imageView);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(_divider);
    column->addLayout(_body, 1);

    connect(_openButton, &QToolButton::clicked, this, &FilePreviewDialog::_openInNewTab);
    connect(_closeButton, &QToolButton::clicked, this, [this] {
        if (_onClose)
            _onClose();
    });
    kit_colors::follow(this, [this](const KitColors &colors, const Translator &texts) {
        _colors = colors;
        _texts = texts;
        _render();
    });

    // Started last, because _loadImage renders before its first wait and needs the finished
    // widgets.
    _address = _addresses.cachedSignedUrl(_node.filePath.value_or(QString()));
    if (_address)
        _loadImage();
    else
        _resolve();
}

QString FilePreviewDialog::displayName(const Node &node)
{
    const QString fileName = node.fileName.value_or(QString());
    // Blanks are trimmed for the test only; the name is returned with the blanks it has.
    return fileName.trimmed().isEmpty() ? node.title : fileName;
}

QString FilePreviewDialog::metaLine(const Node &node)
{
    const QString extension = file_utils::fileExtensionOf(displayName(node)).toUpper();
    // A missing size counts as 0 and, like a negative one, is left out of the line.
    const qint64 size = node.fileSize.value_or(0);
    if (size <= 0)
        return extension;
    const QString formatted = file_utils::formatFileSize(size);
    return extension.isEmpty() ? formatted : extension + QStringLiteral(" · ") + formatted;
}

bool FilePreviewDialog::openButtonEnabled() const
{
    return _openButton->isEnabled();
}

QString FilePreviewDialog::noticeText() const
{
    return _body->currentWidget() == _notice ? _notice->text() : QString();
}

bool FilePreviewDialog::showsImage() const
{
    return _body->currentWidget() == _imageView;
}

QCoro::Task<> FilePreviewDialog::_resolve()
{
    const QPointer<FilePreviewDialog> self(this);
    const QString path = _node.filePath.value_or(QString());
    std::optional<QString> answer = co_await _addresses.signedUrl(path);
    // The dialog may be closed during the request; no member may be touched then.
    if (!self)
        co_return;
    _address = answer;
    // Tells a failed request from one still running, as _address is empty in both cases.
    _failed = !answer.has_value();
    _render();
    if (_failed)
        emit settled();
    else
        co_await _loadImage();
}

QCoro::Task<> FilePreviewDialog::_loadImage()
{
    // Shows the new address at once: the open button becomes usable while the picture is still
    // loading.
    _render();
    if (!file_utils::isPreviewableImage(_name) || _address.value_or(QString()).isEmpty()) {
        emit settled();
        co_return;
    }
    const QPointer<FilePreviewDialog> self(this);
    std::optional<QImage> image = co_await kit_image_loader::load(QUrl(*_address), decodeBound);
    if (!self)
        co_return;
    _image = std::move(image);
    // An empty _image before the load only means not yet; the flag marks that the load is over and
    // brought nothing.
    _imageFailed = !_image.has_value();
    _render();
    emit settled();
}

// Sets colours, texts and the visible page anew from the members, so it can run again after a
// colour or language change as well as after a loading step.
void FilePreviewDialog::_render()
{
    const Icon typeIcon = fileTypeIcon(file_utils::attachmentIcon(_name));
    _typeIcon->setColor(_colors.fileKind);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, _colors.onSurface);
    palette.setColor(QPalette::Window, _colors.surface);
    setPalette(palette);
    // Palettes set before the dialog is polished give way to the application's style sheet.
    _metaLabel->setStyleSheet(QStringLiteral("color: %1").arg(_colors.muted.name(QColor::HexArgb)));
    QPalette dividerPalette = palette;
    dividerPalette.setColor(QPalette::Window, _colors.divider);
    _divider->setPalette(dividerPalette);
    _openButton->setIcon(icon_cache::icon(Icon::OpenInNew, 18, _colors.muted));
    _closeButton->setIcon(icon_cache::icon(Icon::Close, 18, _colors.muted));
    _openButton->setToolTip(_texts(QStringLiteral("file_open_new_tab")));
    _closeButton->setToolTip(_texts(QStringLiteral("file_preview_close")));
    _openButton->setEnabled(!_address.value_or(QString()).isEmpty());
    _notice->setColor(_colors.muted);

    const QString failedText = _texts(QStringLiteral("file_preview_failed"));
    // The order matters: a failed request also has no address and would pass for loading if the
    // next test came first.
    if (_failed) {
        _notice->set(Icon::BrokenImage, failedText);
        _body->setCurrentWidget(_notice);
    } else if (!_address) {
        _notice->set(typeIcon, _texts(QStringLiteral("file_preview_loading")));
        _body->setCurrentWidget(_notice);
    } else if (file_utils::isPreviewableImage(_name)) {
        if (_imageFailed) {
            _notice->set(Icon::BrokenImage, failedText);
            _body->setCurrentWidget(_notice);
        } else if (_image) {
            _body->setCurrentWidget(_imageView);
            _imageView->update();
        } else {
            _notice->set(typeIcon, _texts(QStringLiteral("file_preview_loading")));
            _body->setCurrentWidget(_notice);
        }
    } else {
        // Other file types get the failure text even with an address, while the button to open
        // them in a new tab stays enabled.
        _notice->set(typeIcon, failedText);
        _body->setCurrentWidget(_notice);
    }
}

void FilePreviewDialog::_openInNewTab()
{
    // Strict parsing rejects a malformed address instead of repairing it, and a missing address
    // gives an empty URL, which is not opened.
    const QUrl url(_address.value_or(QString()), QUrl::StrictMode);
    if (url.isValid() && !url.isEmpty() && _urlOpener)
        _urlOpener->open(url);
}
