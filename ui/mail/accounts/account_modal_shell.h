#pragma once

#include "icons/icon.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class AccountForm;
class AccountFormController;
class FloatingWindowFrame;
class IconView;
class QLabel;
class QScrollArea;
class StateMessages;

// What sets one kind of account modal apart: its name, the header's icon and height, the card's
// widths and fallback height, and the subtitle's key (none: no subtitle).
struct AccountModalKind
{
    const char *objectName;
    Icon icon;
    int headerHeight;
    int cardWidth;
    int minimumWidth;
    int fallbackHeight;
    const char *subtitleKey = nullptr;
};

// An account modal: a header that drags the card (an icon in the account's stored colour, the
// title, an optional subtitle, the close button) over the form, which scrolls when the card is
// lower than it. The card's height follows the form; it closes when the form's account was
// stored, while a failed store keeps it open with every input.
class AccountModalShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int widthThreshold = 400;
    static constexpr int heightThreshold = 300;

    AccountModalShell(const AccountModalKind &kind, std::function<void()> onClose,
                      QWidget *parent = nullptr);

    // The frame's size rule for the kind's card.
    static FloatingWindowFrame *makeFrame(const AccountModalKind &kind);
    // Makes the kind's frame and the modal `make` builds (handed how to close the frame), and
    // opens it over the anchor's windows; nullptr (and nothing opened) when the anchor lies in
    // no window.
    static FloatingWindowFrame *
    open(QWidget *anchor, const AccountModalKind &kind,
         const std::function<AccountModalShell *(std::function<void()> close)> &make,
         std::function<void()> onClosed);
    // Opens the kind's `Modal` for the account (none: a new one) with its form's calls, as `open`.
    template<typename Modal, typename Account, typename Calls>
    static FloatingWindowFrame *openFor(QWidget *anchor, std::optional<Account> account,
                                        Calls calls, std::function<void()> onClosed)
    {
        return open(
            anchor, Modal::kind(),
            [&account, &calls](std::function<void()> close) {
                return new Modal(std::move(account), std::move(calls), std::move(close));
            },
            std::move(onClosed));
    }
    // A form's snack bars over the messages: the key's text, in the neutral tone.
    static std::function<void(const QString &key)> snackOver(StateMessages &messages);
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
    // The form below the header, its controller's title in the header; the shell owns it.
    void setForm(AccountForm *form, const AccountFormController &controller,
                 const QColor &iconColour);
    void closeModal();

private:
    void _setHeader(const QColor &iconColour, const QString &title, const QString &subtitle);
    // The card measures again (a hint or a result line came or went).
    void _refit();

    AccountModalKind _kind;
    std::function<void()> _onClose;
    QWidget *_header;
    IconView *_icon;
    QLabel *_title;
    QLabel *_subtitle;
    QScrollArea *_scroll;
};
