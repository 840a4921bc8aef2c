#pragma once

#include "look/kit_look.h"
#include "mail/inbox/email_detail_rules.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class BoardStore;
class MailStore;
class NotesStore;
class StateMessages;
class IconView;
class MailActionButton;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class UiSegmentedTrack;

// The right side of the inbox: one mail in full (subject, star and read marks, sender, body),
// and below it either the choice of what the mail becomes (a task with an estimate, or a note
// in a folder) or, once a node was made from it, that node with a way to open it on the board.
// Mail texts are shown as written, never as markup.
class EmailDetailPane : public QWidget
{
    Q_OBJECT

public:
    // What the pane reads and writes: the mails, the board and note folders they become, and the
    // snack bar that confirms it.
    struct Stores
    {
        MailStore &mail;
        BoardStore &board;
        NotesStore &notes;
        StateMessages &messages;
    };

    EmailDetailPane(Stores stores, std::function<void()> onClose, QWidget *parent = nullptr);
    ~EmailDetailPane() override;

    void setMessage(const std::optional<EmailMessage> &message);
    const std::optional<EmailMessage> &message() const { return _message; }
    const email_detail::Choices &choices() const { return _choices; }

    // The conversions; each awaits the state and then confirms in a snack bar.
    QCoro::Task<> createTaskFromEmail();

    QWidget *placeholder() const { return _placeholder; }
    QLabel *subjectLabel() const { return _subject; }
    QLabel *avatarLabel() const { return _avatar; }
    QLabel *senderLabel() const { return _sender; }
    QLabel *recipientLabel() const { return _recipient; }
    QPlainTextEdit *bodyView() const { return _body; }
    MailActionButton *starButton() const { return _star; }
    MailActionButton *readButton() const { return _read; }
    UiSegmentedTrack *modeSwitch() const { return _mode; }
    QComboBox *estimateChoice() const { return _estimate; }
    QComboBox *folderChoice() const { return _folder; }
    MailActionButton *createButton() const { return _create; }
    // The linked form.
    QWidget *linkedFooter() const { return _linked; }
    QLabel *linkedTitle() const { return _linkedTitle; }
    MailActionButton *openButton() const { return _open; }

private:
    QCoro::Task<> _createNoteFromEmail();

    void _refresh();
    void _restyle();
    void _openLinked();
    void _setMode(const QString &mode);

    Stores _stores;
    std::function<void()> _onClose;
    std::optional<EmailMessage> _message;
    email_detail::Choices _choices;
    KitLook _look;

    QStackedWidget *_pages;
    QWidget *_placeholder;
    IconView *_placeholderIcon;
    QLabel *_placeholderText;
    QWidget *_mail;
    QLabel *_subject;
    MailActionButton *_star;
    MailActionButton *_read;
    QLabel *_avatar;
    QLabel *_sender;
    QLabel *_recipient;
    QPlainTextEdit *_body;
    QStackedWidget *_footers;
    QWidget *_convert;
    UiSegmentedTrack *_mode;
    bool _modeGerman = true;
    QLabel *_choiceLabel;
    QComboBox *_estimate;
    QComboBox *_folder;
    MailActionButton *_create;
    QWidget *_linked;
    QLabel *_linkedTile;
    IconView *_linkedIcon;
    QLabel *_linkedTitle;
    QLabel *_linkedLine;
    MailActionButton *_open;
};
