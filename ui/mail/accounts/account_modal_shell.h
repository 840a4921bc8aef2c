#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QWidget>

#include <functional>

class AppState;
class FloatingWindowFrame;
class IconView;
class QLabel;
class QScrollArea;

// What both account modals are made of: a header that drags the card (an icon in the account's
// colour, the title, an optional subtitle, the close button) over the form, which scrolls when
// the card is lower than it. The card's height follows the form.
class AccountModalShell : public QWidget
{
    Q_OBJECT

public:
    AccountModalShell(AppState &state, Icon icon, int headerHeight, std::function<void()> onClose,
                      QWidget *parent = nullptr);

    // Puts the modal into the frame, the header as its handle, and opens it over the anchor's
    // windows; nullptr (and nothing opened) when the anchor lies in no window.
    static FloatingWindowFrame *openIn(QWidget *anchor, FloatingWindowFrame *frame,
                                       AccountModalShell *modal, std::function<void()> onClosed);

    QWidget *header() const { return _header; }
    QLabel *titleLabel() const { return _title; }
    QLabel *subtitleLabel() const { return _subtitle; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    // The form below the header; the shell owns it.
    void setForm(QWidget *form, int preferredWidth);
    void setHeader(const QColor &iconColour, const QString &title, const QString &subtitle = {});
    // The card measures again (a hint or a result line came or went).
    void refit();
    void closeModal();

    AppState &_state;

private:
    std::function<void()> _onClose;
    int _headerHeight;
    int _preferredWidth = 0;
    QWidget *_header;
    IconView *_icon;
    QLabel *_title;
    QLabel *_subtitle;
    QScrollArea *_scroll;
};
