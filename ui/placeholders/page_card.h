#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The centred card the interim pages show: a title, lines of text and buttons, all plain text.
class PageCard : public QWidget
{
    Q_OBJECT

public:
    explicit PageCard(QWidget *parent = nullptr);

    QLabel *addLabel(const QString &role);
    QPushButton *addButton(bool primary = false);

private:
    QFrame *_card;
    QVBoxLayout *_lines;
};
