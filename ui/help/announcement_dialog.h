#pragma once

#include "records/app_announcement.h"
#include "translator.h"

#include <QWidget>

#include <functional>

struct KitLook;
class QLabel;
class QPushButton;
class UiFormattedText;
class UrlOpener;

// One announcement: an optional picture, the title, the formatted body, and buttons to close it
// or follow its link. Following the link leaves the dialog open, so the user can come back to it.
// The dialog changes no data.
class AnnouncementDialog : public QWidget
{
    Q_OBJECT

public:
    // What the dialog shows, worked out from the announcement in one language.
    struct Content
    {
        QString title; // as written
        QString body;  // trimmed; empty shows the title alone
        QString imageUrl;
        QString linkUrl;
        QString linkLabel;
        QString closeKey; // "announcement_close" beside a link, else "announcement_got_it"
    };
    static Content contentOf(const AppAnnouncement &announcement, const Translator &texts);

    static constexpr int maxWidth = 500;
    static constexpr int pictureMaxHeight = 240;

    AnnouncementDialog(UrlOpener *opener, AppAnnouncement announcement,
                       std::function<void()> onClose, QWidget *parent = nullptr);

    const Content &content() const { return _content; }
    QLabel *titleLabel() const { return _title; }
    UiFormattedText *body() const { return _body; }
    QPushButton *closeButton() const { return _close; }
    // Null without a link.
    QWidget *linkButton() const { return _link; }
    QWidget *picture() const { return _picture; }
    // Hands the normalised address to the URL opener; an address that does not read, or that the
    // opener refuses, only writes a log line.
    void openLink(const QString &address);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _loadPicture();
    void _applyColours(const KitLook &look);

    UrlOpener *_opener;
    AppAnnouncement _announcement;
    Content _content;
    QWidget *_picture = nullptr;
    QLabel *_title;
    UiFormattedText *_body = nullptr;
    QPushButton *_close;
    QWidget *_link = nullptr;
    QWidget *_scrollContent;
};
