#pragma once

#include "prompts/prompter.h"

// The kit's questions as windows inside the main window of the asking widget, over any window
// already open there. Escape and a click beside a question dismiss it.
class WindowPrompter : public Prompter
{
public:
    QCoro::Task<std::optional<QString>> askForLink(QWidget *from, QString selectedText) override;
    QCoro::Task<std::optional<NoteLinkAnswer>> askForNoteLink(QWidget *from,
                                                              QString selectedText) override;
    QCoro::Task<ConfirmAnswer> confirm(QWidget *from, ConfirmRequest request) override;
    QCoro::Task<std::optional<int>> choose(QWidget *from, ChooseRequest request) override;

    // The one prompter the screens use unless they are given another.
    static Prompter &shared();
};
