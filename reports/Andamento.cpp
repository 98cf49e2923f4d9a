// A run's progress and its cancellation.
#include "reports/Relatorio.h"

#include "core/Format.h"

namespace relatorio {

void Andamento::etapa(const QString& texto)
{
    QMutexLocker trava(&mutex_);
    etapa_ = texto;
    linhas_ = 0;
}

QString Andamento::texto() const
{
    QString e;
    {
        QMutexLocker trava(&mutex_);
        e = etapa_;
    }
    const qint64 n = linhas_;
    if (n == 0)
        return e;
    return QStringLiteral("%1 %2 %3").arg(e, core::formatNumber(double(n), QStringLiteral("#,##0")),
                                          n == 1 ? QStringLiteral("linha") : QStringLiteral("linhas"));
}

void Andamento::cancela()
{
    cancelado_ = true;
    if (interrompe)
        interrompe();
}

namespace {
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

void etapa(const QString& texto)
{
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

} // namespace relatorio
