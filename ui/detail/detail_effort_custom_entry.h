#pragma once

#include "translator.h"

#include <QWidget>

#include <functional>
#include <optional>

class DetailGlyphButton;
class QLineEdit;

// The effort menu's field for any other number of minutes, with its apply button. Enter and the
// button submit; a text that is not a whole number from 1 up is refused and stays as typed.
class DetailEffortCustomEntry : public QWidget
{
    Q_OBJECT

public:
    struct Look
    {
        Translator texts;
        bool dark = false;
        QColor accent;
        QColor muted;
        QColor text;
        QFont font;
    };

    DetailEffortCustomEntry(std::optional<qint64> initialMinutes, Look look,
                            std::function<void(qint64 minutes)> onChosen,
                            QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    DetailGlyphButton *applyButton() const { return _apply; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reports the typed minutes when they are acceptable; false (and nothing reported) otherwise.
    bool _submit();

    QLineEdit *_field;
    DetailGlyphButton *_apply;
    std::function<void(qint64)> _onChosen;
};
