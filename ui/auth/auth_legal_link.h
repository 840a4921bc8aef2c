#pragma once

#include "look/kit_widget.h"

class UrlOpener;

// A legal page's name as a tappable text in the accent colour; a tap (or Enter) opens the
// address in the browser, and tells when that failed.
class AuthLegalLink : public KitWidget
{
    Q_OBJECT

public:
    AuthLegalLink(const QString &label, const QString &address, UrlOpener *opener,
                  QWidget *parent = nullptr);

    const QString &label() const { return _label; }
    const QString &address() const { return _address; }
    void setLink(const QString &label, const QString &address);

    QSize sizeHint() const override;
    // A link named by its page, described by its address.
    KitAccessibility accessibility() const override;

signals:
    // The browser did not open the page (none is there, or it refused to run).
    void notOpened(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void tapped(const QPointF &point) override;

private:
    QFont _font() const;

    QString _label;
    QString _address;
    UrlOpener *_opener;
};
