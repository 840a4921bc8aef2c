#pragma once

#include "look/kit_colors.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AdminErrorBanner;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The frame that the guest account dialog and the admin console's dialogs share: a title row
// with an optional leading view and a close button, an optional subtitle and error banner, the
// body views and a row of actions at the right. As tall as its content; width in logical pixels.
class AdminDialogFrame : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString title;
        std::function<void()> onClose;
        QList<QWidget *> body;
        QList<QWidget *> actions;
        std::optional<QString> subtitle;
        std::optional<QString> error;
        QWidget *leading = nullptr;
        int width = 440;
    };

    explicit AdminDialogFrame(Content content, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }
    AdminErrorBanner *errorBanner() const { return _banner; }
    QToolButton *closeButton() const { return _close; }
    // Shows the text in the error banner (made on first use), or hides the banner when empty.
    void setError(const QString &error);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_title;
    QLabel *_subtitle = nullptr;
    AdminErrorBanner *_banner = nullptr;
    QToolButton *_close;
    KitColors _colors;
    int _width = 440;
};
