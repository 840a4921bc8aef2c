#pragma once

#include "look/kit_look.h"

#include <QList>
#include <QWidget>

class FeedbackLinkRow;
class IconView;
class QLabel;
class UrlOpener;

// The feedback block of the help window: a heading, a short introduction and one row for each
// public page of the feedback board (give feedback, roadmap, what is new), in a bordered box. It
// follows the language and the theme while shown.
class SettingsFeedbackSection : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsFeedbackSection(UrlOpener *opener, QWidget *parent = nullptr);

    QList<FeedbackLinkRow *> rows() const { return _rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _refresh(const KitLook &look);

    IconView *_headingIcon;
    QLabel *_heading;
    QLabel *_intro;
    QList<FeedbackLinkRow *> _rows;
};
