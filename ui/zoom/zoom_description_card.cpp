/*
 * Puts a section header over a rich text field and turns the field's edits into changed nodes. An
 * edit goes through edited(), which builds a copy of _node for the owner's callback. _node itself
 * changes only in setNode(), so the owner has to pass the changed node back for later edits to
 * build on it.
 */
#include "zoom/zoom_description_card.h"

#include "app_translations.h"
#include "framing/ui_section_header.h"
#include "look/kit_look_provider.h"
#include "markdown/body_reading.h"
#include "note_text/description/rich_description_field.h"
#include "records/node_changes.h"
#include "time/domain_clock.h"

#include <QVBoxLayout>

ZoomDescriptionCard::ZoomDescriptionCard(const Node &node,
                                         std::function<void(const Node &node)> onChanged,
                                         FormattedTextImages *noteImages, QWidget *parent)
    : QWidget(parent)
    , _node(node)
    , _onChanged(std::move(onChanged))
{
    const KitLook &look = KitLookProvider::current().look();
    // The theme has no on-surface variant: its on-surface colour stands in.
    const QColor headerColor = look.onSurface;
    _header = new UiSectionHeader(look.text(QStringLiteral("create_node_description_notes")),
                                  headerColor, this);
    RichDescriptionField::Inputs inputs;
    inputs.text = node.body.value_or(QString());
    // Reads _node when the edit happens, so an edit keeps the other values that setNode() brought
    // in since construction.
    inputs.onChanged = [this](const QString &text) {
        if (_onChanged)
            _onChanged(edited(_node, text));
    };
    inputs.placeholder = look.text(QStringLiteral("desc_placeholder"));
    inputs.minLines = 2;
    inputs.maxLines = 4;
    inputs.fontSize = 13;
    inputs.expands = false;
    inputs.allowExpand = true;
    inputs.initiallyEditing = false;
    inputs.framed = true;
    inputs.noteBody = body_reading::isNoteBody(node);
    // Images passed for a node without a note body are not handed to the field.
    inputs.images = inputs.noteBody ? noteImages : nullptr;
    _field = new RichDescriptionField(inputs, this);
    _field->setObjectName(QStringLiteral("zoom-desc-") + node.id);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(0);
    column->addWidget(_header);
    column->addWidget(_field);
}

void ZoomDescriptionCard::setNode(const Node &node)
{
    // Set before the text, so a change reported by the field would already build on the new node.
    _node = node;
    _field->setText(node.body.value_or(QString()));
}

Node ZoomDescriptionCard::edited(const Node &node, const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDateTime now = DomainClock::now();
    // Blank text removes the body instead of storing an empty one: "  a b " is kept as "a b",
    // while "   " leaves no body.
    if (trimmed.isEmpty())
        return node.copyWith({.touchedAt = now, .updatedAt = now, .unsetBody = true});
    return node.copyWith({.body = trimmed, .touchedAt = now, .updatedAt = now});
}
