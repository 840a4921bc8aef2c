/*
 * Builds a fixed-width column of icon buttons and keeps their labels, lit state and visibility in
 * step with the settings, the session and the look. The constructor makes the widgets once; later
 * changes from the stores, the look, setView or setAdminTest all run _apply, which derives a
 * HomeRailModel and pushes it into the buttons. Clicks leave through the callbacks in the inputs
 * or go to the settings store. A click does not light a button by itself: that follows the section
 * and view mode stored by setView.
 */
#include "home/rail/home_section_rail.h"

#include "app_translations.h"
#include "brand/wexo_mark.h"
#include "home/rail/home_rail_button.h"
#include "home/rail/home_rail_model.h"
#include "look/kit_look_provider.h"
#include "session/session_store.h"
#include "settings/store/settings_store.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// One shade per mode, shared by the rail's right edge and the short line under the mark.
QColor railSeparatorColour(bool dark)
{
    return dark ? QColor(0x26293C) : QColor(0xE2E8F0);
}

// Each button with the space the rail leaves below it.
void addRailButton(QVBoxLayout *column, QWidget *button, int gapBelow)
{
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addSpacing(gapBelow);
}

} // namespace

HomeSectionRail::HomeSectionRail(SettingsStore &settings, SessionStore &session,
                                 StateMessages &messages, Inputs inputs,
                                 HomeUserMenu::Inputs menuCalls, QWidget *parent)
    : QWidget(parent)
    , _settingsStore(settings)
    , _session(session)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("homeSectionRail"));
    setFixedWidth(HomeRailButton::railWidth);
    // Each handler holds its own copy of the callback. An unset one is skipped, because calling an
    // empty std::function throws.
    const auto call = [](const std::function<void()> &callback) {
        return [callback] {
            if (callback)
                callback();
        };
    };
    _board = new HomeRailButton(Icon::Dashboard, {}, call(_inputs.onShowBoard), this);
    _list = new HomeRailButton(Icon::AgendaView, {}, call(_inputs.onShowList), this);
    _notes = new HomeRailButton(Icon::Document, {}, call(_inputs.onShowNotes), this);
    _insights = new HomeRailButton(Icon::Insights, {}, call(_inputs.onShowInsights), this);
    _admin = new HomeRailButton(Icon::AdminPanel, {}, call(_inputs.onShowAdmin), this);
    _help = new HomeRailButton(Icon::Help, {}, call(_inputs.onOpenHelp), this);
    // The mode is read from the store at the moment of the click, so the button flips whatever is
    // set then, even if it was changed elsewhere.
    _theme = new HomeRailButton(
        Icon::DarkMode, {}, [this] { _settingsStore.setDarkMode(!_settingsStore.isDark()); }, this);
    _settings = new HomeRailButton(
        Icon::Tune, {},
        [this] {
            if (_inputs.onOpenSettings)
                _inputs.onOpenSettings(QStringLiteral("general"));
        },
        this);
    _userMenu =
        new HomeUserMenu(session, messages, _inputs.onOpenSettings, std::move(menuCalls), this);
    // The first entry spells out std::pair so that the element type can be deduced; the braced
    // entries after it take that type.
    for (auto [button, name] : {std::pair{_board, "railBoard"},
                                {_list, "railList"},
                                {_notes, "railNotes"},
                                {_insights, "railInsights"},
                                {_admin, "railAdmin"},
                                {_help, "railHelp"},
                                {_theme, "railTheme"},
                                {_settings, "railSettings"}})
        button->setObjectName(QString::fromLatin1(name));

    auto *column = new QVBoxLayout(this);
    // The top margin of 15 and the mark's 28 are repeated in paintEvent, so they must change in
    // both places for the separator to stay in its gap.
    column->setContentsMargins(0, 15, 0, 14);
    column->setSpacing(0);
    column->addWidget(new WexoMark(28, kit_assets::bundled, this), 0, Qt::AlignHCenter);
    column->addSpacing(15 + 1 + 15); // the separator is painted in this gap
    addRailButton(column, _board, 4);
    addRailButton(column, _list, 0);
    // These buttons can be hidden, so the 4 pixels above each belong to a wrapper that hides with
    // it and leaves no hole in the column. That is also why the list button above has no gap of
    // its own.
    for (HomeRailButton *button : {_notes, _insights, _admin}) {
        auto *gapped = new QWidget(this);
        auto *stack = new QVBoxLayout(gapped);
        stack->setContentsMargins(0, 4, 0, 0);
        // Adding the button to this layout makes the wrapper its parent, which _apply relies on
        // when it hides parentWidget().
        stack->addWidget(button);
        gapped->setObjectName(button->objectName() + QStringLiteral("Gap"));
        column->addWidget(gapped, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, which pushes help, theme, settings and the user menu to the
    // bottom.
    column->addStretch(1);
    addRailButton(column, _help, 4);
    addRailButton(column, _theme, 4);
    addRailButton(column, _settings, 10);
    column->addWidget(_userMenu, 0, Qt::AlignHCenter);

    StateStore::subscribe(settings, this, StateAspect::Features, [this] { _apply(); });
    StateStore::subscribe(session, this, StateAspect::Session, [this] { _apply(); });
    kit_look::follow(this, [this](const KitLook &) {
        _apply();
        update();
    });
}

void HomeSectionRail::setView(const QString &section, const QString &viewMode)
{
    if (section == _inputs.section && viewMode == _inputs.viewMode)
        return;
    _inputs.section = section;
    _inputs.viewMode = viewMode;
    _apply();
}

// An empty function brings back the session's answer. The test is asked again on each _apply, so a
// change in its result shows only after the next one.
void HomeSectionRail::setAdminTest(std::function<bool()> isAdmin)
{
    _isAdmin = std::move(isAdmin);
    _apply();
}

void HomeSectionRail::_apply()
{
    const SettingsStore &settings = _settingsStore;
    const KitLook &look = kit_look::current();
    const Translator texts = look.translator();
    const bool admin = _isAdmin ? _isAdmin() : _session.isAdmin();
    const HomeRailModel model =
        HomeRailModel::of(_inputs.section, _inputs.viewMode, admin,
                          settings.features().enableNotesStudio(), look.dark);
    const auto t = [texts](const QString &key) { return texts(key); };
    const QColor active = look.accent;
    const QColor inactive = look.dark ? QColor(0x94A3B8) : QColor(0x64748B);
    // Help and settings stand for no section, so they are never lit. The theme button is not in
    // the table because its icon and label key come from the model.
    const struct
    {
        HomeRailButton *button;
        const char *label;
        bool active;
    } rows[] = {{_board, "view_mode_canvas", model.boardActive},
                {_list, "view_mode_list", model.listActive},
                {_notes, "facet_note", model.notesActive},
                {_insights, "insights_title", model.insightsActive},
                {_admin, "admin_dashboard", model.adminActive},
                {_help, "home_user_menu_help", false},
                {_settings, "home_user_menu_settings", false}};
    for (const auto &row : rows) {
        row.button->setLabel(t(QString::fromLatin1(row.label)));
        row.button->setActive(row.active);
        row.button->setColours(active, inactive);
    }
    _theme->setIcon(model.themeIcon);
    _theme->setLabel(t(model.themeLabelKey));
    _theme->setColours(active, inactive);
    // The parent here is the gap wrapper, not the rail; without the wrapper this would hide the
    // whole rail.
    _notes->parentWidget()->setVisible(model.showsNotes);
    _admin->parentWidget()->setVisible(model.showsAdmin);
    update();
}

void HomeSectionRail::paintEvent(QPaintEvent *)
{
    const bool dark = kit_look::current().dark;
    QPainter p(this);
    QColor fill = dark ? QColor(0x13151F) : QColor(Qt::white);
    // The fill is translucent, so the lines are drawn after it to keep their full colour.
    fill.setAlphaF(0.72);
    p.fillRect(rect(), fill);
    const QColor line = railSeparatorColour(dark);
    p.fillRect(QRect(width() - 1, 0, 1, height()), line);
    // Centred and 24 wide, at y = 15 + 28 + 15 = 58: below the top margin, the mark and the first
    // 15 of the gap, with 15 left under it.
    p.fillRect(QRect((width() - 24) / 2, 15 + 28 + 15, 24, 1), line);
}
