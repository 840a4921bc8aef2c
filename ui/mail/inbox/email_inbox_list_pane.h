#pragma once

#include "look/kit_look.h"
#include "mail/inbox/email_inbox_rules.h"

#include <QWidget>

#include <functional>
#include <optional>

class MailStore;
class EmailInboxRows;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class IconView;

// The left side of the inbox: the mailbox choice (with two or more mailboxes), the search field
// and one painted row per mail, built as the rows scroll into view. A tap on a row selects it
// and marks an unread mail read; a read mail stays read.
class EmailInboxListPane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int paneWidth = 360;
    static constexpr int rowHeight = 92;

    struct Inputs
    {
        // The mails that pass the filter, in display order.
        QList<EmailMessage> messages = {};
        std::optional<QString> selectedAccountId = {};
        std::optional<QString> selectedId = {};
        std::function<void(const QString &text)> onSearchChanged;
        std::function<void(const std::optional<QString> &accountId)> onAccountChanged;
        std::function<void(const QString &messageId)> onSelect;
    };

    EmailInboxListPane(MailStore &mail, Inputs inputs, QWidget *parent = nullptr);
    ~EmailInboxListPane() override;

    void setInputs(const Inputs &inputs);
    const Inputs &inputs() const { return _inputs; }

    QComboBox *mailboxChoice() const { return _mailboxes; }
    QLineEdit *searchField() const { return _search; }
    QListView *list() const { return _list; }
    // Shown instead of the list when no mail passes.
    QWidget *emptyState() const { return _empty; }
    // The row's box in the list's viewport.
    QRect rowRect(int row) const;

private:
    void _restyle();
    void _tap(int row);

    MailStore &_mail;
    Inputs _inputs;
    KitLook _look;
    QList<email_inbox::MailboxChoice> _choices;
    QComboBox *_mailboxes;
    QLineEdit *_search;
    IconView *_searchIcon;
    QStackedWidget *_stack;
    QListView *_list;
    EmailInboxRows *_rows;
    QWidget *_empty;
    IconView *_emptyIcon;
    QLabel *_emptyText;
};
