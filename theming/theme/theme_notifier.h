#pragma once

#include "theme/app_theme.h"

#include <QObject>

// Holds the theme in force and tells its listeners when a different one replaces it.
class ThemeNotifier : public QObject
{
    Q_OBJECT

public:
    explicit ThemeNotifier(AppTheme value, QObject *parent = nullptr);

    const AppTheme &value() const { return _value; }
    // An equal theme changes nothing and is not announced.
    void setValue(const AppTheme &value);

signals:
    void valueChanged();

private:
    AppTheme _value;
};
