/*
 * Offers the link dialog through the MarkdownLinkPrompt interface, with a look that can be
 * replaced between questions.
 */
#pragma once

#include "markdown_link_prompt.h"
#include "show_markdown_link_dialog.h"

#include <QPointer>
#include <QWidget>

// The link prompt as the toolkit's dialog over a window.
class DialogMarkdownLinkPrompt : public MarkdownLinkPrompt
{
public:
    explicit DialogMarkdownLinkPrompt(QWidget *context, MarkdownLinkDialogLook look = {});

    void setLook(const MarkdownLinkDialogLook &look) { _look = look; }
    QCoro::Task<std::optional<QString>> askForLink(QString selectedText) override;

private:
    // Turns null when the widget is destroyed, so it never dangles.
    QPointer<QWidget> _context;
    MarkdownLinkDialogLook _look;
};
