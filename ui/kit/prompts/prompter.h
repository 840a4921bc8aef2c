#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// A question with two answers: a text button that declines, then a raised button that confirms.
struct ConfirmRequest
{
    Icon icon = Icon::None;
    QColor iconColor;
    QString title;
    QString text;
    QString declineLabel;
    QString confirmLabel;
    // The raised button's fill; its text is white.
    QColor confirmColor;
    // The decline button's text; invalid: the look's muted text.
    QColor declineColor;
};

// The note editor's link dialog as the user left it: the link text and the address, as typed.
struct NoteLinkAnswer
{
    QString text;
    QString address;

    bool operator==(const NoteLinkAnswer &) const = default;
};

enum class ConfirmAnswer { Confirmed, Declined, Dismissed };

// One row of a question that offers a choice.
struct ChoiceRow
{
    Icon icon = Icon::None;
    QString label;
};

struct ChooseRequest
{
    Icon icon = Icon::None;
    QColor iconColor;
    QString title;
    QString text;
    QList<ChoiceRow> rows;
};

// Every question a screen asks the user goes through one of these, so one program-wide instance
// serves every screen and tests answer every question through one fake. Each ask takes the
// widget it is asked from: the question shows in that widget's main window and answers as
// dismissed (or none) when it cannot show there.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // The Markdown link ("[text](target)") to insert, or none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> askForLink(QWidget *from, QString selectedText) = 0;
    // The same dialog for a note (text field prefilled with the selection, address with
    // "https://"): what was typed when "Insert" was pressed, or none when cancelled.
    virtual QCoro::Task<std::optional<NoteLinkAnswer>> askForNoteLink(QWidget *from,
                                                                      QString selectedText) = 0;
    virtual QCoro::Task<ConfirmAnswer> confirm(QWidget *from, ConfirmRequest request) = 0;
    // The index of the row chosen, or none when dismissed.
    virtual QCoro::Task<std::optional<int>> choose(QWidget *from, ChooseRequest request) = 0;
};
