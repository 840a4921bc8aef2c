#pragma once

#include "help/help_card_colours.h"
#include "translator.h"

#include <QWidget>

#include <functional>

// The help hub's documentation card: a book, the title, a line on what the documentation holds
// and a button that shows it inside the window.
class HelpDocsCard : public QWidget
{
    Q_OBJECT

public:
    HelpDocsCard(const Translator &texts, HelpCardColours colours, std::function<void()> onOpen,
                 QWidget *parent = nullptr);

    QWidget *openButton() const { return _open; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpCardColours _colours;
    QWidget *_open;
};
