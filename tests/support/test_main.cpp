#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

// One QApplication for every test executable: windows are built headless and the
// Brazilian locale is pinned so that amounts always print as 1.234,56.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
