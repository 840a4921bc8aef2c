#pragma once

#include <QtTest/qtest.h>

// The test classes of one test folder share one executable: each class registers itself under
// its file's name ("tst_edge" for tst_edge.cpp, the name wexo_add_test gives its test) and the
// folder's runner starts the one named by its first argument, in a process of its own, as CTest
// asks for each test.
namespace test_support {

using TestRunner = int (*)(int argc, char **argv);

// Called from static initialisers with __FILE__; a second class under one name stops the runner
// at start.
bool registerTest(const char *sourceFile, TestRunner run);

} // namespace test_support

// What QTEST_MAIN_WRAPPER does in a main of its own, as a registered runner instead. The names
// are numbered so that two registrations never clash, even in one translation unit.
#define WEXO_TEST_RUNNER_(id, TestObject, ...)                                                     \
    namespace {                                                                                    \
    int wexoRunTest##id(int argc, char **argv)                                                     \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }                                                                                              \
    [[maybe_unused]] const bool wexoTestRegistered##id =                                           \
        test_support::registerTest(__FILE__, &wexoRunTest##id);                                    \
    }
#define WEXO_TEST_RUNNER_ID_(id, ...) WEXO_TEST_RUNNER_(id, __VA_ARGS__)

// QTEST_APPLESS_MAIN, QTEST_MAIN and QTEST_GUILESS_MAIN for a test folder's shared executable.
#define WEXO_TEST_APPLESS_MAIN(TestObject) WEXO_TEST_RUNNER_ID_(__COUNTER__, TestObject)
#define WEXO_TEST_MAIN(TestObject) WEXO_TEST_RUNNER_ID_(__COUNTER__, TestObject, QTEST_MAIN_SETUP())
#define WEXO_TEST_GUILESS_MAIN(TestObject)                                                         \
    WEXO_TEST_RUNNER_ID_(__COUNTER__, TestObject, QTEST_QAPP_SETUP(QCoreApplication))
