#include "reports/Relatorio.h"
#include "reports/comissao_representantes/Qr_Comissao_representantes.h"
#include "reports/contas_receber/Qr_Contas_Receber.h"
#include "reports/faturamento_dia/Qr_Faturamento_Dia.h"
#include "reports/faturamento_produtos/Qr_Faturamento_Produtos.h"
#include "reports/faturamentos_clientes/Qr_Faturamentos_Clientes.h"
#include "reports/fichas_clientes/Qr_Fichas_Clientes.h"
#include "reports/list_pedidos/Qr_List_Pedidos.h"
#include "reports/margem_notas/Qr_Margem_Notas.h"
#include "reports/margem_pedidos/Qr_Margem_Pedidos.h"
#include "reports/vendas_produtos/Qr_Vendas_Produtos.h"

namespace relatorio {

namespace {

const QList<Parametro> kParametrosContas{
    {QStringLiteral("empresa"), QStringLiteral("código da empresa (obrigatório)")},
    {QStringLiteral("data1"), QStringLiteral("vencimento a partir de, dd/mm/aaaa (em branco: sem limite)")},
    {QStringLiteral("data2"), QStringLiteral("vencimento até, dd/mm/aaaa (em branco: sem limite)")},
    {QStringLiteral("contas"), QStringLiteral("pagas, nao_pagas ou todas (padrão)")}};

const QList<Parametro> kParametrosMargem{
    {QStringLiteral("data1"), QStringLiteral("emissão a partir de, dd/mm/aaaa")},
    {QStringLiteral("data2"), QStringLiteral("emissão até, dd/mm/aaaa")},
    {QStringLiteral("empresa"), QStringLiteral("código da empresa (obrigatório)")}};

} // namespace

const QList<Definicao>& definicoes()
{
    static const QList<Definicao> lista{
        {1,
         QStringLiteral("1 - Faturamento diário e acumulado"),
         {{QStringLiteral("data"), QStringLiteral("dia das notas, dd/mm/aaaa")},
          {QStringLiteral("empresa"), QStringLiteral("código da empresa (em branco: todas)")}},
         faturamento_dia},
        {2,
         QStringLiteral("2 - Faturamento mensal e acumulado por clientes"),
         {{QStringLiteral("mes"), QStringLiteral("mês e ano, mm/aaaa")},
          {QStringLiteral("representante"), QStringLiteral("código do representante (em branco: todos)")},
          {QStringLiteral("nao"), QStringLiteral("S: não mostrar clientes com valor anual igual a 0,00")}},
         faturamentos_clientes},
        {3,
         QStringLiteral("3 - Fichas dos clientes"),
         {{QStringLiteral("cliente"), QStringLiteral("código do cliente (em branco: todos os clientes com vendas)")},
          {QStringLiteral("mes"), QStringLiteral("mês e ano, mm/aaaa")},
          {QStringLiteral("anos"), QStringLiteral("anos anteriores a imprimir (padrão 2)")}},
         fichas_clientes},
        {4,
         QStringLiteral("4 - Faturamento mensal e acumulado por produto"),
         {{QStringLiteral("mes"), QStringLiteral("mês e ano, mm/aaaa")}},
         faturamento_produtos},
        {5,
         QStringLiteral("5 - Vendas por produto mês a mês e acumulado"),
         {{QStringLiteral("mes"), QStringLiteral("mês e ano, mm/aaaa")},
          {QStringLiteral("anos"), QStringLiteral("anos anteriores a imprimir (padrão 2)")},
          {QStringLiteral("nao"), QStringLiteral("S: não mostrar produtos sem vendas nos períodos")}},
         vendas_produtos},
        {6, QStringLiteral("6 - Contas a receber por data de recebimento"), kParametrosContas, contas_receber},
        {7, QStringLiteral("7 - Contas a receber por cliente por data de recebimento"), kParametrosContas,
         contas_clientes},
        {8,
         QStringLiteral("&8 - Pedidos"),
         {{QStringLiteral("de"), QStringLiteral("emissão a partir de, dd/mm/aaaa (em branco: sem limite)")},
          {QStringLiteral("ate"), QStringLiteral("emissão até, dd/mm/aaaa (em branco: sem limite)")},
          {QStringLiteral("cliente"), QStringLiteral("código do cliente (em branco: todos)")},
          {QStringLiteral("com"), QStringLiteral("S: pedidos com nota gerada")},
          {QStringLiteral("sem"), QStringLiteral("S: pedidos sem nota gerada (com e sem, ou nenhum: todos)")}},
         list_pedidos},
        {9, QStringLiteral("9 - Margem bruta dos pedidos por período"), kParametrosMargem, margem_pedidos},
        {10, QStringLiteral("10 - Margem bruta das notas por período"), kParametrosMargem, margem_notas},
        {11,
         QStringLiteral("11 - Comissão Representante"),
         {{QStringLiteral("mes"), QStringLiteral("mês, 1 a 12 (em branco: o mês atual)")},
          {QStringLiteral("ano"), QStringLiteral("ano, 1800 a 3000 (em branco: o ano atual)")},
          {QStringLiteral("representante"), QStringLiteral("código do representante (obrigatório)")},
          {QStringLiteral("empresa"), QStringLiteral("código da empresa (obrigatório)")},
          {QStringLiteral("tipo"), QStringLiteral("faturamentos (padrão) ou recebimentos")}},
         comissao_representantes},
    };
    return lista;
}

const Definicao* definicao(int numero)
{
    for (const Definicao& d : definicoes())
        if (d.numero == numero)
            return &d;
    return nullptr;
}

} // namespace relatorio
