#pragma once

#include "look/kit_widget.h"
#include "urgency/container_score_info.h"

#include <QPointer>
#include <QWidget>

class BoardStore;

// The explanation of a score in a small window inside the main window, with one button that
// closes it.
class ScoreWhyDialog : public QWidget
{
    Q_OBJECT

public:
    ScoreWhyDialog(const ContainerScoreInfo &info, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _dismiss();
};

// An item's attention score as a small outlined chip; a tap explains it.
class DetailScoreChip : public KitWidget
{
    Q_OBJECT

public:
    DetailScoreChip(BoardStore &board, const Node &node, QWidget *parent = nullptr);

    void setNode(const Node &node);
    // The rounded score, or a dash for an item that is not ranked.
    QString text() const;
    // The dialog while it is open.
    ScoreWhyDialog *dialog() const { return _dialog; }
    // Opens the dialog on the score shown now, over the main window's open windows.
    ScoreWhyDialog *openDialog();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    BoardStore &_board;
    ContainerScoreInfo _info;
    QPointer<ScoreWhyDialog> _dialog;
};
