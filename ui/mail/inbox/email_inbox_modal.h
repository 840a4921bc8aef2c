#pragma once

#include "look/kit_look.h"

#include <QWidget>

#include <functional>
#include <optional>

class AccountsStore;
class BoardStore;
class NotesStore;
class StateMessages;
class EmailDetailPane;
class EmailInboxListPane;
class FloatingWindowFrame;
class IconView;
class MailActionButton;
class QLabel;

// The inbox window: a header with the unread count, the sync and the account settings, the
// list of the shown mailboxes' mails on the left and the selected mail on the right. It keeps
// only its mailbox choice, search and selection, which start afresh with each opening, and
// follows the state for everything else.
class EmailInboxModal : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void()> onClose;
        // Leads to the mail account settings; the button is inert without it.
        std::function<void()> onManageAccounts;
    };

    // The accounts give the mails and their mailboxes; the rest is the detail pane's.
    struct Stores
    {
        AccountsStore &accounts;
        BoardStore &board;
        NotesStore &notes;
        StateMessages &messages;
    };

    EmailInboxModal(Stores stores, Inputs inputs, QWidget *parent = nullptr);
    ~EmailInboxModal() override;

    // Opens the window over the anchor's main window; the settings callback closes it first.
    static FloatingWindowFrame *open(QWidget *anchor, Stores stores,
                                     std::function<void()> onManageAccounts = {});

    QWidget *header() const { return _header; }
    QLabel *unreadBadge() const { return _badge; }
    MailActionButton *syncButton() const { return _sync; }
    MailActionButton *manageButton() const { return _manage; }
    MailActionButton *closeButton() const { return _close; }
    EmailInboxListPane *listPane() const { return _list; }
    EmailDetailPane *detailPane() const { return _detail; }
    const std::optional<QString> &selectedId() const { return _selectedId; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _rebuild();

    AccountsStore &_accounts;
    Inputs _inputs;
    std::optional<QString> _accountFilter;
    std::optional<QString> _selectedId;
    QString _search;
    KitLook _look;

    QWidget *_header;
    IconView *_icon;
    QLabel *_title;
    QLabel *_badge;
    MailActionButton *_sync;
    MailActionButton *_manage;
    MailActionButton *_close;
    EmailInboxListPane *_list;
    EmailDetailPane *_detail;
};
