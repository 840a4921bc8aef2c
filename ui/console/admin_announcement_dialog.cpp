/*
 * Shows an announcement form whose state lives in an AdminAnnouncementEditor. Edits flow from the
 * views into the editor through signals; the editor's changed signal leads to refresh(), which
 * derives captions, visibility, enabled states, spinners and the error banner from the editor and
 * the look. Text flows back in one case, the image address. The constructor has a fixed order:
 * build the views, load the editor's values, connect, then set the frame that refresh() relies on.
 */
#include "console/admin_announcement_dialog.h"

#include "app_translations.h"
#include "console/admin_announcement_editor.h"
#include "console/admin_remote_picture.h"
#include "icons/icon_cache.h"
#include "progress/ui_busy_spinner.h"
#include "selection/ui_switch.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Field = AdminAnnouncementEditor::Field;

QLineEdit *announcementEditorLine(const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// Tab moves on to the next field instead of inserting a tab character, so the form can be walked
// through by keyboard.
QPlainTextEdit *announcementEditorText(const char *name)
{
    auto *field = new QPlainTextEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setTabChangesFocus(true);
    return field;
}

// Bounds the field's height by text lines plus a fixed 18 px: with a line spacing of 20, least 6
// and most 12 give 138 to 258 px. It measures the field's current font, so refresh() calls it
// again each time.
void announcementEditorLines(QPlainTextEdit *field, int least, int most)
{
    const int line = QFontMetrics(field->font()).lineSpacing();
    field->setMinimumHeight(line * least + 18);
    field->setMaximumHeight(line * most + 18);
}

// Writes only a differing text, because QLineEdit::setText() moves the cursor to the end and drops
// the undo history, which would disturb someone typing while refresh() runs.
void announcementEditorSetText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

// Members are initialised in the order of their declaration, the editor first, so the switch's
// callback and the body below can use it. The editor is a child of the dialog. Most views start
// without a parent and receive one when a layout or the frame takes them in.
AdminAnnouncementDialog::AdminAnnouncementDialog(std::optional<AppAnnouncement> announcement,
                                                 AdminConsoleCalls &calls, Preview preview,
                                                 QWidget *parent)
    : AdminConsoleDialog(parent)
    , _editor(new AdminAnnouncementEditor(std::move(announcement), calls, this))
    , _preview(std::move(preview))
    , _titleLabel(fieldLabel())
    , _title(announcementEditorLine("adminAnnouncementTitle"))
    , _bodyLabel(fieldLabel())
    , _body(announcementEditorText("adminAnnouncementBody"))
    , _imageLabel(fieldLabel())
    , _image(announcementEditorLine("adminAnnouncementImage"))
    , _upload(button(ButtonRole::Outlined, QStringLiteral("adminAnnouncementUpload")))
    , _picture(new AdminRemotePicture(Icon::Image, 10))
    , _broken(new QLabel)
    , _linkUrlLabel(fieldLabel())
    , _link(announcementEditorLine("adminAnnouncementLink"))
    , _linkLabelLabel(fieldLabel())
    , _linkLabel(announcementEditorLine("adminAnnouncementLinkLabel"))
    , _englishToggle(button(ButtonRole::Accent, QStringLiteral("adminAnnouncementEnglish")))
    , _english(new QWidget)
    , _titleEnLabel(fieldLabel())
    , _titleEn(announcementEditorLine("adminAnnouncementTitleEn"))
    , _bodyEnLabel(fieldLabel())
    , _bodyEn(announcementEditorText("adminAnnouncementBodyEn"))
    , _linkLabelEnLabel(fieldLabel())
    , _linkLabelEn(announcementEditorLine("adminAnnouncementLinkLabelEn"))
    , _publication(new QFrame)
    , _activeTitle(new QLabel)
    , _activeHint(new QLabel)
    , _active(new UiSwitch(false, [this](bool on) { _editor->setActive(on); }))
    , _republish(new QCheckBox)
    , _previewButton(button(ButtonRole::Accent, QStringLiteral("adminAnnouncementPreviewDraft")))
    , _cancel(button(ButtonRole::Muted, QStringLiteral("adminAnnouncementCancel")))
    , _save(button(ButtonRole::Primary, QStringLiteral("adminAnnouncementSave")))
{
    _saveSpinner = centredSpinner(_save);
    setObjectName(QStringLiteral("adminAnnouncementDialog"));
    // The spinner stands where the upload icon was.
    _uploadSpinner = new UiBusySpinner(16, _upload);
    _uploadSpinner->hide();
    _upload->setIconSize(QSize(16, 16));
    _previewButton->setIconSize(QSize(18, 18));
    _englishToggle->setIconSize(QSize(18, 18));
    // Without padding and aligned left, the toggle lines up with the labels and fields of the
    // column.
    _englishToggle->setStyleSheet(QStringLiteral("text-align: left; padding: 0;"));
    // Saving empties the caption; the minimum width keeps the button from collapsing around its
    // spinner.
    _save->setMinimumWidth(96);
    _picture->setObjectName(QStringLiteral("adminAnnouncementPicture"));
    // A fixed height keeps the fields below from moving when the picture itself arrives.
    _picture->setFixedHeight(previewMaxHeight);
    _broken->setObjectName(QStringLiteral("adminAnnouncementImageBroken"));
    _broken->setTextFormat(Qt::PlainText);
    _broken->setWordWrap(true);
    _republish->setObjectName(QStringLiteral("adminAnnouncementRepublish"));
    _active->setObjectName(QStringLiteral("adminAnnouncementActive"));
    _publication->setObjectName(QStringLiteral("adminAnnouncementPublication"));
    // Plain text, since a QLabel would otherwise guess from the content whether to read it as
    // markup.
    for (QLabel *label : {_activeTitle, _activeHint}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    _activeHint->setProperty("adminRole", QStringLiteral("muted"));

    auto *imageRow = new QHBoxLayout;
    imageRow->setSpacing(8);
    imageRow->addWidget(_image, 1);
    imageRow->addWidget(_upload);
    auto *imageBlock = new QWidget;
    auto *imageColumn = new QVBoxLayout(imageBlock);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->setSpacing(8);
    imageColumn->addWidget(_imageLabel);
    imageColumn->addLayout(imageRow);
    imageColumn->addWidget(_picture);
    imageColumn->addWidget(_broken);

    auto *linkBlock = new QWidget;
    auto *linkRow = new QHBoxLayout(linkBlock);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(12);
    // The address gets three parts of the row's width, the link's caption two.
    linkRow->addWidget(labelled(_linkUrlLabel, _link), 3);
    linkRow->addWidget(labelled(_linkLabelLabel, _linkLabel), 2);

    // The English fields sit in a widget of their own, not a bare layout, so refresh() can show or
    // hide them with a single call.
    auto *englishColumn = new QVBoxLayout(_english);
    englishColumn->setContentsMargins(0, 0, 0, 0);
    englishColumn->setSpacing(14);
    englishColumn->addWidget(labelled(_titleEnLabel, _titleEn));
    englishColumn->addWidget(labelled(_bodyEnLabel, _bodyEn));
    englishColumn->addWidget(labelled(_linkLabelEnLabel, _linkLabelEn));

    auto *publication = new QVBoxLayout(_publication);
    publication->setContentsMargins(14, 12, 14, 12);
    publication->setSpacing(8);
    auto *switchRow = new QHBoxLayout;
    auto *switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    switchTexts->addWidget(_activeTitle);
    switchTexts->addWidget(_activeHint);
    switchRow->addLayout(switchTexts, 1);
    switchRow->addWidget(_active, 0, Qt::AlignVCenter);
    publication->addLayout(switchRow);
    publication->addWidget(_republish);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(14);
    column->addWidget(labelled(_titleLabel, _title));
    column->addWidget(labelled(_bodyLabel, _body));
    column->addWidget(imageBlock);
    column->addWidget(linkBlock);
    column->addWidget(_englishToggle, 0, Qt::AlignLeft);
    column->addWidget(_english);
    column->addWidget(_publication);
    // The scroll area takes in the form alone; the action buttons go to the frame separately and
    // stay in view however long the form grows.
    auto *scroll = new AdminDialogScroll(form, bodyShare);
    scroll->setObjectName(QStringLiteral("adminAnnouncementForm"));

    // The text fields are filled before the connections below exist, so loading an announcement
    // does not send its texts back to the editor.
    const AdminAnnouncementEditor &editor = *_editor;
    _title->setText(editor.text(Field::Title));
    _body->setPlainText(editor.text(Field::Body));
    _titleEn->setText(editor.text(Field::TitleEn));
    _bodyEn->setPlainText(editor.text(Field::BodyEn));
    _image->setText(editor.text(Field::ImageUrl));
    _link->setText(editor.text(Field::LinkUrl));
    _linkLabel->setText(editor.text(Field::LinkLabel));
    _linkLabelEn->setText(editor.text(Field::LinkLabelEn));
    _active->setOn(editor.isActive());
    _image->setPlaceholderText(QStringLiteral("https://…"));
    _link->setPlaceholderText(QStringLiteral("https://…"));

    // Ties a one-line field to its slot in the editor. With the editor as context object, the
    // connection ends when the editor is destroyed.
    const auto follow = [this](QLineEdit *field, Field slot) {
        connect(field, &QLineEdit::textChanged, _editor,
                [this, slot](const QString &text) { _editor->setText(slot, text); });
    };
    follow(_title, Field::Title);
    follow(_titleEn, Field::TitleEn);
    follow(_image, Field::ImageUrl);
    follow(_link, Field::LinkUrl);
    follow(_linkLabel, Field::LinkLabel);
    follow(_linkLabelEn, Field::LinkLabelEn);
    // QPlainTextEdit's textChanged carries no text, so the multi-line fields cannot use follow()
    // and read their content themselves.
    connect(_body, &QPlainTextEdit::textChanged, _editor,
            [this] { _editor->setText(Field::Body, _body->toPlainText()); });
    connect(_bodyEn, &QPlainTextEdit::textChanged, _editor,
            [this] { _editor->setText(Field::BodyEn, _bodyEn->toPlainText()); });
    connect(_republish, &QCheckBox::toggled, _editor,
            [this](bool on) { _editor->setRepublish(on); });
    connect(_englishToggle, &QPushButton::clicked, _editor,
            &AdminAnnouncementEditor::toggleEnglish);
    connect(_upload, &QPushButton::clicked, _editor, [this] { _editor->upload(); });
    // The draft is taken at the moment of the click, so the preview shows unsaved edits. The
    // callback is also looked up then, which lets setPreview() replace it later; without one the
    // click does nothing.
    connect(_previewButton, &QPushButton::clicked, this, [this] {
        if (_preview)
            _preview(_editor->draft());
    });
    connect(_cancel, &QPushButton::clicked, _editor, &AdminAnnouncementEditor::cancel);
    connect(_save, &QPushButton::clicked, _editor, [this] { _editor->submit(); });
    // Whether the picture can be shown is known only after loading, so its change of state must
    // run refresh() again to choose between the picture and the broken text.
    connect(_picture, &AdminRemotePicture::stateChanged, this, [this] { refresh(); });
    // Closes the loop: an edit reaches the editor, its change signal comes back here, and
    // refresh() leaves fields that already match alone.
    connect(_editor, &AdminAnnouncementEditor::changed, this, &AdminAnnouncementDialog::refresh);
    connect(_editor, &AdminAnnouncementEditor::closeRequested, this, &AdminConsoleDialog::finished);

    AdminDialogFrame::Content content;
    content.body = {scroll};
    content.actions = {_previewButton, _cancel, _save};
    content.width = frameWidth;
    // Comes after the views are built and before frame() is used; refresh() dereferences the
    // frame, so it must not run earlier.
    setFrame(std::move(content));
    frame()->closeButton()->setObjectName(QStringLiteral("adminAnnouncementClose"));
}

// The write emits textChanged, which hands the editor the address it already holds. The other text
// fields are not synced, so a text changed inside the editor would not appear in them.
void AdminAnnouncementDialog::_syncFields()
{
    // An upload fills the address field; typing never comes back here changed.
    announcementEditorSetText(_image, _editor->text(Field::ImageUrl));
}

// Brings the views in line with the editor and the look. It keeps no state of its own, so it can
// run after any change and any number of times.
void AdminAnnouncementDialog::refresh()
{
    const KitLook &kit = look();
    const Translator texts = kit.translator();
    const AdminAnnouncementEditor &editor = *_editor;
    // Hides QObject::tr within this method: the keys are looked up through the look's translator,
    // not through Qt's translation files.
    const auto tr = [&texts](const char *key) { return texts(QString::fromLatin1(key)); };
    // The editor's error text goes to the banner as it stands, while titleKey() and
    // activeHintKey() return keys translated here. So the editor is given the current translator
    // before it is read.
    _editor->setTranslator(texts);
    _syncFields();
    frame()->titleLabel()->setText(texts(editor.titleKey()));
    _titleLabel->setText(tr("admin_announcement_title"));
    _bodyLabel->setText(tr("admin_announcement_body"));
    _body->setPlaceholderText(tr("admin_announcement_body_hint"));
    announcementEditorLines(_body, 6, 12);
    _imageLabel->setText(tr("admin_announcement_image"));
    _upload->setText(tr("admin_announcement_upload"));
    // The icon is taken away during an upload because the spinner is drawn in its place.
    _upload->setIcon(editor.isUploading() ? QIcon()
                                          : icon_cache::icon(Icon::Upload, 16, kit.accent));
    // isBusy() turns off upload, cancel and save together; isUploading() and isSaving() merely
    // decide which button shows its spinner.
    _upload->setEnabled(!editor.isBusy());
    _uploadSpinner->setVisible(editor.isUploading());
    // This spinner is in no layout, so it is placed by hand: 14 px from the left and centred in
    // height, for example at y = 12 for a 16 px spinner in a 40 px button. The button's height can
    // differ between refreshes, hence the new calculation.
    if (editor.isUploading())
        _uploadSpinner->move(14, (_upload->height() - _uploadSpinner->height()) / 2);

    // Set before the state is read below, so that a verdict on the previous address is not applied
    // to the new one.
    _picture->setAddress(editor.text(Field::ImageUrl));
    // A blank address, spaces included, hides both the picture and the broken text. Any other
    // address shows exactly one of the two.
    const bool hasImage = !editor.text(Field::ImageUrl).trimmed().isEmpty();
    const bool broken = _picture->state() == AdminRemotePicture::State::Broken;
    _picture->setVisible(hasImage && !broken);
    _broken->setVisible(hasImage && broken);
    _broken->setText(tr("admin_announcement_image_broken"));
    // A copy of the label's palette is changed in one role and set back, which leaves its other
    // colours as they were.
    QPalette warning = _broken->palette();
    warning.setColor(QPalette::WindowText, kit.warning);
    _broken->setPalette(warning);

    _linkUrlLabel->setText(tr("admin_announcement_link_url"));
    _linkLabelLabel->setText(tr("admin_announcement_link_label"));
    _linkLabel->setPlaceholderText(tr("announcement_learn_more"));
    _englishToggle->setText(tr("admin_announcement_english"));
    // The chevron points up while the English group is open, since a click would then fold it
    // away.
    _englishToggle->setIcon(icon_cache::icon(
        editor.showsEnglish() ? Icon::ChevronUp : Icon::ChevronDown, 18, kit.accent));
    _english->setVisible(editor.showsEnglish());
    _titleEnLabel->setText(tr("admin_announcement_title_en"));
    _bodyEnLabel->setText(tr("admin_announcement_body_en"));
    announcementEditorLines(_bodyEn, 5, 12);
    _linkLabelEnLabel->setText(tr("admin_announcement_link_label_en"));

    // The selector names the object because QLabel derives from QFrame: a plain QFrame rule would
    // draw the border around the labels inside as well. HexArgb keeps the divider's transparency.
    _publication->setStyleSheet(
        QStringLiteral("QFrame#adminAnnouncementPublication { border: 1px solid %1;"
                       " border-radius: 10px; }")
            .arg(kit.divider.name(QColor::HexArgb)));
    _activeTitle->setText(tr("admin_announcement_active"));
    _activeTitle->setFont(kit.font(14, 600));
    QPalette title = _activeTitle->palette();
    title.setColor(QPalette::WindowText, kit.onSurface);
    _activeTitle->setPalette(title);
    _activeHint->setText(texts(editor.activeHintKey()));
    _active->setOn(editor.isActive());
    _republish->setText(tr("admin_announcement_republish"));
    _republish->setVisible(editor.offersRepublish());
    // They differ when the editor changed the flag by itself. setChecked() then emits toggled,
    // which passes the same value back to the editor.
    if (_republish->isChecked() != editor.republish())
        _republish->setChecked(editor.republish());
    QPalette box = _republish->palette();
    box.setColor(QPalette::WindowText, kit.onSurface);
    _republish->setPalette(box);

    _previewButton->setText(tr("admin_announcement_preview"));
    _previewButton->setIcon(icon_cache::icon(Icon::Eye, 18, kit.accent));
    _cancel->setText(tr("cancel"));
    _cancel->setEnabled(!editor.isBusy());
    // The caption gives way to the spinner while saving and returns if the save fails and the
    // dialog stays open.
    _save->setText(editor.isSaving() ? QString() : tr("save"));
    _save->setEnabled(!editor.isBusy());
    _saveSpinner->setVisible(editor.isSaving());
    // Passed on at each refresh, so the banner follows the editor's error as it appears, changes
    // or is cleared.
    frame()->setError(editor.error());
}
