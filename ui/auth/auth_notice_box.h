#pragma once

#include <QWidget>

class IconView;
class QLabel;

// The error or info box of the sign-in card: tinted in its colour, an icon and the wrapped text.
class AuthNoticeBox : public QWidget
{
    Q_OBJECT

public:
    enum class Tone { error, info };

    explicit AuthNoticeBox(Tone tone, QWidget *parent = nullptr);

    QString text() const;
    // Shows the text; an empty one hides the box.
    void setText(const QString &text);
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconView *_icon;
    QLabel *_label;
    QColor _color;
};
