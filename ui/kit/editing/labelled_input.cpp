/*
 * Builds a column of label and input inside a group widget, which becomes the parent of both. The
 * group must not have a layout yet, and `label` must point to a writable pointer.
 */
#include "editing/labelled_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

QLineEdit *addLabelledInput(QWidget *group, QLabel **label, const char *labelName,
                            const char *inputName)
{
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    *label = new QLabel;
    (*label)->setObjectName(QString::fromLatin1(labelName));
    (*label)->setTextFormat(Qt::PlainText);
    column->addWidget(*label);
    auto *input = new QLineEdit;
    input->setObjectName(QString::fromLatin1(inputName));
    column->addWidget(input);
    return input;
}
