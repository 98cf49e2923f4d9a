#include "reports/Janelas.h"

#include "patterns/RegistryForm.h"
#include "reports/faturamento_dia/F_Imp_Faturamento_Dia.h"

namespace relatorio {

namespace {

struct Janela
{
    int numero;
    QDialog* (*cria)();
};

template <typename F>
QDialog* instancia()
{
    return registro::instancia<F>();
}

const Janela kJanelas[] = {
    {1, instancia<TFImp_Faturamento_Dia>},
};

} // namespace

bool tem_janela(int numero)
{
    for (const Janela& j : kJanelas)
        if (j.numero == numero)
            return true;
    return false;
}

QDialog* janela(int numero)
{
    for (const Janela& j : kJanelas)
        if (j.numero == numero)
            return j.cria();
    return nullptr;
}

} // namespace relatorio
