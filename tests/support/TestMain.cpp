// Test entry point: a QCoreApplication exists for Qt Sql plugins and timers, and
// the process never sees the user's real configuration folder.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Only the test fonts (tests/support/fontconfig/fonts.conf), whatever the machine has:
    // what a test measures of rendered text is then the program's. Programs the tests start
    // inherit it.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", VANTREL_TEST_FONTCONFIG);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
