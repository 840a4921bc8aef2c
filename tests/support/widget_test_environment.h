#pragma once

#include "test_registry.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest/qtestcase.h>

namespace test_support {

// Pins what a widget test's outcome must not depend on: the offscreen platform, home folders
// (preferences, data, cache) in a temporary folder, the locale (German, the program's default
// language), the Fusion style, no animated effects and the bundled fonts. Made before the
// QApplication, applied once it exists.
class WidgetTestEnvironment
{
public:
    explicit WidgetTestEnvironment(QLocale locale = QLocale(QLocale::German, QLocale::Germany));
    ~WidgetTestEnvironment();

    WidgetTestEnvironment(const WidgetTestEnvironment &) = delete;
    WidgetTestEnvironment &operator=(const WidgetTestEnvironment &) = delete;

    void apply();
    QString homePath() const { return _home.path(); }
    // The font families registered from the bundled resource, in registration order.
    const QStringList &bundledFamilies() const { return _families; }

private:
    QTemporaryDir _home;
    QLocale _locale;
    QStringList _families;
};

} // namespace test_support

// WEXO_TEST_MAIN for widget tests, inside the pinned environment.
#define WEXO_WIDGET_TEST_MAIN(TestObject)                                                          \
    WEXO_TEST_RUNNER_ID_(__COUNTER__, TestObject, test_support::WidgetTestEnvironment environment; \
                         QApplication app(argc, argv); environment.apply();)
