/*
 * Joins the views of an announcement form to the editor object that holds the draft and its upload
 * and save state. The dialog itself keeps just the preview callback and pointers to its views;
 * refresh() redraws from the editor. The accessors expose the views, and text put into a field
 * through them reaches the editor as typed text does.
 */
#pragma once

#include "console/admin_console_dialog.h"
#include "records/app_announcement.h"

#include <functional>
#include <optional>

class AdminAnnouncementEditor;
class AdminRemotePicture;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class UiSwitch;

// Writes or changes one announcement: German and English texts, a picture by address or upload,
// a link, and whether it is live. Preview shows it as users will see it, over the editor.
class AdminAnnouncementDialog : public AdminConsoleDialog
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 620;
    // Handed to the scroll area around the form as its share; the frame's title and buttons are
    // not part of it.
    static constexpr qreal bodyShare = 0.62;
    // Applied as the picture's fixed height, so a smaller picture takes up the same space.
    static constexpr int previewMaxHeight = 110;

    using Preview = std::function<void(const AppAnnouncement &draft)>;

    // None: a new announcement. calls must outlive the dialog.
    AdminAnnouncementDialog(std::optional<AppAnnouncement> announcement, AdminConsoleCalls &calls,
                            Preview preview, QWidget *parent = nullptr);

    // The editor is a child of the dialog, so the reference is valid only as long as the dialog
    // lives.
    AdminAnnouncementEditor &editor() const { return *_editor; }
    // Takes effect from the next click on the preview button; an empty function turns previewing
    // off.
    void setPreview(Preview preview) { _preview = std::move(preview); }
    // The views belong to the dialog's widget tree: callers may use these pointers but must not
    // delete them.
    QLineEdit *titleField() const { return _title; }
    QPlainTextEdit *bodyField() const { return _body; }
    QLineEdit *titleEnField() const { return _titleEn; }
    QPlainTextEdit *bodyEnField() const { return _bodyEn; }
    QLineEdit *imageField() const { return _image; }
    QLineEdit *linkField() const { return _link; }
    QLineEdit *linkLabelField() const { return _linkLabel; }
    QLineEdit *linkLabelEnField() const { return _linkLabelEn; }
    QWidget *englishGroup() const { return _english; }
    QPushButton *englishToggle() const { return _englishToggle; }
    UiSwitch *activeSwitch() const { return _active; }
    QLabel *activeHint() const { return _activeHint; }
    QCheckBox *republishBox() const { return _republish; }
    AdminRemotePicture *picture() const { return _picture; }
    QLabel *brokenText() const { return _broken; }
    QPushButton *uploadButton() const { return _upload; }
    QPushButton *previewButton() const { return _previewButton; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *saveButton() const { return _save; }

protected:
    void refresh() override;

private:
    void _syncFields();

    // Must stay ahead of the views, as members are initialised in this order and _active is given
    // a callback that uses the editor.
    AdminAnnouncementEditor *_editor;
    Preview _preview;
    QLabel *_titleLabel;
    QLineEdit *_title;
    QLabel *_bodyLabel;
    QPlainTextEdit *_body;
    QLabel *_imageLabel;
    QLineEdit *_image;
    QPushButton *_upload;
    // Null until the constructor's body runs, because the spinner needs its button as parent.
    UiBusySpinner *_uploadSpinner = nullptr;
    AdminRemotePicture *_picture;
    QLabel *_broken;
    QLabel *_linkUrlLabel;
    QLineEdit *_link;
    QLabel *_linkLabelLabel;
    QLineEdit *_linkLabel;
    QPushButton *_englishToggle;
    QWidget *_english;
    QLabel *_titleEnLabel;
    QLineEdit *_titleEn;
    QLabel *_bodyEnLabel;
    QPlainTextEdit *_bodyEn;
    QLabel *_linkLabelEnLabel;
    QLineEdit *_linkLabelEn;
    // Created as a QFrame, which the style sheet selector in refresh() depends on.
    QWidget *_publication;
    QLabel *_activeTitle;
    QLabel *_activeHint;
    UiSwitch *_active;
    QCheckBox *_republish;
    QPushButton *_previewButton;
    QPushButton *_cancel;
    QPushButton *_save;
    UiBusySpinner *_saveSpinner = nullptr;
};
