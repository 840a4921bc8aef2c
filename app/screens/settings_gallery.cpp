/*
 * Builds the pictures of the settings window lying over a filled board. pages() pairs each picture
 * name with a section and a flag, and its callback runs settingsPicture() on the AppState it is
 * handed. That function sets the look, stacks board and modal in one layer and returns it. For the
 * shortcut picture it also queues two turns of work, so the event loop has to run before that
 * picture shows the refused key.
 */
#include "screens/settings_gallery.h"

#include "prompts/window_prompter.h"
#include "screens/board_gallery.h"
#include "screens/screen_looks.h"
#include "screens/screen_stores.h"
#include "settings/store/settings_store.h"
#include "settings_window/settings_general_section.h"
#include "settings_window/settings_modal.h"
#include "settings_window/settings_shortcut_card.h"
#include "workspaces/workspaces_store.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace settings_gallery {

namespace {

// The board with the settings window filling it.
class SettingsGalleryLayer : public QWidget
{
public:
    SettingsGalleryLayer(AppState &state, bool dark, const QString &section)
        : _board(board_gallery::board(state, dark))
    {
        // Board and modal are children of the layer and are deleted with it. The raise() below
        // keeps the modal on top of the board, which fills the same rectangle.
        _board->setParent(this);
        const ScreenStores stores = ScreenStores::of(state);
        _modal = new SettingsModal(
            {.stores = {stores.settings, stores.workspaces, stores.session, stores.board,
                        stores.projects, stores.accounts, stores.mail, stores.connections,
                        stores.exporter, stores.capacity, stores.messages, stores.shell},
             .prompter = WindowPrompter::shared()},
            [] {}, section, this);
        _modal->raise();
    }

    SettingsModal *modal() const { return _modal; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // No layout manages the two children, so this handler is what gives them the layer's full
        // size.
        QWidget::resizeEvent(event);
        _board->setGeometry(rect());
        _modal->setGeometry(rect());
    }

private:
    QWidget *_board;
    SettingsModal *_modal;
};

QWidget *settingsPicture(AppState &state, bool dark, const QString &section, bool recording)
{
    const ScreenStores stores = ScreenStores::of(state);
    stores.settings.setDarkMode(dark);
    auto *layer = new SettingsGalleryLayer(state, dark, section);
    // Only an empty store gets the example workspace; workspaces already in the state stay as they
    // are.
    if (stores.workspaces.workspaces().isEmpty())
        stores.workspaces.setLoadedWorkspaces(
            {Workspace(QStringLiteral("ws-gallery"), QStringLiteral("Studio"))});
    if (!recording)
        return layer;
    stores.settings.setQuickCaptureShortcut(QStringLiteral("alt+shift+107"));
    // Once laid out: the card records, Space is refused, and the area shows the card.
    QTimer::singleShot(0, layer, [layer] {
        // The layer is the timer's context object, so the callback is dropped if the layer is
        // deleted first. The cast gives null when the open section is not the general one, and
        // then nothing is recorded.
        auto *general = qobject_cast<SettingsGeneralSection *>(layer->modal()->section());
        if (!general)
            return;
        SettingsShortcutCard *card = general->shortcutCard();
        card->startRecording();
        // sendEvent() delivers the key before it returns and takes no ownership, so the event can
        // live on the stack. Recording has to be on already for the card to refuse the key.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(card, &space);
        // The next turn, once the rebuilt card is laid out.
        QTimer::singleShot(0, layer, [layer] {
            QScrollArea *area = layer->modal()->contentArea();
            area->widget()->layout()->activate();
            // The content gets its full hinted height by hand, so that scrolling to its bottom
            // edge below has the whole section to work with.
            area->widget()->resize(area->viewport()->width(), area->widget()->sizeHint().height());
            area->ensureVisible(0, area->widget()->height(), 0, 0);
        });
    });
    return layer;
}

} // namespace

QList<ScreenEntry> pages()
{
    const QString home = QStringLiteral("/home-page");
    const QList<std::tuple<QString, QString, bool>> pictures{
        {QStringLiteral("settings-general"), QStringLiteral("general"), false},
        {QStringLiteral("settings-features"), QStringLiteral("features"), false},
        {QStringLiteral("settings-shortcut-error"), QStringLiteral("general"), true}};
    QList<ScreenPicture> list;
    for (const auto &[name, section, shortcutError] : pictures)
        list.append({name, home,
                     [section, shortcutError](AppState &state, AppRouter &, bool dark) {
                         return settingsPicture(state, dark, section, shortcutError);
                     },
                     QSize(1280, 860)});
    return screen_looks::inBothLooks(list);
}

} // namespace settings_gallery
