/*
 * Keeps the editable copy of one announcement apart from the record it was opened with, so the
 * stored state can still be compared with the form. Edits go into the text array and the switches,
 * and each accepted edit emits changed() for a view to read the getters again. draft() turns that
 * state back into a record, which submit() checks and sends. submit() and upload() are coroutines
 * that share one busy state: neither starts, and cancel() does nothing, while a save or an upload
 * is marked as running.
 */
#include "console/admin_announcement_editor.h"

#include "app_translations.h"
#include "console/admin_console_calls.h"
#include "console/admin_dashboard_controller.h"
#include "files/file_dialogs.h"
#include "files/local_files.h"
#include "rules/file_utils.h"

#include <QFileInfo>
#include <QPointer>

namespace {

int editorSlot(AdminAnnouncementEditor::Field field)
{
    return static_cast<int>(field);
}

} // namespace

AdminAnnouncementEditor::AdminAnnouncementEditor(std::optional<AppAnnouncement> announcement,
                                                 AdminConsoleCalls &calls, QObject *parent)
    : QObject(parent)
    , _announcement(announcement.value_or(AppAnnouncement()))
    , _calls(calls)
{
    const AppAnnouncement &a = _announcement;
    // The order must match the Field enum, because editorSlot() uses the enum value as the index;
    // draft() relies on the same order.
    const QString texts[8] = {a.title,    a.body,    a.titleEn,   a.bodyEn,
                              a.imageUrl, a.linkUrl, a.linkLabel, a.linkLabelEn};
    for (int i = 0; i < 8; ++i)
        _texts[i] = texts[i];
    _isActive = a.isActive;
    // One English text is enough to open the English part, so existing translations are not hidden
    // when editing starts.
    _showEnglish = !a.titleEn.isEmpty() || !a.bodyEn.isEmpty() || !a.linkLabelEn.isEmpty();
}

QString AdminAnnouncementEditor::titleKey() const
{
    return isEditing() ? QStringLiteral("admin_announcement_edit")
                       : QStringLiteral("admin_announcement_new");
}

QString AdminAnnouncementEditor::activeHintKey() const
{
    return isLive() ? QStringLiteral("admin_announcement_active_hint_live")
                    : QStringLiteral("admin_announcement_active_hint");
}

QString AdminAnnouncementEditor::text(Field field) const
{
    return _texts[editorSlot(field)];
}

void AdminAnnouncementEditor::setText(Field field, const QString &text)
{
    if (_texts[editorSlot(field)] == text)
        return;
    _texts[editorSlot(field)] = text;
    emit changed();
}

void AdminAnnouncementEditor::setActive(bool on)
{
    _isActive = on;
    if (!on)
        _republish = false;
    emit changed();
}

void AdminAnnouncementEditor::setRepublish(bool on)
{
    // A tick is dropped unless the stored announcement is live and the switch is still on, so
    // submit() cannot pass on a republish for a draft.
    _republish = on && offersRepublish();
    emit changed();
}

void AdminAnnouncementEditor::toggleEnglish()
{
    _showEnglish = !_showEnglish;
    emit changed();
}

void AdminAnnouncementEditor::_setError(const QString &error)
{
    _error = error;
    emit changed();
}

AppAnnouncement AdminAnnouncementEditor::draft() const
{
    AppAnnouncement draft;
    draft.id = _announcement.id;
    // Pointers in the same order as _texts let one loop fill the record; a new Field needs an
    // entry here, in the constructor's list and in the array sizes.
    QString *fields[8] = {&draft.title,    &draft.body,    &draft.titleEn,   &draft.bodyEn,
                          &draft.imageUrl, &draft.linkUrl, &draft.linkLabel, &draft.linkLabelEn};
    for (int i = 0; i < 8; ++i)
        *fields[i] = _texts[i].trimmed();
    draft.isActive = _isActive;
    // The publication instant is carried over unchanged; the wish to republish travels separately,
    // as the second argument of saveAnnouncement().
    draft.publishedAt = _announcement.publishedAt;
    return draft;
}

QCoro::Task<> AdminAnnouncementEditor::submit()
{
    if (isBusy())
        co_return;
    const AppAnnouncement announcement = draft();
    // The draft is already trimmed, so a title of three spaces counts as missing too.
    if (announcement.title.isEmpty()) {
        _setError(_translator(QStringLiteral("admin_announcement_missing_title")));
        co_return;
    }
    // The editor may be deleted while the call is awaited; the guarded pointer then turns null and
    // the coroutine ends before it reaches a member.
    QPointer<AdminAnnouncementEditor> self(this);
    AdminConsoleCalls *calls = &_calls;
    // Raised before _setError(), whose changed() then shows the cleared error and the busy state
    // together.
    _saving = true;
    _setError(QString());
    const Result<void> saved = co_await calls->saveAnnouncement(announcement, _republish);
    if (!self)
        co_return;
    // _saving stays true after a success, so no second submit or cancel can follow the close
    // request.
    if (saved) {
        emit closeRequested(true);
        co_return;
    }
    _saving = false;
    _setError(AdminDashboardController::failureText(saved.error()));
}

QCoro::Task<> AdminAnnouncementEditor::upload()
{
    if (isBusy())
        co_return;
    QPointer<AdminAnnouncementEditor> self(this);
    AdminConsoleCalls *calls = &_calls;
    const Translator texts = _translator;
    _setError(QString());
    FileDialogs *dialogs = FileDialogs::shared();
    if (!dialogs)
        co_return;
    FileDialogs::TypeGroup images;
    // Drops the leading dot of each entry: ".png" becomes "png".
    for (const QString &entry : imageAccept.split(u','))
        images.extensions.append(entry.mid(1));
    const std::optional<FileDialogs::OpenedFile> chosen = co_await dialogs->openFile(images);
    if (!chosen || !self)
        co_return;
    // Measured before reading, so an oversized picture never lands in memory.
    if (QFileInfo(chosen->path).size() > maxImageBytes) {
        _setError(texts(QStringLiteral("admin_announcement_image_too_large")));
        co_return;
    }
    Result<QByteArray> bytes = local_files::readAll(chosen->path);
    if (!bytes) {
        _setError(AdminDashboardController::failureText(bytes.error()));
        co_return;
    }
    // The file may have grown between the look and the read.
    if (bytes.value().size() > maxImageBytes) {
        _setError(texts(QStringLiteral("admin_announcement_image_too_large")));
        co_return;
    }
    const QString name = local_files::nameOf(chosen->path);
    // The type reported by the dialog wins; when it is empty, the type is derived from the file
    // name.
    PickedAttachment file{
        name, chosen->mimeType.isEmpty() ? file_utils::attachmentMimeFor(name) : chosen->mimeType,
        std::move(bytes).value()};
    _uploading = true;
    emit changed();
    const Result<QString> address = co_await calls->uploadAnnouncementImage(std::move(file));
    if (!self)
        co_return;
    // Flag and result are written directly, not through setText() or _setError(), so that the
    // single changed() below announces both at once.
    _uploading = false;
    if (address)
        _texts[editorSlot(Field::ImageUrl)] = address.value();
    else
        _error = AdminDashboardController::failureText(address.error());
    emit changed();
}

void AdminAnnouncementEditor::cancel()
{
    if (!isBusy())
        emit closeRequested(false);
}
