#pragma once

// A prompter that answers from a script instead of a screen, records what it was asked and can
// hold its answers until the test lets them go.

#include "prompts/prompter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <coroutine>
#include <utility>

class FakePrompter : public Prompter
{
public:
    struct Asked
    {
        // "link", "note-link", "confirm" or "choose".
        QString kind;
        QPointer<QWidget> from;
        QString selectedText;
        ConfirmRequest confirm;
        ChooseRequest choose;
    };

    // Answers given in order; once a list is used up, links answer none, confirmations
    // dismissed and choices none.
    QList<std::optional<QString>> linkAnswers;
    QList<std::optional<NoteLinkAnswer>> noteLinkAnswers;
    QList<ConfirmAnswer> confirmAnswers;
    QList<std::optional<int>> chooseAnswers;
    // While set, every question waits for release().
    bool hold = false;

    QList<Asked> asked;

    int waiting() const { return int(_waiting.size()); }
    // Lets every held question answer.
    void release()
    {
        hold = false;
        const QList<std::coroutine_handle<>> held = std::exchange(_waiting, {});
        for (std::coroutine_handle<> question : held)
            question.resume();
    }
    QStringList titles() const
    {
        QStringList all;
        for (const Asked &question : asked)
            all.append(question.kind == QLatin1String("choose") ? question.choose.title
                                                                : question.confirm.title);
        return all;
    }

    QCoro::Task<std::optional<QString>> askForLink(QWidget *from, QString selectedText) override
    {
        asked.append({QStringLiteral("link"), from, selectedText, {}, {}});
        co_await _maybeHold();
        co_return _next(linkAnswers, std::optional<QString>());
    }
    QCoro::Task<std::optional<NoteLinkAnswer>> askForNoteLink(QWidget *from,
                                                              QString selectedText) override
    {
        asked.append({QStringLiteral("note-link"), from, selectedText, {}, {}});
        co_await _maybeHold();
        co_return _next(noteLinkAnswers, std::optional<NoteLinkAnswer>());
    }
    QCoro::Task<ConfirmAnswer> confirm(QWidget *from, ConfirmRequest request) override
    {
        asked.append({QStringLiteral("confirm"), from, {}, request, {}});
        co_await _maybeHold();
        co_return _next(confirmAnswers, ConfirmAnswer::Dismissed);
    }
    QCoro::Task<std::optional<int>> choose(QWidget *from, ChooseRequest request) override
    {
        asked.append({QStringLiteral("choose"), from, {}, {}, request});
        co_await _maybeHold();
        co_return _next(chooseAnswers, std::optional<int>());
    }

private:
    struct Hold
    {
        FakePrompter *prompter;
        bool await_ready() const noexcept { return !prompter->hold; }
        void await_suspend(std::coroutine_handle<> question)
        {
            prompter->_waiting.append(question);
        }
        void await_resume() const noexcept {}
    };
    Hold _maybeHold() { return Hold{this}; }

    template<typename T> static T _next(QList<T> &answers, T fallback)
    {
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }

    QList<std::coroutine_handle<>> _waiting;
};
