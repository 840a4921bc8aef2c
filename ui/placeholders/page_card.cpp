/*
 * Lays out a fixed-width card in the middle of the page and appends labels and buttons to it in
 * call order, so subclasses set the order of the lines by the order of their calls.
 */
#include "placeholders/page_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PageCard::PageCard(QWidget *parent)
    : QWidget(parent)
    , _card(new QFrame(this))
    , _lines(new QVBoxLayout(_card))
{
    setObjectName(QStringLiteral("page"));
    // A QWidget subclass needs this to paint a background given by a style sheet.
    setAttribute(Qt::WA_StyledBackground);
    _card->setProperty("role", QStringLiteral("card"));
    _card->setFixedWidth(420);
    _lines->setContentsMargins(28, 28, 28, 28);
    _lines->setSpacing(12);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    // Equal stretches on both sides, and again above and below, keep the card centred at any
    // window size.
    row->addStretch();
    row->addWidget(_card);
    row->addStretch();
    outer->addStretch();
    outer->addLayout(row);
    outer->addStretch();
}

QLabel *PageCard::addLabel(const QString &role)
{
    auto *label = new QLabel(_card);
    // Keeps markup in shown text, such as an error message or an address, from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("role", role);
    _lines->addWidget(label);
    return label;
}

QPushButton *PageCard::addButton(bool primary)
{
    auto *button = new QPushButton(_card);
    if (primary)
        button->setProperty("role", QStringLiteral("primary"));
    button->setCursor(Qt::PointingHandCursor);
    _lines->addWidget(button);
    return button;
}
