#include "app/Startup.h"

#include "app/Atualizacao.h"
#include "app/Backup.h"
#include "app/Bench.h"
#include "app/Config.h"
#include "app/DataModules.h"
#include "app/F_Primeira_Execucao.h"
#include "app/F_Principal.h"
#include "app/F_Splash.h"
#include "app/F_Wait.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

int g_termPipe[2] = {-1, -1};

void onTerm(int)
{
    // Only what is safe inside a signal handler: the event loop does the work.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_termPipe[1], &byte, 1);
    errno = saved;
}

// SIGTERM (sent at logout or shutdown) runs `leave` from the event loop while this
// object lives.
class TermWatch
{
public:
    explicit TermWatch(std::function<void()> leave)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_termPipe) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_termPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [leave = std::move(leave)] {
            char bytes[16];
            while (::read(g_termPipe[0], bytes, sizeof bytes) > 0) {
            }
            leave();
        });
        struct sigaction sa = {};
        sa.sa_handler = onTerm;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        m_installed = ::sigaction(SIGTERM, &sa, &m_previous) == 0;
    }
    ~TermWatch()
    {
        if (m_installed)
            ::sigaction(SIGTERM, &m_previous, nullptr);
        m_notifier.reset();
        for (int& fd : g_termPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }
    TermWatch(const TermWatch&) = delete;
    TermWatch& operator=(const TermWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_previous = {};
    bool m_installed = false;
};

// A failed start: the reason in a box the user can read, then nothing is left.
int failedStart(QWidget* splash, const QString& text)
{
    splash->hide(); // it stays on top and would hide the message
    ui::error(nullptr, text);
    shutdown();
    delete splash;
    return 1;
}

} // namespace

int run(QApplication& a, const QString& programDir)
{
    bool running = false;
    TermWatch term([&running] {
        if (running && FPrincipal) {
            FPrincipal->encerra(); // as "Sair", without its question
        } else {
            // The failure box of a start that ends anyway, or the first-start window with
            // any message over it: closed, the start ends. A window that refuses stops this.
            QWidget* last = nullptr;
            while (QWidget* box = QApplication::activeModalWidget()) {
                if (box == last)
                    break;
                last = box;
                box->close();
            }
        }
    });

    // Only the name: a display name would be appended to every window's title.
    QApplication::setApplicationName("Merovix");
    // Without any config.ini the user chooses a database first; a config.ini that exists
    // but is wrong gets its message below.
    const QString configDir = pastaDoConfig(programDir);
    if (!QFileInfo::exists(QDir(configDir).filePath("config.ini"))) {
        TFPrimeiraExecucao first(configDir, pastaDeDados(programDir));
        if (first.exec() != QDialog::Accepted)
            return 0;
    }

    auto* splash = new TFSplash;
    splash->show();
    a.processEvents();

    FPrincipal = new TFPrincipal(configDir);
    if (!FPrincipal->configOk())
        return failedStart(splash, FPrincipal->configError());
    recuperaRestauracao(FPrincipal->LsConfig, splash); // a restore cut short, before the database opens
    FWait = new TFWait(FPrincipal);
    ofereceAtualizacao(FPrincipal, FPrincipal->LsConfig, splash);
    try {
        createDataModules([] { return linhaConfig(FPrincipal->LsConfig, 1); });
    } catch (const fb::Error& e) {
        return failedStart(splash, e.text());
    } catch (const std::exception& e) {
        return failedStart(splash, QString::fromUtf8(e.what()));
    }
    QObject::connect(FPrincipal, &TFPrincipal::encerrar, &a, &QApplication::quit, Qt::QueuedConnection);
    FPrincipal->show(); // its start-up timer runs from here
    agenda_medicoes(*FPrincipal);
    running = true;
    const int status = a.exec();
    // Leaving rolls back every open document transaction and disconnects.
    shutdown();
    return status;
}

void shutdown()
{
    delete FPrincipal; // also the wait window and every window it owns
    FPrincipal = nullptr;
    FWait = nullptr;
    destroyDataModules();
}

} // namespace app
