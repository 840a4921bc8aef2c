#pragma once

#include "look/kit_look.h"

#include <QWidget>

class IconView;
class QLabel;

// The full-width box of a card's last outcome: an error icon in the danger colour, or a check in
// the success colour, beside the text (plain text: it may quote the backend).
class SettingsAccountMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsAccountMessageBox(QWidget *parent = nullptr);

    void show(const QString &text, bool error, const KitLook &look);
    QLabel *label() const { return _text; }
    bool isError() const { return _error; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconView *_icon;
    QLabel *_text;
    QColor _tone;
    bool _error = false;
};
