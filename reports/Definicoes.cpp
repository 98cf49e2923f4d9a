// The reports of the menu, each registered here once: number, menu text, the parameters
// it declares, its run and its window.
#include "patterns/F_Cad_Registro.h"
#include "reports/Relatorio.h"
#include "reports/comissao_representantes/F_Imp_comissao_representante.h"
#include "reports/comissao_representantes/Qr_Comissao_representantes.h"
#include "reports/contas_receber/F_Imp_Contas_Receber.h"
#include "reports/contas_receber/Qr_Contas_Receber.h"
#include "reports/faturamento_dia/F_Imp_Faturamento_Dia.h"
#include "reports/faturamento_dia/Qr_Faturamento_Dia.h"
#include "reports/faturamento_produtos/F_Imp_Faturamento_Produtos.h"
#include "reports/faturamento_produtos/Qr_Faturamento_Produtos.h"
#include "reports/faturamentos_clientes/F_Imp_Faturamentos_Clientes.h"
#include "reports/faturamentos_clientes/Qr_Faturamentos_Clientes.h"
#include "reports/fichas_clientes/F_Imp_Fichas_Clientes.h"
#include "reports/fichas_clientes/Qr_Fichas_Clientes.h"
#include "reports/list_pedidos/F_Imp_Pedidos.h"
#include "reports/list_pedidos/Qr_List_Pedidos.h"
#include "reports/margem_notas/F_Imp_Margem_Notas.h"
#include "reports/margem_notas/Qr_Margem_Notas.h"
#include "reports/margem_pedidos/F_Imp_Margem_Pedidos.h"
#include "reports/margem_pedidos/Qr_Margem_Pedidos.h"
#include "reports/vendas_produtos/F_Imp_Vendas_Produtos.h"
#include "reports/vendas_produtos/Qr_Vendas_Produtos.h"

namespace relatorio {

namespace {

template <typename F>
QDialog* instancia()
{
    return registro::instancia<F>();
}

const QList<Parametro> kParametrosContas{
    {QStringLiteral("empresa"), Tipo::Empresa, QStringLiteral("código da empresa (obrigatório)"), true},
    {QStringLiteral("data1"), Tipo::Data, QStringLiteral("vencimento a partir de, dd/mm/aaaa (em branco: sem limite)")},
    {QStringLiteral("data2"), Tipo::Data, QStringLiteral("vencimento até, dd/mm/aaaa (em branco: sem limite)")},
    {QStringLiteral("contas"),
     Tipo::Escolha,
     QStringLiteral("pagas, nao_pagas ou todas (padrão)"),
     false,
     {QStringLiteral("todas"), QStringLiteral("pagas"), QStringLiteral("nao_pagas")}}};

const QList<Parametro> kParametrosMargem{
    {QStringLiteral("data1"), Tipo::Data, QStringLiteral("emissão a partir de, dd/mm/aaaa"), true},
    {QStringLiteral("data2"), Tipo::Data, QStringLiteral("emissão até, dd/mm/aaaa"), true},
    {QStringLiteral("empresa"), Tipo::Empresa, QStringLiteral("código da empresa (obrigatório)"), true}};

const Parametro kMes{QStringLiteral("mes"), Tipo::Mes, QStringLiteral("mês e ano, mm/aaaa"), true};
const Parametro kAnos{QStringLiteral("anos"), Tipo::Numero, QStringLiteral("anos anteriores a imprimir (padrão 2)")};

} // namespace

const QList<Definicao>& definicoes()
{
    static const QList<Definicao> lista{
        {1,
         QStringLiteral("1 - Faturamento diário e acumulado"),
         {{QStringLiteral("data"), Tipo::Data, QStringLiteral("dia das notas, dd/mm/aaaa"), true},
          {QStringLiteral("empresa"), Tipo::Empresa, QStringLiteral("código da empresa (em branco: todas)")}},
         faturamento_dia,
         instancia<TFImp_Faturamento_Dia>},
        {2,
         QStringLiteral("2 - Faturamento mensal e acumulado por clientes"),
         {kMes,
          {QStringLiteral("representante"), Tipo::Representante,
           QStringLiteral("código do representante (em branco: todos)")},
          {QStringLiteral("nao"), Tipo::Marca, QStringLiteral("S: não mostrar clientes com valor anual igual a 0,00")}},
         faturamentos_clientes,
         instancia<TFImp_Faturamentos_Clientes>},
        {3,
         QStringLiteral("3 - Fichas dos clientes"),
         {{QStringLiteral("cliente"), Tipo::Cliente,
           QStringLiteral("código do cliente (em branco: todos os clientes com vendas)")},
          kMes,
          kAnos},
         fichas_clientes,
         instancia<TFImp_Fichas_Clientes>},
        {4, QStringLiteral("4 - Faturamento mensal e acumulado por produto"), {kMes}, faturamento_produtos,
         instancia<TFImp_Faturamento_Produtos>},
        {5,
         QStringLiteral("5 - Vendas por produto mês a mês e acumulado"),
         {kMes, kAnos,
          {QStringLiteral("nao"), Tipo::Marca, QStringLiteral("S: não mostrar produtos sem vendas nos períodos")}},
         vendas_produtos,
         instancia<TFImp_Vendas_Produtos>},
        {6, QStringLiteral("6 - Contas a receber por data de recebimento"), kParametrosContas, contas_receber,
         instancia<TFImp_Contas_Receber>},
        {7, QStringLiteral("7 - Contas a receber por cliente por data de recebimento"), kParametrosContas,
         contas_clientes, instancia<TFImp_Contas_Clientes>},
        {8,
         QStringLiteral("&8 - Pedidos"),
         {{QStringLiteral("de"), Tipo::Data, QStringLiteral("emissão a partir de, dd/mm/aaaa (em branco: sem limite)")},
          {QStringLiteral("ate"), Tipo::Data, QStringLiteral("emissão até, dd/mm/aaaa (em branco: sem limite)")},
          {QStringLiteral("cliente"), Tipo::Cliente, QStringLiteral("código do cliente (em branco: todos)")},
          {QStringLiteral("com"), Tipo::Marca, QStringLiteral("S: pedidos com nota gerada")},
          {QStringLiteral("sem"), Tipo::Marca,
           QStringLiteral("S: pedidos sem nota gerada (com e sem, ou nenhum: todos)")}},
         list_pedidos,
         instancia<TFImp_Pedidos>},
        {9, QStringLiteral("9 - Margem bruta dos pedidos por período"), kParametrosMargem, margem_pedidos,
         instancia<TFImp_Margem_Pedidos>},
        {10, QStringLiteral("10 - Margem bruta das notas por período"), kParametrosMargem, margem_notas,
         instancia<TFImp_Margem_Notas>},
        {11,
         QStringLiteral("11 - Comissão Representante"),
         {{QStringLiteral("mes"), Tipo::Numero, QStringLiteral("mês, 1 a 12 (em branco: o mês atual)")},
          {QStringLiteral("ano"), Tipo::Numero, QStringLiteral("ano, 1800 a 3000 (em branco: o ano atual)")},
          {QStringLiteral("representante"), Tipo::Representante,
           QStringLiteral("código do representante (obrigatório)"), true},
          {QStringLiteral("empresa"), Tipo::Empresa, QStringLiteral("código da empresa (obrigatório)"), true},
          {QStringLiteral("tipo"),
           Tipo::Escolha,
           QStringLiteral("faturamentos (padrão) ou recebimentos"),
           false,
           {QStringLiteral("faturamentos"), QStringLiteral("recebimentos")}}},
         comissao_representantes,
         instancia<TFImp_comissao_representante>},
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

bool tem_janela(int numero)
{
    const Definicao* d = definicao(numero);
    return d && d->janela;
}

QDialog* janela(int numero)
{
    return tem_janela(numero) ? definicao(numero)->janela() : nullptr;
}

const Parametro* Definicao::parametro(const QString& nome) const
{
    for (const Parametro& p : parametros)
        if (p.nome == nome)
            return &p;
    return nullptr;
}

} // namespace relatorio
