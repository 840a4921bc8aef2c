#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// Asks the user for a link to insert into Markdown. The description field holds one, so that its
// tests can answer in place of the dialog.
class MarkdownLinkPrompt
{
public:
    virtual ~MarkdownLinkPrompt() = default;

    // The Markdown link ("[text](target)") to insert, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> askForLink(QString selectedText) = 0;
};
