#pragma once

#include "icons/icon.h"
#include "look/kit_look.h"

#include <functional>

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

class IconView;
class QPushButton;
class QVBoxLayout;

// What the mail and calendar settings are built from: their cards, labels, pills and buttons,
// all drawn from the kit's look.
namespace integration_pieces {

// The sections' accent: the primary colour, or a slate tone under the monochrome preset.
QColor sectionAccent(const KitLook &look);
// A plain-text label (names and addresses are never read as markup).
QLabel *plainLabel(const char *objectName, bool wrap = false);
void styleLabel(QLabel *label, const KitLook &look, qreal pixels, int weight, const QColor &colour);
// A text button with an icon, filled with the colour (white text) or outlined in it. While busy
// it shows a still spinner in place of the icon and is disabled.
QPushButton *textButton(const char *objectName);
void styleTextButton(QPushButton *button, const KitLook &look, const QString &label, Icon icon,
                     const QColor &colour, bool filled, bool busy = false);
// A small spinner arc as an icon.
QPixmap spinnerPixmap(int px, const QColor &colour, qreal devicePixelRatio);

} // namespace integration_pieces

// A rounded card on the theme's card colour, outlined in the divider colour.
class IntegrationCard : public QWidget
{
    Q_OBJECT

public:
    explicit IntegrationCard(QWidget *parent = nullptr);
    void setLook(const KitLook &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KitLook _look;
};

// Bold text on its own colour, faintly, in a pill.
class IntegrationPill : public QWidget
{
    Q_OBJECT

public:
    explicit IntegrationPill(QWidget *parent = nullptr);
    void setPill(const QString &text, const QColor &colour, qreal fillAlpha, const KitLook &look);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _colour;
    qreal _fillAlpha = 0.14;
    QFont _font;
};

// A flat icon button with a tooltip; while busy it shows a still spinner and is disabled.
class IntegrationIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    IntegrationIconButton(Icon icon, const char *objectName, QWidget *parent = nullptr);
    void setLookAndColour(const KitLook &look, const QColor &colour);
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    Icon icon() const { return _icon; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Icon _icon;
    QColor _colour;
    KitLook _look;
    bool _busy = false;
    bool _hovered = false;
};

// One line of plain text, ended with an ellipsis where the label is too narrow for it.
class IntegrationElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit IntegrationElidedLabel(const char *objectName, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return _full; }
    // As wide as the whole text, and narrower with an ellipsis when the room is short.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _elide();

    QString _full;
};

// The card at the top of the mail and calendar settings: an icon and a heading with the
// "Sync all" button at its end, a line of text and the note that credentials are kept encrypted.
class IntegrationIntroCard : public IntegrationCard
{
    Q_OBJECT

public:
    IntegrationIntroCard(Icon icon, const char *syncAllName, QWidget *parent = nullptr);

    void setTexts(const KitLook &look, const QString &heading, const QString &text,
                  const QString &secured);
    QPushButton *syncAllButton() const { return _syncAll; }

private:
    IconView *_icon;
    QLabel *_heading;
    QPushButton *_syncAll;
    QLabel *_text;
    IconView *_shield;
    QLabel *_secured;
};

// The card that lists the sources of a section: an icon, the count and the connect buttons, then
// either the rows (each with what refreshes it) or an empty state. Rows are made again only when
// the sources change; otherwise each row refreshes itself in place.
class IntegrationSourcesCard : public IntegrationCard
{
    Q_OBJECT

public:
    IntegrationSourcesCard(Icon icon, const char *countName, const QList<QPushButton *> &buttons,
                           QWidget *leading = nullptr, QWidget *parent = nullptr);

    QLabel *countLabel() const { return _count; }
    QWidget *emptyState() const { return _empty; }
    void setHeader(const KitLook &look, const QColor &accent, const QString &count);
    void setEmpty(const KitLook &look, bool empty, const QString &title, const QString &text);

    // False when rows for these sources are shown; otherwise the old rows go and the caller adds
    // the new ones.
    bool startRows(const QStringList &keys);
    void addRow(QWidget *row, std::function<void()> refresh);
    void refreshRows() const;
    // The next startRows makes the rows again (the look changed).
    void forgetRows() { _rowsBuilt = false; }
    QList<QWidget *> rowWidgets() const;

private:
    IconView *_countIcon;
    QLabel *_count;
    QWidget *_empty;
    IconView *_emptyIcon;
    QLabel *_emptyTitle;
    QLabel *_emptyText;
    QWidget *_rows;
    QVBoxLayout *_rowColumn;
    QStringList _keys;
    bool _rowsBuilt = false;
    QList<std::function<void()>> _refreshers;
};
