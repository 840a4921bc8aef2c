#pragma once

#include "settings_window/settings_section_factory.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;
class SettingsSidebarItem;
class UiModalCard;

// The one settings window: a card over a dark backdrop with the header (a handle to drag the
// card), the sidebar of sections, the shown section and "Done". It fills its stack's layer; a tap
// on the backdrop, the close icon and "Done" call onClose, a tap on the card does nothing. It
// keeps no setting: each section reads and changes the state itself, and is made once per
// choice of section (it follows the state on its own).
class SettingsModal : public QWidget
{
    Q_OBJECT

public:
    SettingsModal(SettingsSectionInputs services, std::function<void()> onClose,
                  const QString &initialSection, QWidget *parent = nullptr);
    ~SettingsModal() override;

    // The key chosen last (the opener's or a tapped entry's); it may be one the sidebar lacks.
    const QString &currentSection() const { return _current; }
    // The section view shown now.
    QWidget *section() const { return _section; }
    QPointF dragOffset() const { return _dragOffset; }
    // The card's box (without its shadow) in this widget's coordinates.
    QRect cardRect() const;
    QWidget *header() const { return _header; }
    QWidget *closeIcon() const { return _closeIcon; }
    QWidget *doneButton() const { return _done; }
    // The scrolling area the section lies in.
    QScrollArea *contentArea() const { return _contentScroll; }
    QList<SettingsSidebarItem *> sidebarItems() const;
    // The sidebar's labels top to bottom, the integrations heading included.
    QStringList sidebarLabels() const;

    // Shows that section, as a tap on its entry does.
    void select(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _rebuildFrame();
    void _refreshSidebar();
    void _showSection(bool remake);
    void _place();
    void _drag(QPointF delta);
    void _preloadFonts();

    SettingsSectionInputs _services;
    std::function<void()> _onClose;
    QString _current;
    QPointF _dragOffset;
    UiModalCard *_card;
    QWidget *_content;
    QVBoxLayout *_column;
    QWidget *_header = nullptr;
    QWidget *_closeIcon = nullptr;
    QWidget *_footer = nullptr;
    QWidget *_done = nullptr;
    QScrollArea *_sidebarScroll;
    QWidget *_sidebar = nullptr;
    QScrollArea *_contentScroll;
    QPointer<QWidget> _section;
    QString _sectionKey;
    QString _frameBuiltFor;
    QString _sidebarBuiltFor;
    bool _shownOnce = false;
};
