#pragma once

#include "attachments/node_file_actions.h"
#include "icons/icon.h"
#include "look/kit_widget.h"
#include "records/node.h"

#include <QColor>
#include <QString>

#include <functional>

class FileImageThumbnail;
class QPushButton;
class UiIconMark;

// What the file card shows of a file node.
struct FileCardFacts
{
    QString name; // the file's name, else the title
    QString type; // the extension in capitals, may be empty
    QString meta; // type and size; empty: no meta line
    bool previewable = false;
    bool image = false;
    bool thumbnail = false; // an image with a stored location
    QString buttonKey;      // "file_preview" or "file_open"
    Icon buttonIcon = Icon::None;
    Icon typeIcon = Icon::None;

    bool operator==(const FileCardFacts &) const = default;
};

// The name and meta line beside the type tile: the name bold on at most two lines, cut with an
// ellipsis, the meta line small and muted under it.
class FileCardTitle : public KitWidget
{
    Q_OBJECT

public:
    explicit FileCardTitle(QWidget *parent = nullptr);

    void setTexts(const QString &name, const QString &meta);
    // The name's lines as drawn in the given width (at most two, the last cut).
    QStringList nameLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    QString _meta;
};

// The file node's card in the detail panel, in place of the description: its type, name and
// size, one button that previews or opens the file and, for a stored picture, its thumbnail.
// It changes nothing.
class FileAttachmentCard : public KitWidget
{
    Q_OBJECT

public:
    using Calls = std::function<NodeFileCalls()>;

    static constexpr int thumbnailMaxHeight = 200;

    static FileCardFacts factsOf(const Node &node);
    // White on the file colour, slate in the monochrome look's dark mode.
    static QColor buttonTextColor(bool dark, bool grayscale);

    FileAttachmentCard(const Node &node, Calls context, QWidget *parent = nullptr);

    void setNode(const Node &node);
    const FileCardFacts &facts() const { return _facts; }
    QPushButton *button() const { return _button; }
    FileCardTitle *title() const { return _title; }
    // Null when the card shows none.
    FileImageThumbnail *thumbnail() const { return _thumbnail; }
    // Opens the file as the button and the thumbnail do.
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _refresh();

    Node _node;
    Calls _calls;
    FileCardFacts _facts;
    UiIconMark *_tile;
    FileCardTitle *_title;
    QPushButton *_button;
    FileImageThumbnail *_thumbnail = nullptr;
};
