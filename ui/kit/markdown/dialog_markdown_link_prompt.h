#pragma once

#include "markdown/markdown_link_prompt.h"
#include "markdown/show_markdown_link_dialog.h"

#include <QPointer>
#include <QWidget>

// The link prompt as the toolkit's dialog over a window.
class DialogMarkdownLinkPrompt : public MarkdownLinkPrompt
{
public:
    // Without a look the dialog reads the application state's each time it shows.
    explicit DialogMarkdownLinkPrompt(QWidget *context,
                                      std::optional<MarkdownLinkDialogLook> look = std::nullopt);

    QCoro::Task<std::optional<QString>> askForLink(QString selectedText) override;

private:
    QPointer<QWidget> _context;
    std::optional<MarkdownLinkDialogLook> _look;
};
