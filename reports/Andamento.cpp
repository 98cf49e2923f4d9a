// A run's progress and its cancellation.
#include "reports/Relatorio.h"

#include "core/Format.h"

namespace relatorio {

namespace {
// A whole number with thousands grouping.
QString milhares(qint64 n)
{
    return core::formatNumber(double(n), QStringLiteral("#,##0"));
}
} // namespace

void Andamento::etapa(const QString& texto)
{
    QMutexLocker trava(&mutex_);
    etapa_ = texto;
    // numero_ increases with each stage, so a watcher can tell that a new stage began even when
    // its text repeats.
    ++numero_;
    linhas_ = 0;
    paginas_ = 0;
    total_ = 0;
}

void Andamento::paginas(qint64 feitas, qint64 total)
{
    QMutexLocker trava(&mutex_);
    total_ = total;
    paginas_ = feitas;
}

Andamento::Estado Andamento::estado() const
{
    Estado e;
    {
        QMutexLocker trava(&mutex_);
        e.etapa = numero_;
        e.texto = etapa_;
        e.paginas = paginas_;
        e.total = total_;
    }
    const qint64 linhas = linhas_;
    // For example, with pages 3 of 10 the text reads "… página 3 de 10"; with pages only it shows
    // the count; with one line it reads "… 1 linha". Pages take precedence over lines.
    if (e.paginas > 0 && e.total > 0)
        e.texto = QStringLiteral("%1 página %2 de %3").arg(e.texto, milhares(e.paginas), milhares(e.total));
    else if (e.paginas > 0)
        e.texto = QStringLiteral("%1 %2").arg(e.texto, milhares(e.paginas));
    else if (linhas > 0)
        e.texto = QStringLiteral("%1 %2 %3")
                      .arg(e.texto, milhares(linhas), linhas == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"));
    return e;
}

QString Andamento::texto() const
{
    return estado().texto;
}

void Andamento::cancela()
{
    // The flag is set first, so the next etapa, linha or paginas call from the worker throws
    // Cancelado; interrompe runs only if it is set.
    cancelado_ = true;
    if (interrompe)
        interrompe();
}

namespace {
// The run of the current thread; EmAndamento nests and restores the previous run when it ends.
thread_local Andamento* t_andamento = nullptr;
}

EmAndamento::EmAndamento(Andamento& a) : anterior_(t_andamento)
{
    t_andamento = &a;
}

EmAndamento::~EmAndamento()
{
    t_andamento = anterior_;
}

bool em_andamento(Andamento& a, const std::function<void()>& trabalho)
{
    EmAndamento em(a);
    try {
        // Only Cancelado ends the work with false; any other exception passes to the caller.
        trabalho();
        return true;
    } catch (const Cancelado&) {
        return false;
    }
}

void etapa(const QString& texto)
{
    // Outside a run on this thread, these calls do nothing.
    if (!t_andamento)
        return;
    if (t_andamento->cancelado())
        throw Cancelado{};
    t_andamento->etapa(texto);
}

void linha()
{
    if (!t_andamento)
        return;
    if (t_andamento->cancelado())
        throw Cancelado{};
    t_andamento->linha();
}

void paginas(qint64 feitas, qint64 total)
{
    if (!t_andamento)
        return;
    if (t_andamento->cancelado())
        throw Cancelado{};
    t_andamento->paginas(feitas, total);
}

} // namespace relatorio
