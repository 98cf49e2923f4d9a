#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/ui/Msg.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    {
        // Options that need no display run before any window system is touched.
        QStringList args;
        for (int i = 0; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        if (auto status = app::runCommandLine(args))
            return *status;
    }
    ui::Application a(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Qt's own dialogs (file choosers, calendars) speak Portuguese like the rest.
    QTranslator qtbase;
    if (qtbase.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        a.installTranslator(&qtbase);
    return app::run(a, QCoreApplication::applicationDirPath());
}
