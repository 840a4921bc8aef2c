#pragma once

#include "icons/kit_icons.h"

#include <QWidget>

class KitIconView;
class QLabel;

// A centred icon and one line of text where a preview cannot show the file.
class FilePreviewNotice : public QWidget
{
    Q_OBJECT

public:
    FilePreviewNotice(ViewIcon icon, const QString &text, QWidget *parent = nullptr);

    void set(ViewIcon icon, const QString &text);
    // Muted colour of icon (at 0.7) and text.
    void setColor(const QColor &color);
    ViewIcon icon() const;
    QString text() const { return _text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _elide();

    KitIconView *_icon;
    QLabel *_label;
    QString _text;
};
