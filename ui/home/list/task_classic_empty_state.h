#pragma once

#include "translator.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// What the list shows when no node passes its filters: a checklist badge, a title, a hint and
// the button that creates a new task.
class TaskClassicEmptyState : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        bool dark = false;
        Translator texts;
        QColor titleColour;
        QColor mutedColour;
        QColor accentColour;
        QColor primaryColour; // the button's fill
        QString createLabel;  // the state's text of "create_new_node"
    };

    TaskClassicEmptyState(std::function<void()> onCreate, QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    QString title() const;
    QString subtitle() const;
    QPushButton *createButton() const { return _create; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Inputs _inputs;
    QWidget *_badge;
    QLabel *_title;
    QLabel *_subtitle;
    QPushButton *_create;
};
