// The reports of the menu, each registered here once: number, menu text, the parameters
// it declares (with the checks of their values, in the order they are made) and its run.
// Their windows are attached by number on the window side (reports/Janelas.cpp).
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

// The required company parameter shared by several reports, with separate messages for a missing
// code and an unknown one.
const Parametro kEmpresaObrigatoria{.nome = QStringLiteral("empresa"),
                                    .tipo = Tipo::Empresa,
                                    .descricao = QStringLiteral("código da empresa (obrigatório)"),
                                    .obrigatorio = true,
                                    .invalido = kEmpresaInexistente,
                                    .falta = kSemEmpresa};

// A date that may be left blank (no bound then).
Parametro data_opcional(const QString& nome, const QString& descricao, const QString& depois_de = {})
{
    // With depois_de set, this date is checked against the named earlier parameter, such as data2
    // against data1.
    return {
        .nome = nome, .tipo = Tipo::Data, .descricao = descricao, .invalido = kDataInvalida, .depois_de = depois_de};
}

// The receivables: the company first, then the span of due dates and the instalments.
const QList<Parametro> kParametrosContas{
    kEmpresaObrigatoria,
    data_opcional(QStringLiteral("data1"),
                  QStringLiteral("vencimento a partir de, dd/mm/aaaa (em branco: sem limite)")),
    data_opcional(QStringLiteral("data2"), QStringLiteral("vencimento até, dd/mm/aaaa (em branco: sem limite)"),
                  QStringLiteral("data1")),
    {.nome = QStringLiteral("contas"),
     .tipo = Tipo::Escolha,
     .descricao = QStringLiteral("pagas, nao_pagas ou todas (padrão)"),
     .escolhas = {QStringLiteral("todas"), QStringLiteral("pagas"), QStringLiteral("nao_pagas")},
     .invalido = QStringLiteral("Contas: pagas, nao_pagas ou todas.")}};

// The margins: the period, both dates required, then the company.
const QString kSemPeriodo = QStringLiteral("Você deve informar o período.");
// Both dates are required and share one message, so a missing or invalid date shows the same
// "informar o período". The company comes last, so its message appears only after the period
// passes.
const QList<Parametro> kParametrosMargem{{.nome = QStringLiteral("data1"),
                                          .tipo = Tipo::Data,
                                          .descricao = QStringLiteral("emissão a partir de, dd/mm/aaaa"),
                                          .obrigatorio = true,
                                          .invalido = kSemPeriodo,
                                          .falta = kSemPeriodo},
                                         {.nome = QStringLiteral("data2"),
                                          .tipo = Tipo::Data,
                                          .descricao = QStringLiteral("emissão até, dd/mm/aaaa"),
                                          .obrigatorio = true,
                                          .invalido = kSemPeriodo,
                                          .falta = kSemPeriodo,
                                          .depois_de = QStringLiteral("data1")},
                                         kEmpresaObrigatoria};

// The month is required, and a missing or invalid value gives the same kMesInvalido.
const Parametro kMes{.nome = QStringLiteral("mes"),
                     .tipo = Tipo::Mes,
                     .descricao = QStringLiteral("mês e ano, mm/aaaa"),
                     .obrigatorio = true,
                     .invalido = kMesInvalido,
                     .falta = kMesInvalido};
// Optional, a whole number from 0 to kMaxAnosAnteriores, with the bound written into the message.
// The default of 2 comes from the description only; it is not applied here.
const Parametro kAnos{.nome = QStringLiteral("anos"),
                      .tipo = Tipo::Numero,
                      .descricao = QStringLiteral("anos anteriores a imprimir (padrão 2)"),
                      .invalido =
                          QStringLiteral("Imprimir Quantos Anos Anteriores: de 0 a %1.").arg(kMaxAnosAnteriores),
                      .minimo = 0,
                      .maximo = kMaxAnosAnteriores};

// A flag parameter with no checks of its own; the description tells the user to answer S.
Parametro marca(const QString& nome, const QString& descricao)
{
    return {.nome = nome, .tipo = Tipo::Marca, .descricao = descricao};
}

} // namespace

// Each entry holds a number, menu text, parameters in the order they are checked, and the function
// that runs the report. Reports 6 and 7 share kParametrosContas, and 9 and 10 share
// kParametrosMargem. Report 4 takes only the month. Report 11 takes month and year as separate
// ranged numbers, 1–12 and 1800–3000, and both report kMesInvalido. The menu text of report 8
// marks an accelerator with "&".
const QList<Definicao>& definicoes()
{
    static const QList<Definicao> lista{
        {1,
         QStringLiteral("1 - Faturamento diário e acumulado"),
         {{.nome = QStringLiteral("data"),
           .tipo = Tipo::Data,
           .descricao = QStringLiteral("dia das notas, dd/mm/aaaa"),
           .obrigatorio = true,
           .invalido = kDataInvalida,
           .falta = kDataInvalida},
          {.nome = QStringLiteral("empresa"),
           .tipo = Tipo::Empresa,
           .descricao = QStringLiteral("código da empresa (em branco: todas)"),
           .invalido = kEmpresaInexistente}},
         faturamento_dia},
        {2,
         QStringLiteral("2 - Faturamento mensal e acumulado por clientes"),
         {kMes,
          {.nome = QStringLiteral("representante"),
           .tipo = Tipo::Representante,
           .descricao = QStringLiteral("código do representante (em branco: todos)"),
           .invalido = kRepresentanteInexistente},
          marca(QStringLiteral("nao"), QStringLiteral("S: não mostrar clientes com valor anual igual a 0,00"))},
         faturamentos_clientes},
        {3,
         QStringLiteral("3 - Fichas dos clientes"),
         {{.nome = QStringLiteral("cliente"),
           .tipo = Tipo::Cliente,
           .descricao = QStringLiteral("código do cliente (em branco: todos os clientes com vendas)"),
           .invalido = kClienteInexistente},
          kMes,
          kAnos},
         fichas_clientes},
        {4, QStringLiteral("4 - Faturamento mensal e acumulado por produto"), {kMes}, faturamento_produtos},
        {5,
         QStringLiteral("5 - Vendas por produto mês a mês e acumulado"),
         {kMes, kAnos, marca(QStringLiteral("nao"), QStringLiteral("S: não mostrar produtos sem vendas nos períodos"))},
         vendas_produtos},
        {6, QStringLiteral("6 - Contas a receber por data de recebimento"), kParametrosContas, contas_receber},
        {7, QStringLiteral("7 - Contas a receber por cliente por data de recebimento"), kParametrosContas,
         contas_clientes},
        {8,
         QStringLiteral("&8 - Pedidos"),
         {data_opcional(QStringLiteral("de"),
                        QStringLiteral("emissão a partir de, dd/mm/aaaa (em branco: sem limite)")),
          data_opcional(QStringLiteral("ate"), QStringLiteral("emissão até, dd/mm/aaaa (em branco: sem limite)"),
                        QStringLiteral("de")),
          {.nome = QStringLiteral("cliente"),
           .tipo = Tipo::Cliente,
           .descricao = QStringLiteral("código do cliente (em branco: todos)"),
           .invalido = kClienteInexistente},
          marca(QStringLiteral("com"), QStringLiteral("S: pedidos com nota gerada")),
          marca(QStringLiteral("sem"), QStringLiteral("S: pedidos sem nota gerada (com e sem, ou nenhum: todos)"))},
         list_pedidos},
        {9, QStringLiteral("9 - Margem bruta dos pedidos por período"), kParametrosMargem, margem_pedidos},
        {10, QStringLiteral("10 - Margem bruta das notas por período"), kParametrosMargem, margem_notas},
        {11,
         QStringLiteral("11 - Comissão Representante"),
         // Whom and which company first: their messages come before the month's.
         {{.nome = QStringLiteral("representante"),
           .tipo = Tipo::Representante,
           .descricao = QStringLiteral("código do representante (obrigatório)"),
           .obrigatorio = true,
           .invalido = kRepresentanteInexistente,
           .falta = kSemRepresentante},
          kEmpresaObrigatoria,
          {.nome = QStringLiteral("mes"),
           .tipo = Tipo::Numero,
           .descricao = QStringLiteral("mês, 1 a 12 (em branco: o mês atual)"),
           .invalido = kMesInvalido,
           .minimo = 1,
           .maximo = 12},
          {.nome = QStringLiteral("ano"),
           .tipo = Tipo::Numero,
           .descricao = QStringLiteral("ano, 1800 a 3000 (em branco: o ano atual)"),
           .invalido = kMesInvalido,
           .minimo = 1800,
           .maximo = 3000},
          {.nome = QStringLiteral("tipo"),
           .tipo = Tipo::Escolha,
           .descricao = QStringLiteral("faturamentos (padrão) ou recebimentos"),
           .escolhas = {QStringLiteral("faturamentos"), QStringLiteral("recebimentos")},
           .invalido = QStringLiteral("Tipo: faturamentos ou recebimentos.")}},
         comissao_representantes},
    };
    // The list is a function-local static, built once on the first call, so the pointers handed
    // out by definicao and parametro stay valid for the program's life.
    return lista;
}

const Definicao* definicao(int numero)
{
    // Linear search on the number; numbers without an entry, such as 0 or 12, give nullptr.
    for (const Definicao& d : definicoes())
        if (d.numero == numero)
            return &d;
    return nullptr;
}

const Parametro* Definicao::parametro(const QString& nome) const
{
    // The first parameter with that name is returned; an unknown name gives nullptr, which callers
    // must test.
    for (const Parametro& p : parametros)
        if (p.nome == nome)
            return &p;
    return nullptr;
}

} // namespace relatorio
