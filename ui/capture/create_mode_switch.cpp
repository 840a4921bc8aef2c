/*
 * Lays out the mode track on the left and the close button on the right, and wires both to the
 * caller's callbacks. The selected mode, the texts and the accent are read once, at construction.
 */
#include "capture/create_mode_switch.h"

#include "framing/ui_ghost_icon_button.h"
#include "look/kit_look_provider.h"
#include "selection/ui_segmented_track.h"

#include <QHBoxLayout>

CreateModeSwitch::CreateModeSwitch(bool quickSelected, const QString &formLabel,
                                   std::function<void()> onSwitch, std::function<void()> onClose,
                                   QWidget *parent)
    : QWidget(parent)
{
    const QString selected = quickSelected ? QStringLiteral("quick") : QStringLiteral("form");
    const KitLook &look = kit_look::current();
    const QColor accent = look.accent;
    // Keys, labels and icons are parallel lists with quick capture first, so reordering one means
    // reordering the others.
    _track = new UiSegmentedTrack(
        {QStringLiteral("quick"), QStringLiteral("form")},
        {look.text(QStringLiteral("quick_capture")), formLabel}, selected,
        [selected, onSwitch = std::move(onSwitch)](const QString &key) {
            // Compares with the mode selected at construction: in a quick-capture window "form"
            // switches and "quick" does nothing.
            if (key != selected && onSwitch)
                onSwitch();
        },
        {Icon::Bolt, Icon::Add}, {accent, accent}, {}, this);
    _track->setObjectName(QStringLiteral("createModeTrack"));
    _close = new UiGhostIconButton(Icon::Close, look.text(QStringLiteral("completed_tasks_close")),
                                   std::move(onClose), std::nullopt, 0, this);
    _close->setObjectName(QStringLiteral("createModeClose"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_track, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(_close, 0, Qt::AlignVCenter);
    setFixedHeight(rowHeight);
}
