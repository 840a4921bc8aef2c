/*
 * Makes parentless labels fixed to plain text and colours them through their style sheet.
 */
#include "mail/pieces/mail_labels.h"

#include <QLabel>

namespace mail_labels {

QLabel *plain(const char *objectName)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColour(QLabel *label, const QColor &colour)
{
    // HexArgb keeps the alpha, which the plain hex name would drop.
    label->setStyleSheet(QStringLiteral("color: %1").arg(colour.name(QColor::HexArgb)));
}

} // namespace mail_labels
