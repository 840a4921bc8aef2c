/*
 * Shows one mail and lets the user turn it into a task or a note, or shows what it has already
 * become. _refresh is the centre: it draws from _message, _choices and the stores, and the
 * setters, the combo boxes, the store notices and a new look lead there. The outer stack switches
 * between placeholder and mail, the inner one between the convert controls and the linked node.
 * Both convert coroutines mark the mail as busy, await the mail store and clear the mark; the
 * linked footer appears because a refresh finds the link among the board's nodes, not because they
 * switch to it.
 */
#include "mail/inbox/email_detail_pane.h"

#include "accounts/mail_store.h"
#include "board/store/board_store.h"
#include "icons/icon_view.h"
#include "look/kit_look_provider.h"
#include "mail/pieces/mail_action_button.h"
#include "mail/pieces/mail_labels.h"
#include "messages/state_messages.h"
#include "notes/notes_store.h"
#include "selection/ui_segmented_track.h"
#include "theme/color_utils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr int detailSnackMs = 3000;
constexpr int detailAvatarPx = 32;

} // namespace

// The button lambdas read _message and _choices when clicked, not when built, so the same buttons
// serve each mail shown. The mode switch starts as null and is made by the first _restyle, which
// the look subscription at the end sets off.
EmailDetailPane::EmailDetailPane(Stores stores, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _stores(stores)
    , _onClose(std::move(onClose))
    , _pages(new QStackedWidget)
    , _placeholder(new QWidget)
    , _placeholderIcon(new IconView(Icon::Mail, 56))
    , _placeholderText(mail_labels::plain("detailPlaceholderText"))
    , _mail(new QWidget)
    , _subject(mail_labels::plain("detailSubject"))
    , _star(new MailActionButton([this] {
        // _message is a copy, so the star looks the same until the owner hands the changed mail to
        // setMessage.
        if (_message)
            _stores.mail.toggleEmailStarred(_message->id);
    }))
    , _read(new MailActionButton([this] {
        if (_message)
            _stores.mail.toggleEmailRead(_message->id);
    }))
    , _avatar(mail_labels::plain("detailAvatar"))
    , _sender(mail_labels::plain("detailSender"))
    , _recipient(mail_labels::plain("detailRecipient"))
    , _body(new QPlainTextEdit)
    , _footers(new QStackedWidget)
    , _convert(new QWidget)
    , _mode(nullptr)
    , _choiceLabel(mail_labels::plain("detailChoiceLabel"))
    , _estimate(new QComboBox)
    , _folder(new QComboBox)
    , _create(new MailActionButton([this] {
        // One button serves both modes. The returned task may be dropped: a QCoro task starts at
        // once and runs on without being awaited.
        if (_choices.mode == email_detail::noteMode)
            _createNoteFromEmail();
        else
            createTaskFromEmail();
    }))
    , _linked(new QWidget)
    , _linkedTile(mail_labels::plain("detailLinkedTile"))
    , _linkedIcon(new IconView(Icon::Check, 20))
    , _linkedTitle(mail_labels::plain("detailLinkedTitle"))
    , _linkedLine(mail_labels::plain("detailLinkedLine"))
    , _open(new MailActionButton([this] { _openLinked(); }))
{
    setObjectName(QStringLiteral("emailDetailPane"));
    _placeholder->setObjectName(QStringLiteral("detailPlaceholder"));
    _body->setObjectName(QStringLiteral("detailBody"));
    _star->setObjectName(QStringLiteral("detailStar"));
    _read->setObjectName(QStringLiteral("detailRead"));
    _estimate->setObjectName(QStringLiteral("detailEstimate"));
    _folder->setObjectName(QStringLiteral("detailFolder"));
    _create->setObjectName(QStringLiteral("detailCreate"));
    _linked->setObjectName(QStringLiteral("detailLinked"));
    _open->setObjectName(QStringLiteral("detailOpen"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_pages);

    auto *placeholder = new QVBoxLayout(_placeholder);
    placeholder->addStretch(1);
    placeholder->addWidget(_placeholderIcon, 0, Qt::AlignHCenter);
    placeholder->addSpacing(10);
    _placeholderText->setAlignment(Qt::AlignCenter);
    placeholder->addWidget(_placeholderText);
    placeholder->addStretch(1);
    _pages->addWidget(_placeholder);

    auto *mail = new QVBoxLayout(_mail);
    mail->setContentsMargins(20, 16, 20, 16);
    mail->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    _subject->setWordWrap(true);
    _subject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    head->addWidget(_subject, 1, Qt::AlignTop);
    for (MailActionButton *button : {_star, _read}) {
        button->setHeight(32);
        button->setFixedWidth(32);
        head->addWidget(button, 0, Qt::AlignTop);
    }
    mail->addLayout(head);
    auto *from = new QHBoxLayout;
    from->setSpacing(10);
    _avatar->setFixedSize(detailAvatarPx, detailAvatarPx);
    _avatar->setAlignment(Qt::AlignCenter);
    from->addWidget(_avatar, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    for (QLabel *label : {_sender, _recipient}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A label without word wrap asks for the width of its whole text; a minimum of 1 lets a
        // long address be cut off instead of holding the pane wide.
        label->setMinimumWidth(1);
        lines->addWidget(label);
    }
    from->addLayout(lines, 1);
    mail->addLayout(from);

    _body->setReadOnly(true);
    // Has to follow setReadOnly, which sets the interaction flags itself and would undo the
    // selection by keyboard.
    _body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    _body->setFrameShape(QFrame::NoFrame);
    mail->addWidget(_body, 1);

    // Not linked: the mode, the estimate or folder, the create button.
    auto *convert = new QVBoxLayout(_convert);
    convert->setContentsMargins(0, 0, 0, 0);
    convert->setSpacing(10);
    auto *choiceRow = new QHBoxLayout;
    choiceRow->setSpacing(10);
    // The mode switch is inserted in front of this gap later, so the gap separates it from the
    // label.
    choiceRow->addSpacing(8);
    choiceRow->addWidget(_choiceLabel);
    choiceRow->addWidget(_estimate);
    choiceRow->addWidget(_folder);
    choiceRow->addStretch(1);
    // Must stay the first item of this layout: _restyle finds the row with itemAt(0) to insert the
    // mode switch.
    convert->addLayout(choiceRow);
    _create->setHeight(36);
    convert->addWidget(_create);
    // The items get only their minutes here, as data. Their texts depend on the language and are
    // set on each refresh.
    for (const auto &[minutes, key] : email_detail::estimateItems())
        _estimate->addItem(QString(), minutes);
    // activated fires for a user's pick but not for setCurrentIndex, so the refresh that sets the
    // index does not lead back here.
    connect(_estimate, &QComboBox::activated, this, [this](int index) {
        _choices.estimate = _estimate->itemData(index).toInt();
        _refresh();
    });
    connect(_folder, &QComboBox::activated, this, [this](int index) {
        // Kept by name and not by index, because the list may be refilled with other folders.
        _choices.folder = _folder->itemText(index);
        _refresh();
    });
    _footers->addWidget(_convert);

    // Linked: the node made from the mail.
    auto *linked = new QHBoxLayout(_linked);
    linked->setContentsMargins(12, 10, 12, 10);
    linked->setSpacing(12);
    _linkedTile->setFixedSize(40, 40);
    // The icon sits in a layout on the label, which itself only supplies the coloured square.
    auto *tile = new QVBoxLayout(_linkedTile);
    tile->setContentsMargins(0, 0, 0, 0);
    tile->addWidget(_linkedIcon, 0, Qt::AlignCenter);
    linked->addWidget(_linkedTile);
    auto *linkedText = new QVBoxLayout;
    linkedText->setSpacing(2);
    linkedText->addWidget(_linkedTitle);
    _linkedLine->setWordWrap(true);
    linkedText->addWidget(_linkedLine);
    linked->addLayout(linkedText, 1);
    _open->setHeight(34);
    linked->addWidget(_open);
    _footers->addWidget(_linked);
    mail->addWidget(_footers);
    _pages->addWidget(_mail);

    // The board's nodes decide whether the mail counts as linked, and the notes supply the folder
    // list, so a change in either can alter the footer.
    const auto follow = [this] { _refresh(); };
    StateStore::subscribe(stores.board, this, StateAspect::Nodes, follow);
    StateStore::subscribe(stores.notes, this, StateAspect::Notes, follow);
    // Calls now as well.
    kit_look::follow(this, [this](const KitLook &) { _refresh(); });
}

EmailDetailPane::~EmailDetailPane() = default;

// None brings back the placeholder. _choices is left alone, so the mode, the estimate, the folder
// and the busy marks survive a change of mail.
void EmailDetailPane::setMessage(const std::optional<EmailMessage> &message)
{
    _message = message;
    _refresh();
}

// Runs inside the switch's own tap. The refresh writes the mode back to the switch and exchanges
// the label, the combo box and the create button's text.
void EmailDetailPane::_setMode(const QString &mode)
{
    _choices.mode = mode;
    _refresh();
}

// Sets what depends on the look alone; colours that depend on the mail or its link are set in
// _refresh. It reads _look, so _refresh has to store the new look before calling.
void EmailDetailPane::_restyle()
{
    const KitLook &look = _look;
    const Translator texts = look.translator();
    const bool german = texts.isGerman();
    // The switch's labels are fixed when it is made: a new language makes a new one. The old
    // one may be the widget whose tap got here, so it goes once the tap is over.
    if (!_mode || _modeGerman != german) {
        if (_mode) {
            // deleteLater leaves the widget in place until control is back in the event loop;
            // unless hidden, it would show beside its successor.
            _mode->hide();
            _mode->deleteLater();
        }
        _modeGerman = german;
        // Starts on the mode in _choices, so a change of language keeps what the user had picked.
        _mode = new UiSegmentedTrack(
            {email_detail::taskMode, email_detail::noteMode},
            {texts(QStringLiteral("facet_task")), texts(QStringLiteral("facet_note"))},
            _choices.mode, [this](const QString &key) { _setMode(key); },
            {Icon::CheckCircleOutline, Icon::Note});
        _mode->setObjectName(QStringLiteral("detailMode"));
        if (auto *row = qobject_cast<QHBoxLayout *>(_convert->layout()->itemAt(0)->layout()))
            row->insertWidget(0, _mode);
    }
    _mode->setLook(look);

    _placeholderIcon->setColor(kit_look::withAlpha(look.muted, 0.6));
    _placeholderText->setFont(look.font(14, 500));
    mail_labels::setColour(_placeholderText, look.muted);
    _subject->setFont(look.font(18, 700));
    mail_labels::setColour(_subject, look.onSurface);
    _sender->setFont(look.font(13, 600));
    mail_labels::setColour(_sender, look.onSurface);
    _recipient->setFont(look.font(12, 400));
    mail_labels::setColour(_recipient, look.muted);
    _avatar->setFont(look.font(14, 700));
    _body->setFont(look.font(14, 400));
    _body->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                             .arg(look.onSurface.name()));
    // A thin veil of the text colour, slightly stronger in the dark look. Its opacity is why the
    // styles below write it as HexArgb.
    const QColor field = kit_look::withAlpha(look.onSurface, look.dark ? 0.06 : 0.04);
    const QString choiceStyle =
        QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 2px 8px; min-height: 24px; }")
            .arg(field.name(QColor::HexArgb), look.onSurface.name(),
                 look.border().name(QColor::HexArgb));
    for (QComboBox *choice : {_estimate, _folder}) {
        choice->setStyleSheet(choiceStyle);
        choice->setFont(look.font(12, 600));
    }
    _choiceLabel->setFont(look.font(12, 600));
    mail_labels::setColour(_choiceLabel, look.muted);
    _linkedTitle->setFont(look.font(13.5, 700));
    mail_labels::setColour(_linkedTitle, look.onSurface);
    _linkedLine->setFont(look.font(12, 400));
    mail_labels::setColour(_linkedLine, look.muted);
    for (MailActionButton *button : {_star, _read, _create, _open})
        button->setLook(look);
    // The id selector limits the background to this box; a bare declaration would pass it on to
    // the labels and the tile inside. It relies on the object name set in the constructor.
    _linked->setStyleSheet(QStringLiteral("#detailLinked { background: %1; border-radius: 12px; }")
                               .arg(field.name(QColor::HexArgb)));
}

// Brings the whole pane in line with the held state. It emits nothing and stores no choice, so it
// can run after any change, however small.
void EmailDetailPane::_refresh()
{
    const KitLook look = kit_look::current();
    // On the first call there is no switch yet, so the styling runs even if the current look
    // equals the one _look starts with.
    if (look != _look || !_mode) {
        _look = look;
        _restyle();
    }
    const Translator texts = look.translator();
    const auto t = [texts](const char *key) { return texts(QString::fromLatin1(key)); };
    _placeholderText->setText(t("email_detail_email_selected"));
    // The rest needs a mail. The widgets on the hidden page keep their old texts until the next
    // mail replaces them.
    if (!_message) {
        _pages->setCurrentWidget(_placeholder);
        return;
    }
    const EmailMessage &message = *_message;
    _pages->setCurrentWidget(_mail);

    _subject->setText(message.subject);
    _star->setParts({QString(), message.isStarred ? Icon::Star : Icon::StarOutline,
                     message.isStarred ? look.warning : look.muted,
                     MailActionButton::Style::Plain});
    _star->setToolTip(t("email_detail_star"));
    // Icon and tooltip name what a click will do: a read mail offers to be marked unread. The star
    // differs, as its icon shows the present state.
    _read->setParts({QString(), message.isRead ? Icon::MarkUnread : Icon::Mail, look.muted,
                     MailActionButton::Style::Plain});
    _read->setToolTip(message.isRead ? t("email_detail_mark_as_unread")
                                     : t("email_detail_mark_as_read"));
    const QColor accountColour =
        QColor::fromRgba(color_utils::hexToAccentColor(message.accountColor));
    _avatar->setText(email_detail::avatarLetter(message));
    // The radius is half the side, 32 / 2 = 16, which turns the square label into a circle.
    _avatar->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: %2px;")
                               .arg(accountColour.name())
                               .arg(detailAvatarPx / 2));
    _sender->setText(email_detail::senderLine(message));
    _recipient->setText(email_detail::recipientLine(message, texts));
    const QString body = email_detail::bodyOf(message);
    // Setting the text drops the selection and the scroll position. As refreshes also come from
    // board and notes changes, an unchanged body is left alone while the user reads.
    if (_body->toPlainText() != body) {
        _body->setPlainText(body);
        QTextCursor all(_body->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat spaced;
        spaced.setLineHeight(160, QTextBlockFormat::ProportionalHeight);
        all.mergeBlockFormat(spaced);
    }

    // Worked out anew on each refresh, so a node that is added or removed changes the footer with
    // the next notice from the board.
    const std::optional<email_detail::Link> link =
        email_detail::linkOf(message, _stores.board.nodes());
    if (link) {
        _footers->setCurrentWidget(_linked);
        const QColor colour = link->isNote ? look.note : look.success;
        _linkedIcon->setIcon(link->isNote ? Icon::Document : Icon::Check);
        _linkedIcon->setColor(colour);
        _linkedTile->setStyleSheet(
            QStringLiteral("#detailLinkedTile { background: %1; "
                           "border-radius: 10px; }")
                .arg(kit_look::withAlpha(colour, 0.15).name(QColor::HexArgb)));
        _linkedTitle->setText(link->isNote ? t("email_detail_note_linked")
                                           : t("email_detail_task_linked_canvas"));
        _linkedLine->setText(link->isNote ? t("email_detail_email_already_note")
                                          : t("email_detail_email_already_active_task"));
        // A link may exist without its node being loaded. The last flag is then false, matching
        // _openLinked, which does nothing in that case.
        _open->setParts({link->isNote ? t("email_detail_open_note") : t("email_detail_open_canvas"),
                         Icon::OpenInNew, colour, MailActionButton::Style::Outlined, false,
                         bool(link->node)});
        return;
    }

    _footers->setCurrentWidget(_convert);
    const bool note = _choices.mode == email_detail::noteMode;
    // The switch exists by now, since the first refresh has made it through _restyle.
    _mode->setSelectedKey(_choices.mode);
    _choiceLabel->setText(note ? t("email_detail_folder") : t("email_detail_est"));
    // Both boxes sit in the same row and exactly one shows: the folder for a note, the estimate
    // for a task.
    _estimate->setVisible(!note);
    _folder->setVisible(note);
    const QList<std::pair<int, QString>> estimates = email_detail::estimateItems();
    // The constructor added the items in the order of estimateItems, so index i is the same entry
    // here. Only the text is replaced; the minutes stay as data.
    for (int i = 0; i < estimates.size(); ++i)
        _estimate->setItemText(i, texts(estimates[i].second));
    // Looked up by minutes, not by position. An estimate that is not on offer gives -1, which
    // leaves the box without a selection.
    _estimate->setCurrentIndex(_estimate->findData(_choices.estimate));
    const QStringList folders = email_detail::folderItems(_stores.notes.noteFolders());
    QStringList held;
    for (int i = 0; i < _folder->count(); ++i)
        held.append(_folder->itemText(i));
    // Refilling resets the box, and a refresh may come while its list is open, so it is done only
    // when the names or their order differ.
    if (held != folders) {
        _folder->clear();
        _folder->addItems(folders);
    }
    // Only the display follows shownFolder; _choices.folder keeps what the user picked.
    _folder->setCurrentText(email_detail::shownFolder(_choices.folder, folders));
    // The busy state is asked for this mail's id, so the button follows the mail on show and not a
    // conversion started for another one.
    _create->setParts({note ? t("email_detail_create_note") : t("email_detail_create_task_canvas"),
                       note ? Icon::Note : Icon::Bolt, note ? look.note : look.accent,
                       MailActionButton::Style::Filled, _choices.busyFor(message.id)});
}

void EmailDetailPane::_openLinked()
{
    if (!_message)
        return;
    // Looked up again at the click instead of being kept from the last refresh, so a node that has
    // changed or gone since is not used.
    const std::optional<email_detail::Link> link =
        email_detail::linkOf(*_message, _stores.board.nodes());
    // A node that is not loaded has nothing to show.
    if (!link || !link->node)
        return;
    _stores.board.selectNode(link->node);
    // The callback is optional and comes last; nothing of the pane is used after it.
    if (_onClose)
        _onClose();
}

QCoro::Task<> EmailDetailPane::createTaskFromEmail()
{
    // Refuses a second run for the same mail while the first is under way, as after a double
    // click. Other mails are not held up, because the set goes by id.
    if (!_message || _choices.creatingTasksFor.contains(_message->id))
        co_return;
    // A copy, since setMessage may put another mail into _message during the wait. If the user
    // moves from mail A to mail B, the mark must still be removed for A.
    const EmailMessage message = *_message;
    // The pane may be deleted during the wait, so its members are out of reach afterwards until
    // this has been checked.
    QPointer<EmailDetailPane> self(this);
    const Stores stores = _stores;
    _choices.creatingTasksFor.insert(message.id);
    // Shows the button as busy before the wait begins; without it the mark would appear only at
    // some later refresh.
    _refresh();
    const Node node = co_await stores.mail.convertEmailToTask(message, _choices.estimate);
    if (!self)
        co_return;
    // Removed whether or not the board took the node, so that a refused mail can be tried again.
    _choices.creatingTasksFor.remove(message.id);
    _refresh();
    // A node the board refused was reported by the state; no confirmation then.
    if (!stores.board.findNodeById(node.id))
        co_return;
    stores.messages.show(kit_look::current().text(QStringLiteral("email_detail_task_added_canvas"),
                                                  {{QStringLiteral("title"), node.title}}),
                         SnackTone::Success, SnackIcon::CheckCircle, detailSnackMs);
}

// Takes the same steps as createTaskFromEmail: guard, mark, wait, unmark, confirm. It keeps its
// marks in a set of its own, so the two kinds of conversion are tracked apart.
QCoro::Task<> EmailDetailPane::_createNoteFromEmail()
{
    if (!_message || _choices.creatingNotesFor.contains(_message->id))
        co_return;
    const EmailMessage message = *_message;
    QPointer<EmailDetailPane> self(this);
    const Stores stores = _stores;
    _choices.creatingNotesFor.insert(message.id);
    _refresh();
    // Settled before the wait, so a folder picked while the note is being made counts for the next
    // note only.
    const QString folder = email_detail::shownFolder(_choices.folder, stores.notes.noteFolders());
    const Node note = co_await stores.mail.convertEmailToNote(message, folder);
    if (!self)
        co_return;
    _choices.creatingNotesFor.remove(message.id);
    _refresh();
    // A note is looked up among the board's nodes just like a task, and one that is not found
    // there gets no confirmation.
    if (!stores.board.findNodeById(note.id))
        co_return;
    stores.messages.show(kit_look::current().text(QStringLiteral("email_detail_note_added"),
                                                  {{QStringLiteral("title"), note.title}}),
                         SnackTone::Success, SnackIcon::CheckCircle, detailSnackMs);
}
