#pragma once

#include "help/help_card_colours.h"
#include "translator.h"

#include <QColor>
#include <QWidget>

#include <functional>

class KitWidget;

// The help hub's support card: the support site and the support mail as two rows in a box; the
// mail row carries a copy button that reads "Copied" for a moment after a copy.
class HelpSupportCard : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        std::function<void()> onOpenWebsite;
        std::function<void()> onSendEmail;
        std::function<void()> onCopyEmail;
    };

    HelpSupportCard(bool dark, const Translator &texts, HelpCardColours colours, QColor success,
                    QColor warning, bool emailCopied, Inputs inputs, QWidget *parent = nullptr);

    KitWidget *websiteRow() const { return _website; }
    KitWidget *emailRow() const { return _email; }
    KitWidget *copyButton() const { return _copy; }
    QString copyButtonText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpCardColours _colours;
    KitWidget *_website;
    KitWidget *_email;
    KitWidget *_copy;
};
