#pragma once

#include "records/node.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class FileAddresses;
class FileImageThumbnail;

// How the note editor shows its image lines, as the text layout's handler of image objects: a
// stored picture ("wexo-file://" and its storage path) through a FileImageThumbnail of that path,
// a web address as a picture fetched through the shared network manager, at most 360 high and
// left-aligned, and in its place a box of 160 × 96 with a broken-image icon when it cannot be
// had. 6 of space above and below. What a click does is the owner's (tap()).
class NoteImageEmbed : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int maxHeight = 360;
    static constexpr int spacing = 6;
    static constexpr int brokenWidth = 160;
    static constexpr int brokenHeight = 96;
    static constexpr qreal radius = 10;
    static inline const QString storedPrefix = QStringLiteral("wexo-file://");

    // Web pictures: http and https only, 10 s at most, 10 MB at most, no redirect to another
    // scheme.
    static constexpr int webTimeoutMs = 10000;
    static constexpr qint64 webMaxBytes = 10 * 1024 * 1024;

    // addresses: signed addresses of stored pictures; none: they show as broken.
    explicit NoteImageEmbed(FileAddresses *addresses, QObject *parent = nullptr);
    ~NoteImageEmbed() override;

    struct Look
    {
        QColor outline;
        QColor muted;
    };
    void setLook(const Look &look);

    // The storage path of a stored picture's source; none for any other source.
    static std::optional<QString> storagePath(const QString &source);
    // The file node a stored picture is previewed as; never stored.
    static Node previewNode(const QString &path, const QString &alt, const QDateTime &now);
    // Only http and https addresses are fetched or opened.
    static bool isWebAddress(const QUrl &url);

    // What a click on a picture does: a stored one asks for its preview, any other one opens
    // its address (when it parses) in the external application.
    std::function<void(const Node &fileNode)> onPreview;
    std::function<void(const QUrl &address)> onOpenAddress;
    void tap(const QString &source, const QString &alt);

    enum class State { Loading, Shown, Broken };
    State stateOf(const QString &source) const;
    // The picture's box (without the spacing) in a line of this width.
    QSizeF boxSize(const QString &source, qreal availableWidth);
    // The picture (or its stand-in) in its box, without the spacing.
    void paint(QPainter &painter, const QRectF &box, const QString &source);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

signals:
    // A picture arrived or failed: the layout needs to be done again.
    void imageSettled();

private:
    struct Entry;
    Entry &_entry(const QString &source);
    QCoro::Task<> _loadWeb(QString source, QUrl url);

    FileAddresses *_addresses;
    Look _look;
    QHash<QString, std::shared_ptr<Entry>> _entries;
};

// A picture from the web as the note shows it; none when it cannot be fetched or read.
namespace note_web_image {
QCoro::Task<std::optional<QImage>> load(QUrl url, QSize bound);
}
