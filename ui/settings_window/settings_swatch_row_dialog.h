#pragma once

#include "icons/icon.h"
#include "look/kit_widget.h"

#include <QString>

#include <functional>

class IconView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UiSwatchRow;

// The dialog that names and colours a workspace or a project: a badge in the chosen colour and
// the title, a name field (focused), the ten palette swatches, for projects a description, then
// cancel and confirm. Confirm with a blank name says so under the field and keeps the dialog;
// otherwise it answers the trimmed name, the colour text and the description as typed, and
// closes.
class SettingsSwatchRowDialog : public KitWidget
{
    Q_OBJECT

public:
    static constexpr int dialogWidth = 420;

    struct Texts
    {
        QString title = {};
        QString nameLabel = {};
        QString nameHint = {};
        // Shown under the name field when confirm finds it blank.
        QString nameRequired = {};
        QString colourLabel = {};
        // Empty: no description field.
        QString descriptionLabel = {};
        QString descriptionHint = {};
        QString cancel = {};
        QString confirm = {};
    };
    struct Answer
    {
        QString name = {};
        QString colour = {};
        QString description = {};
    };

    SettingsSwatchRowDialog(Icon icon, Texts texts, Answer initial, QWidget *parent = nullptr);

    using ColourRule = std::function<QColor(const QString &colour)>;
    // The colour of the badge and of the confirm button for the chosen colour text.
    void setColourRules(ColourRule badge, ColourRule confirm);
    std::function<void(const Answer &answer)> onConfirmed;

    QLineEdit *nameField() const { return _name; }
    // The message under the name field; hidden until a blank name is confirmed.
    QLabel *nameError() const { return _nameError; }
    UiSwatchRow *swatches() const { return _swatches; }
    QPlainTextEdit *descriptionField() const { return _description; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }
    const QString &colour() const { return _colour; }

    // Tries to confirm; false (and the dialog stays) while the name is blank.
    bool confirm();
    void close();

    QSize sizeHint() const override;

    // The style of the settings dialogs' labels, fields and buttons; the confirm button filled.
    static QString formSheet(const KitLook &kit, const QColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;
    void lookChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    void _restyle();

    Icon _icon;
    QString _colour;
    ColourRule _badgeColour;
    ColourRule _confirmColour;
    IconView *_badge;
    QLabel *_title;
    QLabel *_nameLabel;
    QLineEdit *_name;
    QLabel *_nameError;
    QLabel *_colourLabel;
    UiSwatchRow *_swatches;
    QLabel *_descriptionLabel = nullptr;
    QPlainTextEdit *_description = nullptr;
    QPushButton *_cancel;
    QPushButton *_confirm;
};
