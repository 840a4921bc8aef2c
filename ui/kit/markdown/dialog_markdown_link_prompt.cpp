/*
 * Hands each link request to showMarkdownLinkDialog() with the stored look and window; once that
 * window is destroyed, the dialog gets a null parent.
 */
#include "markdown/dialog_markdown_link_prompt.h"

DialogMarkdownLinkPrompt::DialogMarkdownLinkPrompt(QWidget *context,
                                                   std::optional<MarkdownLinkDialogLook> look)
    : _context(context)
    , _look(look)
{}

QCoro::Task<std::optional<QString>> DialogMarkdownLinkPrompt::askForLink(QString selectedText)
{
    return show_markdown_link_dialog::showMarkdownLinkDialog(_context, std::move(selectedText),
                                                             _look);
}
