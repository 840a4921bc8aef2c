#pragma once

#include "records/node.h"

#include <QWidget>

#include <functional>

class BoardStore;
class CaptureChipButton;
class IconView;
class QLineEdit;
class UiPriorityStarsInline;
class UiProjectChip;

// The head of the create form: the kind's sign and the title, and under it the chips for kind,
// project and stars. Every change goes to onChange as one copy of the draft; Enter in the title
// runs onSubmit.
class CreateHeaderBlock : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void(const Node &draft)> onChange;
        std::function<void(const QString &title)> onTitle;
        std::function<void()> onSubmit;
    };

    CreateHeaderBlock(BoardStore &board, const Node &draft, const QString &title,
                      bool kindSelectable, Inputs inputs, QWidget *parent = nullptr);

    // The draft as it is now; the title being typed stays.
    void setDraft(const Node &draft);

    QLineEdit *titleField() const { return _title; }
    CaptureChipButton *kindChip() const { return _kindChip; }
    UiProjectChip *projectChip() const { return _projectChip; }
    UiPriorityStarsInline *stars() const { return _stars; }
    QWidget *chipRow() const { return _chips; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _refresh();

    BoardStore &_board;
    Node _draft;
    bool _kindSelectable;
    Inputs _inputs;
    QWidget *_mark;
    QLineEdit *_title;
    QWidget *_chips;
    CaptureChipButton *_kindChip = nullptr;
    UiProjectChip *_projectChip;
    UiPriorityStarsInline *_stars;
};
