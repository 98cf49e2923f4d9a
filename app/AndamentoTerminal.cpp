#include "app/AndamentoTerminal.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace app {

void Mostrador::linha(const QString& texto)
{
    if (terminal_) {
        // Spaces cover what is left of a longer line before it.
        const qsizetype sobra = escrito_.size() - texto.size();
        const QString apagar = sobra > 0 ? QString(sobra, QLatin1Char(' ')) : QString();
        std::fputs(('\r' + texto + apagar).toLocal8Bit().constData(), saida_);
        aberta_ = true;
    } else {
        std::fputs((texto + '\n').toLocal8Bit().constData(), saida_);
    }
    std::fflush(saida_);
    escrito_ = texto;
}

void Mostrador::mostra(const relatorio::Andamento::Estado& e)
{
    if (e.etapa == 0 || e.texto.isEmpty())
        return;
    if (terminal_) {
        if (e.texto != escrito_)
            linha(e.texto);
        return;
    }
    const qint64 decimo = e.total > 0 ? e.paginas * 10 / e.total : 0;
    if (e.etapa != etapa_ || decimo > decimo_)
        linha(e.texto);
    etapa_ = e.etapa;
    decimo_ = decimo;
}

void Mostrador::fim(const relatorio::Andamento::Estado* e)
{
    if (e && e->etapa > 0 && e->texto != escrito_)
        linha(e->texto);
    if (aberta_)
        std::fputc('\n', saida_);
    aberta_ = false;
    std::fflush(saida_);
}

namespace {

std::atomic<int> g_sinal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void ao_sinal(int sinal)
{
    g_sinal.store(sinal);
}

// The program's handlers of SIGINT and SIGTERM while it lives; the ones before it (the
// database client's among them) afterwards. The two signals are let through to this
// thread even when the program was started with them blocked (a parent's mask is
// inherited), so that they always reach a handler.
class Sinais
{
public:
    Sinais()
    {
        g_sinal = 0;
        struct sigaction sa = {};
        sa.sa_handler = ao_sinal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART; // the work's reads and writes go on until it sees the cancellation
        sigaction(SIGINT, &sa, &int_);
        sigaction(SIGTERM, &sa, &term_);
        sigset_t sinais;
        sigemptyset(&sinais);
        sigaddset(&sinais, SIGINT);
        sigaddset(&sinais, SIGTERM);
        pthread_sigmask(SIG_UNBLOCK, &sinais, &mascara_);
    }
    ~Sinais()
    {
        pthread_sigmask(SIG_SETMASK, &mascara_, nullptr);
        sigaction(SIGINT, &int_, nullptr);
        sigaction(SIGTERM, &term_, nullptr);
    }
    Sinais(const Sinais&) = delete;
    Sinais& operator=(const Sinais&) = delete;

private:
    struct sigaction int_ = {}, term_ = {};
    sigset_t mascara_ = {};
};

} // namespace

int com_andamento(relatorio::Andamento& andamento, const std::function<void()>& trabalho)
{
    Mostrador mostrador(stderr, ::isatty(STDERR_FILENO) == 1);
    Sinais sinais;
    std::mutex mutex;
    std::condition_variable acabou;
    bool fim = false, concluido = false;
    std::exception_ptr falha;
    std::thread trabalhador([&] {
        bool ok = false;
        std::exception_ptr erro;
        try {
            ok = relatorio::em_andamento(andamento, trabalho);
        } catch (...) {
            // A statement the cancellation stopped fails with the server's text.
            if (!andamento.cancelado())
                erro = std::current_exception();
        }
        std::lock_guard trava(mutex);
        concluido = ok;
        falha = erro;
        fim = true;
        acabou.notify_one();
    });
    int sinal = 0;
    {
        std::unique_lock trava(mutex);
        while (!acabou.wait_for(trava, std::chrono::milliseconds(100), [&] { return fim; })) {
            trava.unlock();
            if (const int s = g_sinal.load(); s != 0 && sinal == 0)
                sinal = s;
            // Again at each reading until the work ends: a statement begun just after the
            // first call is stopped too.
            if (sinal != 0)
                andamento.cancela();
            mostrador.mostra(andamento.estado());
            trava.lock();
        }
    }
    trabalhador.join();
    if (falha) {
        mostrador.fim(nullptr);
        std::rethrow_exception(falha);
    }
    if (!concluido) {
        mostrador.fim(nullptr);
        return sinal != 0 ? sinal : SIGINT; // only a signal cancels here
    }
    const relatorio::Andamento::Estado ultimo = andamento.estado();
    mostrador.fim(&ultimo);
    return 0;
}

QString interrompido(int sinal)
{
    const QString nome = sinal == SIGINT    ? QStringLiteral("SIGINT")
                         : sinal == SIGTERM ? QStringLiteral("SIGTERM")
                                            : QString::number(sinal);
    return QStringLiteral("merovix: interrompido por %1; nenhum arquivo foi gravado.").arg(nome);
}

} // namespace app
