#pragma once

#include "look/kit_widget.h"
#include "prompts/prompter.h"

#include <QList>

#include <functional>
#include <variant>

class IconView;
class QLabel;
class QPushButton;

// The card of a question inside the main window: the icon and the title in the first row, the
// text, then either two actions (a text button that declines, a raised button that confirms) or
// a column of choices. The answer comes through onAnswer; dismissing belongs to the window stack.
class UiAlertDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 400;
    // What onAnswer gives for a confirmation; a choice gives its row.
    static constexpr int declined = 0;
    static constexpr int confirmed = 1;

    explicit UiAlertDialog(ConfirmRequest request, QWidget *parent = nullptr);
    explicit UiAlertDialog(ChooseRequest request, QWidget *parent = nullptr);

    std::function<void(int answer)> onAnswer;

    QLabel *titleLabel() const { return _title; }
    QLabel *textLabel() const { return _text; }
    // Null for a question of choices.
    QPushButton *declineButton() const { return _decline; }
    QPushButton *confirmButton() const { return _confirm; }
    const QList<QPushButton *> &choiceButtons() const { return _choices; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _build(Icon icon, const QString &title, const QString &text);
    void _restyle();

    std::variant<ConfirmRequest, ChooseRequest> _request;
    IconView *_icon = nullptr;
    QLabel *_title = nullptr;
    QLabel *_text = nullptr;
    QPushButton *_decline = nullptr;
    QPushButton *_confirm = nullptr;
    QList<QPushButton *> _choices;
};
