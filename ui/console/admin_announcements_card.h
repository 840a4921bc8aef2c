#pragma once

#include "look/kit_widget.h"
#include "records/app_announcement.h"

#include <QList>

#include <functional>

class AdminRemotePicture;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One stored announcement in the list: its picture, title and reach, its state, and the
// preview, edit and delete buttons. A click anywhere else on it edits it.
class AdminAnnouncementRow : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void()> onEdit;
        std::function<void()> onPreview;
        std::function<void()> onDelete;
    };

    static constexpr QSize thumbSize{64, 44};

    AdminAnnouncementRow(AppAnnouncement announcement, qint64 totalAccounts, Inputs inputs,
                         QWidget *parent = nullptr);

    // "admin_announcement_meta" once published, else "admin_announcement_never_live".
    static QString metaText(const AppAnnouncement &announcement, qint64 totalAccounts,
                            const Translator &texts);

    const AppAnnouncement &announcement() const { return _announcement; }
    QString metaText() const;
    QString statusText() const;
    AdminRemotePicture *thumbnail() const { return _thumb; }
    QToolButton *previewButton() const { return _preview; }
    QToolButton *editButton() const { return _edit; }
    QToolButton *deleteButton() const { return _delete; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tapped(const QPointF &point) override;
    void lookChanged() override;

private:
    QRectF _textBox() const;
    QRectF _statusBox() const;

    AppAnnouncement _announcement;
    qint64 _totalAccounts;
    Inputs _inputs;
    AdminRemotePicture *_thumb;
    QToolButton *_preview;
    QToolButton *_edit;
    QToolButton *_delete;
};

// The announcements tab's card: every stored announcement with its state and reach, and the
// way to write a new one. It keeps nothing: the console gives it a new list after each reload.
class AdminAnnouncementsCard : public KitWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<AppAnnouncement> announcements;
        qint64 totalAccounts = 0;
        std::function<void()> onCreate;
        std::function<void(const AppAnnouncement &)> onEdit;
        std::function<void(const AppAnnouncement &)> onPreview;
        std::function<void(const AppAnnouncement &)> onDelete;
    };

    explicit AdminAnnouncementsCard(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const QList<AdminAnnouncementRow *> &rows() const { return _rows; }
    QPushButton *createButton() const { return _create; }
    // Shown only without announcements.
    QLabel *emptyText() const { return _empty; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;

private:
    void _rebuild();

    Inputs _inputs;
    QLabel *_title;
    QLabel *_hint;
    QPushButton *_create;
    QLabel *_empty;
    QVBoxLayout *_list;
    QList<AdminAnnouncementRow *> _rows;
    QList<QWidget *> _lines;
};
