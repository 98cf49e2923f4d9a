#include "platform/fb/Contagem.h"
#include "platform/ui/Msg.h"

#include <QLocale>
#include <gtest/gtest.h>

// One application object for every test executable, the program's own (an exception
// escaping an event handler is told in the error box): windows are built headless and
// the Brazilian locale is pinned so that amounts always print as 1.234,56.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The windows' tests read "Total:" right after a search; the count's own tests, and
    // the list's, turn this off to meet the count as it arrives.
    fb::Contagem::naHora = true;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
