#include "prompts/window_prompter.h"

#include "framing/kit_window_stack.h"
#include "prompts/one_shot_answer.h"
#include "prompts/show_markdown_link_dialog.h"
#include "prompts/ui_alert_dialog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Shows the card in the window stack of the asking widget; `give` runs once with the answer, with
// -1 when the card closes any other way (dismissed, or gone with its window).
void openCard(QWidget *from, UiAlertDialog *card, std::function<void(int)> give)
{
    KitWindowStack *windows = KitWindowStack::of(from);
    if (!windows) {
        delete card;
        give(-1);
        return;
    }
    // Closing the card runs onClosed, which must not answer in place of the button.
    const auto answered = std::make_shared<bool>(false);
    card->onAnswer = [windows = QPointer<KitWindowStack>(windows), card, give,
                      answered](int answer) {
        if (std::exchange(*answered, true))
            return;
        // Closed first, so whatever the answer opens lies where this card was.
        if (windows)
            windows->close(card);
        give(answer);
    };
    // Gone without a word (its window closed): answered on the next turn, not from inside the
    // window's destruction.
    QObject::connect(card, &QObject::destroyed, QCoreApplication::instance(), [give] {
        QTimer::singleShot(0, QCoreApplication::instance(), [give] { give(-1); });
    });
    KitWindowStack::Options options;
    options.onClosed = [give, answered] {
        if (!*answered)
            give(-1);
    };
    windows->open(card, std::move(options));
}

} // namespace

QCoro::Task<std::optional<QString>> WindowPrompter::askForLink(QWidget *from, QString selectedText)
{
    return show_markdown_link_dialog::showMarkdownLinkDialog(from, std::move(selectedText));
}

QCoro::Task<std::optional<NoteLinkAnswer>> WindowPrompter::askForNoteLink(QWidget *from,
                                                                          QString selectedText)
{
    return show_markdown_link_dialog::showNoteLinkDialog(from, std::move(selectedText));
}

QCoro::Task<ConfirmAnswer> WindowPrompter::confirm(QWidget *from, ConfirmRequest request)
{
    OneShotAnswer<int> answer;
    openCard(from, new UiAlertDialog(std::move(request)), answer.giver());
    const int given = co_await answer;
    co_return given == UiAlertDialog::confirmed ? ConfirmAnswer::Confirmed
    : given == UiAlertDialog::declined          ? ConfirmAnswer::Declined
                                                : ConfirmAnswer::Dismissed;
}

QCoro::Task<std::optional<int>> WindowPrompter::choose(QWidget *from, ChooseRequest request)
{
    OneShotAnswer<int> answer;
    openCard(from, new UiAlertDialog(std::move(request)), answer.giver());
    const int given = co_await answer;
    co_return given >= 0 ? std::optional<int>(given) : std::nullopt;
}

Prompter &WindowPrompter::shared()
{
    static WindowPrompter prompter;
    return prompter;
}
