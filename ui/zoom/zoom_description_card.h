#pragma once

#include "records/node.h"

#include <QWidget>

#include <functional>

class FormattedTextImages;
class RichDescriptionField;
class UiSectionHeader;

// The first block of the zoom window's body: the level's description, edited in place. Every
// change hands on the level with the trimmed text as its body (none when blank).
class ZoomDescriptionCard : public QWidget
{
    Q_OBJECT

public:
    // A note's body reads as the note editor writes it, with its pictures from noteImages.
    ZoomDescriptionCard(const Node &node, std::function<void(const Node &node)> onChanged,
                        FormattedTextImages *noteImages = nullptr, QWidget *parent = nullptr);

    // A newer copy of the same level; its text shows unless the user is typing.
    void setNode(const Node &node);
    const QString &nodeId() const { return _node.id; }
    RichDescriptionField *field() const { return _field; }

    // The level as the card hands it on for a typed text (trimmed; a blank text clears it).
    static Node edited(const Node &node, const QString &text);

private:
    Node _node;
    std::function<void(const Node &node)> _onChanged;
    UiSectionHeader *_header;
    RichDescriptionField *_field;
};
