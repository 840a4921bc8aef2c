#pragma once

#include <QColor>

class QLabel;

// The labels of the mail and meeting windows: plain text always, as mails and events carry
// markup that a label would otherwise render.
namespace mail_labels {

QLabel *plain(const char *objectName);
void setColour(QLabel *label, const QColor &colour);

} // namespace mail_labels
