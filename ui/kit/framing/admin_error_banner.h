#pragma once

#include "look/kit_colors.h"

#include <QWidget>

class IconView;
class QLabel;

// The inline error box of the dialogs: danger-tinted, an error icon and the message, wrapped.
class AdminErrorBanner : public QWidget
{
    Q_OBJECT

public:
    explicit AdminErrorBanner(const QString &message, QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconView *_icon;
    QLabel *_label;
    KitColors _colors;
};
