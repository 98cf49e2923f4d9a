#include "app/Startup.h"

#include "app/Config.h"
#include "app/DataModules.h"
#include "app/F_Principal.h"
#include "app/F_Splash.h"
#include "app/F_Wait.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"

#include <QApplication>

namespace app {

int run(QApplication& a, const QString& programDir)
{
    auto* splash = new TFSplash;
    splash->show();
    a.processEvents();
    QApplication::setApplicationName("Merovix");
    QApplication::setApplicationDisplayName("Merovix");

    FPrincipal = new TFPrincipal(programDir);
    if (!FPrincipal->configOk()) {
        splash->hide();  // it stays on top and would hide the message
        ui::error(nullptr, FPrincipal->configError());
        shutdown();
        delete splash;
        return 1;
    }
    FWait = new TFWait(FPrincipal);
    try {
        createDataModules([] { return linhaConfig(FPrincipal->LsConfig, 1); });
    } catch (const fb::Error& e) {
        splash->hide();
        ui::error(nullptr, e.text());
        shutdown();
        delete splash;
        return 1;
    }
    QObject::connect(FPrincipal, &TFPrincipal::encerrar, &a, &QApplication::quit, Qt::QueuedConnection);
    FPrincipal->show();
    const int status = a.exec();
    shutdown();
    return status;
}

void shutdown()
{
    delete FPrincipal;  // also the wait window and every window it owns
    FPrincipal = nullptr;
    FWait = nullptr;
    destroyDataModules();
}

} // namespace app
