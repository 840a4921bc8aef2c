#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// Holds the board's right-hand panel under a key. A new key brings new content in over 250 ms:
// it slides in from one own width to the right while fading in (ease-out cubic); the old content
// leaves the same way back (ease-in cubic). The same key keeps the content.
class SidebarSwitcher : public QWidget
{
    Q_OBJECT

public:
    static constexpr int switchMs = 250;

    explicit SidebarSwitcher(QWidget *parent = nullptr);

    // True when the key changed and make() built the new content.
    bool show(const QString &key, const std::function<QWidget *()> &make);
    const QString &key() const { return _key; }
    QWidget *current() const { return _current; }
    // The widest content shown, the leaving one included.
    int contentWidth() const;
    bool switching() const;

    // The owner places the switcher again: its content width changed.
    std::function<void()> onWidthChanged;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _place();
    void _finish();

    QString _key;
    QPointer<QWidget> _current;
    QPointer<QWidget> _leaving;
    qreal _progress = 1;
    QVariantAnimation *_switch;
};
