#pragma once

#include <QWidget>

#include <functional>

class DetailGlyphButton;
class IconView;
class QLabel;
class QPushButton;

// The line about old open tasks: as a hint it counts them, offers to review them and can be
// dismissed; while reviewing it says what the list shows and offers to show everything again.
class TaskAgingReviewBanner : public QWidget
{
    Q_OBJECT

public:
    TaskAgingReviewBanner(std::function<void()> onAction, std::function<void()> onDismiss,
                          QWidget *parent = nullptr);

    void setInputs(qint64 count, bool reviewing);
    bool reviewing() const { return _reviewing; }
    QString text() const;
    QPushButton *actionButton() const { return _action; }
    // Shown only for the hint.
    DetailGlyphButton *closeButton() const { return _close; }

private:
    void _restyle();

    std::function<void()> _onAction;
    std::function<void()> _onDismiss;
    qint64 _count = 0;
    bool _reviewing = false;
    IconView *_icon;
    QLabel *_text;
    QPushButton *_action;
    DetailGlyphButton *_close;
};
