#pragma once

#include "records/app_announcement.h"
#include "translator.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class AdminConsoleCalls;

// The announcement editor without widgets: the form's texts and switches, the draft they make,
// the save and the image upload. It closes itself through closeRequested; a call still running
// when the editor is gone finishes without touching it.
class AdminAnnouncementEditor : public QObject
{
    Q_OBJECT

public:
    // The form's eight texts, in the order of the announcement's fields.
    enum class Field { Title, Body, TitleEn, BodyEn, ImageUrl, LinkUrl, LinkLabel, LinkLabelEn };

    // The largest picture taken: its bytes travel inside one request.
    static constexpr qint64 maxImageBytes = 3145728;
    static inline const QString imageAccept = QStringLiteral(".png,.jpg,.jpeg,.webp,.gif");

    // None: a new announcement. calls must outlive the editor.
    AdminAnnouncementEditor(std::optional<AppAnnouncement> announcement, AdminConsoleCalls &calls,
                            QObject *parent = nullptr);

    const AppAnnouncement &announcement() const { return _announcement; }
    bool isEditing() const { return !_announcement.id.isEmpty(); }
    // Stored as active with a publication instant.
    bool isLive() const { return _announcement.isActive && _announcement.publishedAt.has_value(); }
    QString titleKey() const;
    // The switch's subtitle.
    QString activeHintKey() const;
    bool offersRepublish() const { return isLive() && _isActive; }

    QString text(Field field) const;
    void setText(Field field, const QString &text);
    bool isActive() const { return _isActive; }
    // Off also forgets the republish tick.
    void setActive(bool on);
    bool republish() const { return _republish; }
    void setRepublish(bool on);
    bool showsEnglish() const { return _showEnglish; }
    void toggleEnglish();
    bool isSaving() const { return _saving; }
    bool isUploading() const { return _uploading; }
    bool isBusy() const { return _saving || _uploading; }
    const QString &error() const { return _error; }
    // The language of the editor's own messages (German unless told).
    void setTranslator(const Translator &texts) { _translator = texts; }

    // The announcement as the form describes it now, texts trimmed.
    AppAnnouncement draft() const;
    // Validates and saves; closes with true once stored.
    QCoro::Task<> submit();
    // Picks a picture, checks its size before reading it, uploads it and takes its address.
    QCoro::Task<> upload();
    // Cancel (false) while nothing runs.
    void cancel();

signals:
    void changed();
    void closeRequested(bool result);

private:
    void _setError(const QString &error);

    AppAnnouncement _announcement;
    AdminConsoleCalls &_calls;
    QString _texts[8];
    bool _isActive = false;
    bool _republish = false;
    bool _showEnglish = false;
    bool _saving = false;
    bool _uploading = false;
    QString _error;
    Translator _translator;
};
