/*
 * Builds one dialog in three forms, to create, rename or delete a folder, and runs the chosen
 * operation. The mode decides the texts, the accent colour and whether there is a name field;
 * later code tests _field to tell the forms with a name from the delete form. The primary button
 * and Enter in the field both lead to submit, which checks the name, awaits the operation and then
 * calls onDone and onClose. Since the dialog may be destroyed during the wait or by a callback,
 * submit checks that it still exists before touching it again.
 */
#include "notes_studio/notes_folder_dialog.h"

#include "app_translations.h"
#include "icons/icon_view.h"
#include "notes_studio/notes_studio_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFolderDialogPadding = 22;
constexpr int kFolderDialogIconBox = 34;

QString folderDialogCss(const QColor &colour)
{
    // The #AARRGGBB form keeps the alpha, which the plain name would drop: half-transparent white
    // becomes #80ffffff. The hover and disabled colours depend on it.
    return colour.name(QColor::HexArgb);
}

} // namespace

NotesFolderDialog::NotesFolderDialog(Inputs inputs, QWidget *parent)
    : KitWidget(parent)
    , _inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("notesFolderDialog"));
    // paintEvent draws a frame with rounded corners; what lies outside them has to stay
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    const Translator texts = look().translator();
    const auto tr = [texts](const char *key, AppTranslations::Args args = {}) {
        return texts(QString::fromLatin1(key), args);
    };
    const Mode mode = _inputs.mode;
    const Icon icon = mode == Mode::Create   ? Icon::NewFolder
                      : mode == Mode::Rename ? Icon::Edit
                                             : Icon::Delete;
    auto *iconBox = new QWidget(this);
    iconBox->setObjectName(QStringLiteral("folderDialogIconBox"));
    iconBox->setFixedSize(kFolderDialogIconBox, kFolderDialogIconBox);
    // The colour is provisional: _restyle finds the icon by its object name and gives it the
    // accent of the mode.
    auto *iconView = new IconView(icon, 20, look().note, iconBox);
    iconView->setObjectName(QStringLiteral("folderDialogIcon"));
    auto *iconCentre = new QHBoxLayout(iconBox);
    iconCentre->setContentsMargins(0, 0, 0, 0);
    iconCentre->addWidget(iconView, 0, Qt::AlignCenter);
    _title = new QLabel(mode == Mode::Create   ? tr("notes_studio_new_folder")
                        : mode == Mode::Rename ? tr("notes_studio_rename_folder")
                                               : tr("notes_studio_delete_folder"),
                        this);
    _title->setObjectName(QStringLiteral("folderDialogTitle"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    titleRow->addWidget(iconBox);
    titleRow->addWidget(_title, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kFolderDialogPadding, kFolderDialogPadding, kFolderDialogPadding,
                               kFolderDialogPadding - 4);
    column->setSpacing(14);
    column->addLayout(titleRow);
    // Deleting needs no name, so this form gets neither field nor error label, and the text states
    // the folder and its number of notes instead.
    if (mode == Mode::Delete) {
        _text = new QLabel(tr("notes_studio_sure_delete_folder_notes",
                              {{QStringLiteral("folder_name"), _inputs.folderName},
                               {QStringLiteral("note_count"), _inputs.noteCount}}),
                           this);
    } else {
        _text = new QLabel(mode == Mode::Create
                               ? tr("notes_studio_enter_name_new_notes")
                               : tr("notes_studio_enter_new_name",
                                    {{QStringLiteral("current_name"), _inputs.folderName}}),
                           this);
        _field = new QLineEdit(this);
        _field->setObjectName(QStringLiteral("folderName"));
        if (mode == Mode::Create)
            _field->setPlaceholderText(tr("notes_studio_e_g_research_finance"));
        else
            _field->setText(_inputs.folderName);
        _error = new QLabel(this);
        _error->setObjectName(QStringLiteral("folderNameError"));
        _error->setTextFormat(Qt::PlainText);
        // A hidden widget takes no room in the layout, so the dialog grows only when there is an
        // error to show.
        _error->hide();
        connect(_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }
    _text->setObjectName(QStringLiteral("folderDialogText"));
    // Folder names are the user's own text.
    _text->setTextFormat(Qt::PlainText);
    _text->setWordWrap(true);
    column->addWidget(_text);
    if (_field) {
        // A column of its own keeps the error 4 px below the field instead of the 14 px between
        // the other rows.
        auto *fieldColumn = new QVBoxLayout;
        fieldColumn->setSpacing(4);
        fieldColumn->addWidget(_field);
        fieldColumn->addWidget(_error);
        column->addLayout(fieldColumn);
    }

    _cancel = new QPushButton(tr("cancel"), this);
    _cancel->setObjectName(QStringLiteral("folderDialogCancel"));
    _primary = new QPushButton(mode == Mode::Create   ? tr("create_node_create")
                               : mode == Mode::Rename ? tr("save")
                                                      : tr("detail_comments_delete"),
                               this);
    _primary->setObjectName(QStringLiteral("folderDialogPrimary"));
    _primary->setDefault(true);
    for (QPushButton *button : {_cancel, _primary}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(36);
    }
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(_cancel);
    actions->addWidget(_primary);
    column->addSpacing(4);
    column->addLayout(actions);
    // Cancel only asks the owner to close. It stays enabled while an operation runs, so the dialog
    // can go away during the wait in submit.
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (_inputs.onClose)
            _inputs.onClose();
    });
    connect(_primary, &QPushButton::clicked, this, [this] { submit(); });
    // Comes last because it uses the title and text labels and looks up the icon, which must all
    // exist by then.
    _restyle();
}

QSize NotesFolderDialog::sizeHint() const
{
    const int width = contentWidth + 2 * kFolderDialogPadding;
    // The text wraps, so the height depends on the width: the layout is asked for its height at
    // exactly the width returned here.
    return {width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                 : layout()->sizeHint().height()};
}

void NotesFolderDialog::showEvent(QShowEvent *event)
{
    KitWidget::showEvent(event);
    // Puts the keyboard where the answer is given: in the name field, or on the primary button
    // when there is no field.
    if (_field)
        _field->setFocus(Qt::OtherFocusReason);
    else
        _primary->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> NotesFolderDialog::submit()
{
    // Disabling the button is not enough, since Enter in the field also calls submit; the flag
    // keeps a second operation from starting during the first.
    if (_working)
        co_return;
    // Lives in the coroutine's own frame, so it remains valid for the operation even if the dialog
    // is destroyed meanwhile. Without a field it stays the name of the folder to delete.
    QString name = _inputs.folderName;
    if (_field) {
        // Only a rename hands the check a current name; creating passes none.
        const std::optional<QString> current = _inputs.mode == Mode::Rename
                                                   ? std::optional<QString>(_inputs.folderName)
                                                   : std::nullopt;
        const notes_studio_rules::FolderNameCheck check =
            notes_studio_rules::checkFolderName(_field->text(), _inputs.folders, current);
        // An empty key means the name passed. Otherwise nothing has started yet: the flag is unset
        // and the button still enabled, so the user can correct the name and try again.
        if (!check.errorKey.isEmpty()) {
            // Stays until the next attempt; typing leaves it.
            _error->setText(look().text(check.errorKey));
            _error->show();
            // The error line changes the height, so the surrounding layout has to ask for the size
            // again.
            updateGeometry();
            co_return;
        }
        _error->hide();
        // The name as the check returns it goes to the operation and onDone, not the raw text of
        // the field.
        name = check.name;
    }
    _working = true;
    _primary->setEnabled(false);
    const QPointer<NotesFolderDialog> self(this);
    // Without an operation the dialog goes straight on to onDone and onClose.
    if (_inputs.operation)
        co_await _inputs.operation(name);
    // The dialog (and with it the canvas that opened it) may have gone meanwhile.
    if (!self)
        co_return;
    _working = false;
    _primary->setEnabled(true);
    // Copied before the first call, because onDone may destroy the dialog and _inputs with it. For
    // the same reason self is tested once more before onClose.
    const auto onDone = _inputs.onDone;
    const auto onClose = _inputs.onClose;
    if (onDone)
        onDone(name);
    if (self && onClose)
        onClose();
}

void NotesFolderDialog::lookChanged()
{
    _restyle();
}

void NotesFolderDialog::_restyle()
{
    const KitLook &kit = look();
    const bool danger = _inputs.mode == Mode::Delete;
    const QColor tint = danger ? kit.danger : kit.note;
    if (auto *icon = findChild<IconView *>(QStringLiteral("folderDialogIcon")))
        icon->setColor(tint);
    _title->setFont(kit.font(15, 700));
    _text->setFont(kit.font(13, 400));
    const QColor fieldBorder = kit.border();
    // %7 is the accent, the danger colour for deleting and the note colour otherwise, and %9 is
    // the same accent at half strength for the disabled button. %1 and %2 are the main and
    // secondary text colours, and %8 is a faint tint of the main one for hovering.
    setStyleSheet(
        QStringLiteral(
            "QLabel#folderDialogTitle { color: %1; } QLabel#folderDialogText { color: %2; }"
            "QLabel#folderNameError { color: %3; font-size: %4px; }"
            "QLineEdit { border: 1px solid %5; border-radius: 8px; padding: 7px 10px;"
            " color: %1; background: transparent; font-size: %6px; }"
            "QLineEdit:focus { border-color: %7; }"
            "QPushButton { border: none; border-radius: 8px; padding: 0 16px; font-size: %6px;"
            " font-weight: 600; }"
            "QPushButton#folderDialogCancel { background: transparent; color: %2; }"
            "QPushButton#folderDialogCancel:hover { background: %8; }"
            "QPushButton#folderDialogPrimary { background: %7; color: #ffffff; }"
            "QPushButton#folderDialogPrimary:disabled { background: %9; }")
            .arg(folderDialogCss(kit.onSurface), folderDialogCss(kit.secondaryText()),
                 folderDialogCss(kit.danger), kit.scaledPx(12), folderDialogCss(fieldBorder),
                 kit.scaledPx(13), folderDialogCss(danger ? kit.danger : kit.note),
                 folderDialogCss(kit_look::withAlpha(kit.onSurface, 0.06)),
                 folderDialogCss(kit_look::withAlpha(danger ? kit.danger : kit.note, 0.5))));
    // New fonts can change how the text wraps, and with it the height that sizeHint reports.
    updateGeometry();
    update();
}

void NotesFolderDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitLook &kit = look();
    paintFrame(painter, QRectF(rect()), 12, kit_look::argb(kit.dark ? 0xFF1B1C28 : 0xFFFFFFFF),
               kit.border());
    // The square behind the icon, tinted with the dialog's accent.
    if (auto *icon = findChild<QWidget *>(QStringLiteral("folderDialogIconBox"))) {
        const QColor tint = _inputs.mode == Mode::Delete ? kit.danger : kit.note;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit_look::withAlpha(tint, 0.15));
        // The icon box is a direct child, so its geometry is already in the dialog's coordinates.
        // The square is painted on the dialog itself and the icon appears on top of it.
        painter.drawRoundedRect(QRectF(icon->geometry()), 8, 8);
    }
}
