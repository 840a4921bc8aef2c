#pragma once

#include "look/kit_colors.h"
#include "records/node.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class FileAddresses;
class FilePreviewNotice;
class IconView;
class QLabel;
class QStackedLayout;
class QToolButton;
class UrlOpener;

// The content of the preview dialog: a header with the file's type icon, name, meta line and the
// buttons to open the file in a new tab and to close, and under it the picture (zoom with the
// wheel, pan by dragging) or a notice. The file is reached only through a signed address.
class FilePreviewDialog : public QWidget
{
    Q_OBJECT

public:
    // Pictures are decoded at most this large: the dialog never shows them larger unzoomed.
    static constexpr QSize decodeBound{2400, 1600};

    FilePreviewDialog(Node node, FileAddresses &addresses, UrlOpener *urlOpener,
                      std::function<void()> onClose, QWidget *parent = nullptr);

    // The file name when it holds more than blanks, else the title.
    static QString displayName(const Node &node);
    // "PNG", "PNG · 2 KB", "2 KB" or "".
    static QString metaLine(const Node &node);

    bool openButtonEnabled() const;
    // The notice shown, or "" while the picture shows.
    QString noticeText() const;
    bool showsImage() const;
    // What the address request settled on; nothing while it runs.
    std::optional<QString> address() const { return _address; }

signals:
    // The picture is on screen, or it could not be shown.
    void settled();

private:
    QCoro::Task<> _resolve();
    QCoro::Task<> _loadImage();
    void _render();
    void _openInNewTab();

    Node _node;
    FileAddresses &_addresses;
    UrlOpener *_urlOpener;
    std::function<void()> _onClose;
    QString _name;
    std::optional<QString> _address;
    bool _failed = false;
    bool _imageFailed = false;
    std::optional<QImage> _image;
    KitColors _colors;
    Translator _texts;

    IconView *_typeIcon;
    QLabel *_nameLabel;
    QLabel *_metaLabel;
    QToolButton *_openButton;
    QToolButton *_closeButton;
    QWidget *_divider;
    QStackedLayout *_body;
    FilePreviewNotice *_notice;
    QWidget *_imageView;
};
