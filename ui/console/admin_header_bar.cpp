/*
 * Lays out the console's top strip and passes its inputs on to the child controls. setInputs can
 * be called at any time after construction; the handlers given to the children capture this widget
 * and look up the callback in _inputs when they fire, so replaced callbacks take effect without
 * new handlers. The refresh and add buttons are the exception among the children: they are deleted
 * and made again when the language changes, while the spinner between them stays.
 */
#include "console/admin_header_bar.h"

#include "app_translations.h"
#include "console/admin_icon_badge.h"
#include "console/admin_section_tabs.h"
#include "console/admin_version_chip.h"
#include "framing/ui_compact_button.h"
#include "framing/ui_ghost_icon_button.h"
#include "progress/ui_busy_spinner.h"
#include "statistics/stat_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// _inputs is declared first and so is initialised first; the chip and the tabs read the version
// and the tab from it, because the parameter has been moved from by then.
AdminHeaderBar::AdminHeaderBar(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
    , _actions(new QHBoxLayout)
    , _shield(new AdminIconBadge(Icon::AdminPanel, 38, 20))
    , _title(new StatText({}, {.size = 20, .weight = 700, .color = QColor()}))
    , _chip(new AdminVersionChip(_inputs.version, {}))
    , _spinner(new UiBusySpinner(16))
    , _tabs(new AdminSectionTabs(_inputs.tab, {}))
{
    setObjectName(QStringLiteral("adminHeaderBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    _title->setObjectName(QStringLiteral("adminTitle"));
    _title->setMinimumWidth(0);
    _spinner->setObjectName(QStringLiteral("adminRefreshSpinner"));
    _spinner->setFixedSize(34, 34);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(_shield);
    top->addWidget(_title, 0);
    top->addWidget(_chip, 0, Qt::AlignVCenter);
    top->addStretch(1);
    _actions->setSpacing(10);
    _actions->addWidget(_spinner);
    top->addLayout(_actions);

    // The tabs scroll sideways when the window is narrower than their row.
    auto *tabScroll = new QScrollArea;
    tabScroll->setObjectName(QStringLiteral("adminTabScroll"));
    tabScroll->setWidget(_tabs);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tabScroll->setFixedHeight(_tabs->sizeHint().height());
    // The tabs keep their own size instead of being fitted to the viewport, which leaves something
    // to scroll in a narrow window.
    tabScroll->setWidgetResizable(false);
    tabScroll->viewport()->setAutoFillBackground(false);
    tabScroll->setStyleSheet(QStringLiteral("background: transparent;"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 0);
    column->setSpacing(10);
    column->addLayout(top);
    column->addWidget(tabScroll);
    // The buttons must exist before setInputs, which uses _refresh without a null check.
    // lookChanged comes last and gives the title its text and the shield, title and spinner their
    // colours.
    _buildButtons();
    setInputs(_inputs);
    lookChanged();
}

// Safe to run again: on the first run both pointers are null and delete does nothing, later the
// old buttons leave the layout as they are destroyed. Pointers fetched earlier through
// refreshButton() or addUserButton() are then no longer valid.
void AdminHeaderBar::_buildButtons()
{
    const Translator texts = look().translator();
    delete _refresh;
    delete _addUser;
    _refresh = new UiGhostIconButton(Icon::Refresh, texts(QStringLiteral("admin_refresh")), [this] {
        if (!_inputs.loading && _inputs.onRefresh)
            _inputs.onRefresh();
    });
    _refresh->setObjectName(QStringLiteral("adminRefresh"));
    _addUser =
        new UiCompactButton(texts(QStringLiteral("admin_add_user")), Icon::PersonAdd, [this] {
            if (_inputs.onAddUser)
                _inputs.onAddUser();
        });
    _addUser->setObjectName(QStringLiteral("adminAddUser"));
    // Around the spinner, which stays.
    _actions->insertWidget(0, _refresh);
    _actions->addWidget(_addUser);
    // A rebuild can happen during a load, and the new button must then stay hidden behind the
    // spinner like the old one.
    _refresh->setVisible(!_inputs.loading);
}

void AdminHeaderBar::setInputs(Inputs inputs)
{
    _inputs = std::move(inputs);
    // The button and the spinner trade places: exactly one of them is set visible, depending on
    // loading.
    _refresh->setVisible(!_inputs.loading);
    _refresh->setEnabled(!_inputs.loading);
    _spinner->setVisible(_inputs.loading);
    _chip->setVersion(_inputs.version);
    _chip->setOnEdit([this] {
        if (_inputs.onEditVersion)
            _inputs.onEditVersion();
    });
    _tabs->setCurrent(_inputs.tab);
    _tabs->setOnChanged([this](const QString &key) {
        if (_inputs.onTabChanged)
            _inputs.onTabChanged(key);
    });
}

void AdminHeaderBar::lookChanged()
{
    const KitLook &kit = look();
    _shield->setColor(kit.accent);
    _title->setText(kit.text(QStringLiteral("admin_dashboard")));
    _title->setColor(kit.onSurface);
    _spinner->setColor(kit.muted);
    // The tooltip serves as the mark of the language the buttons were made in. If it still matches
    // the current text, as after a mere colour change, the buttons are kept.
    if (_refresh && _refresh->toolTip() != kit.text(QStringLiteral("admin_refresh")))
        _buildButtons();
    update();
}

void AdminHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), look().card);
    // Drawn over the card fill as its lowest pixel row, so the order of the two fills matters.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), look().divider);
}
