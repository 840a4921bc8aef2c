#pragma once

class QLabel;
class QLineEdit;
class QWidget;

// Lays a plain-text label above a new input in the group's own column, so hiding the group
// hides both; the label comes back through `label`. The names are the widgets' object names.
QLineEdit *addLabelledInput(QWidget *group, QLabel **label, const char *labelName,
                            const char *inputName);
