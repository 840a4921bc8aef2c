/*
 * Builds a framed number field with a check button and reports accepted minutes through the
 * callback given at construction. Enter, caught by an event filter on the field, and the button
 * both end in _submit(), which leaves parsing and range to DetailEffortModel::parseCustom.
 */
#include "detail/detail_effort_custom_entry.h"

#include "detail/detail_effort_model.h"
#include "detail/detail_glyph_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

DetailEffortCustomEntry::DetailEffortCustomEntry(std::optional<qint64> initialMinutes, Look look,
                                                 std::function<void(qint64)> onChosen,
                                                 QWidget *parent)
    : QWidget(parent)
    , _onChosen(std::move(onChosen))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(6);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("effortCustomFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    const QColor border = look.dark ? QColor(0x2E, 0x33, 0x4D) : QColor(0xE2, 0xE8, 0xF0);
    // The id selector keeps the border on the frame alone, and the QLineEdit rule removes the
    // field's own box, so one outline surrounds both the number and its unit.
    frame->setStyleSheet(
        QStringLiteral("#effortCustomFrame { border: 1px solid %1; border-radius: 8px; }"
                       "QLineEdit { border: none; background: transparent; color: %2; }")
            .arg(border.name(), look.text.name()));
    auto *inner = new QHBoxLayout(frame);
    inner->setContentsMargins(8, 2, 8, 2);
    inner->setSpacing(4);
    _field = new QLineEdit(frame);
    _field->setObjectName(QStringLiteral("effortCustom"));
    _field->setFont(look.font);
    _field->setPlaceholderText(look.texts(QStringLiteral("detail_effort_custom_hint")));
    // Only a hint to on-screen keyboards: other characters can still be typed or pasted, and it is
    // _submit() that refuses them.
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    if (initialMinutes)
        _field->setText(QString::number(*initialMinutes));
    _field->installEventFilter(this);
    inner->addWidget(_field, 1);
    auto *suffix = new QLabel(QStringLiteral("min"), frame);
    suffix->setFont(look.font);
    suffix->setStyleSheet(QStringLiteral("color: %1;").arg(look.muted.name()));
    inner->addWidget(suffix);
    row->addWidget(frame, 1);
    _apply = new DetailGlyphButton(
        Icon::Check, look.accent, look.texts(QStringLiteral("detail_effort_apply")),
        [this] { _submit(); }, {QSize(30, 30), 18, 8, Qt::transparent, Qt::transparent});
    _apply->setObjectName(QStringLiteral("effortApply"));
    row->addWidget(_apply);
    // Giving this widget the focus puts the cursor straight into the field.
    setFocusProxy(_field);
}

bool DetailEffortCustomEntry::_submit()
{
    const std::optional<qint64> minutes = DetailEffortModel::parseCustom(_field->text());
    if (!minutes)
        return false;
    if (_onChosen)
        _onChosen(*minutes);
    return true;
}

bool DetailEffortCustomEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Enter stays with the field: the menu around it would otherwise take it and close.
    if (watched == _field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            _submit();
            // The key is consumed even when _submit() refused the text, so a bad entry does not
            // reach the menu and close it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
