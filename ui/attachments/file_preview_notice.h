#pragma once

#include "icons/icon.h"

#include <QWidget>

class IconView;
class QLabel;

// A centred icon and one line of text where a preview cannot show the file.
class FilePreviewNotice : public QWidget
{
    Q_OBJECT

public:
    FilePreviewNotice(Icon icon, const QString &text, QWidget *parent = nullptr);

    void set(Icon icon, const QString &text);
    // Muted colour of icon (at 0.7) and text.
    void setColor(const QColor &color);
    Icon icon() const;
    QString text() const { return _text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _elide();

    IconView *_icon;
    QLabel *_label;
    QString _text;
};
