// Each report's parameter window, by the report's number: the one place a window meets its
// report's definition (reports/Definicoes.cpp), which declares everything else.
#include "patterns/F_Cad_Registro.h"
#include "reports/F_Imp_Relatorio.h"
#include "reports/comissao_representantes/F_Imp_comissao_representante.h"
#include "reports/contas_receber/F_Imp_Contas_Receber.h"
#include "reports/faturamento_dia/F_Imp_Faturamento_Dia.h"
#include "reports/faturamento_produtos/F_Imp_Faturamento_Produtos.h"
#include "reports/faturamentos_clientes/F_Imp_Faturamentos_Clientes.h"
#include "reports/fichas_clientes/F_Imp_Fichas_Clientes.h"
#include "reports/list_pedidos/F_Imp_Pedidos.h"
#include "reports/margem_notas/F_Imp_Margem_Notas.h"
#include "reports/margem_pedidos/F_Imp_Margem_Pedidos.h"
#include "reports/vendas_produtos/F_Imp_Vendas_Produtos.h"

namespace relatorio {

namespace {

// Adapts registro::instancia<F> to a plain function returning QDialog*, so every window class fits
// the table's one pointer type.
template <typename F>
QDialog* instancia()
{
    return registro::instancia<F>();
}

struct Janela
{
    int numero;
    QDialog* (*cria)();
};

// Number-to-window table searched linearly; the numbers must match those of definicoes(), since a
// number is only served when both this entry and its definition exist.
const Janela kJanelas[] = {
    {1, instancia<TFImp_Faturamento_Dia>},         {2, instancia<TFImp_Faturamentos_Clientes>},
    {3, instancia<TFImp_Fichas_Clientes>},         {4, instancia<TFImp_Faturamento_Produtos>},
    {5, instancia<TFImp_Vendas_Produtos>},         {6, instancia<TFImp_Contas_Receber>},
    {7, instancia<TFImp_Contas_Clientes>},         {8, instancia<TFImp_Pedidos>},
    {9, instancia<TFImp_Margem_Pedidos>},          {10, instancia<TFImp_Margem_Notas>},
    {11, instancia<TFImp_comissao_representante>},
};

// A number needs both a definition and an entry here: for example 12, absent from the table, gives
// null, and so does a listed number whose definicao is missing.
const Janela* procura(int numero)
{
    // A window without its report's definition has nothing to run.
    if (!definicao(numero))
        return nullptr;
    for (const Janela& j : kJanelas)
        if (j.numero == numero)
            return &j;
    return nullptr;
}

} // namespace

bool tem_janela(int numero)
{
    return procura(numero) != nullptr;
}

QDialog* janela(int numero)
{
    const Janela* j = procura(numero);
    // Null exactly when tem_janela is false; otherwise whatever the entry's factory returns.
    return j ? j->cria() : nullptr;
}

} // namespace relatorio
