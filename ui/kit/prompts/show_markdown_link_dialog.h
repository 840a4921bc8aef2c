#pragma once

#include "prompts/prompter.h"
#include "translator.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// What the link dialog reads from the application: its language and colours (the theme's accent
// and surface). Invalid colours fall back to the context's palette.
struct MarkdownLinkDialogLook
{
    Translator texts;
    QColor accent;
    QColor surface;
};

namespace show_markdown_link_dialog {

// Shows the link dialog as a window inside the main window of `context`, its text field
// prefilled with the selection, and completes with "[text](target)" or none: on cancel, Escape,
// a click beside it, a blank target or one left at "https://". Enter submits nothing. Resumes as
// cancelled when the context goes away. Without a look it reads the kit's current look once.
QCoro::Task<std::optional<QString>>
showMarkdownLinkDialog(QWidget *context, QString selectedText,
                       std::optional<MarkdownLinkDialogLook> look = std::nullopt);

// The same dialog for the note editor: completes with the link text and the address as typed
// when "Insert" is pressed, or none as above. The editor decides what to insert.
QCoro::Task<std::optional<NoteLinkAnswer>>
showNoteLinkDialog(QWidget *context, QString selectedText,
                   std::optional<MarkdownLinkDialogLook> look = std::nullopt);

} // namespace show_markdown_link_dialog
