#pragma once
// What one NF-e is made of, as plain values: the company, the customer, the invoice
// header with its amounts as the clerk confirmed them, the items with their products'
// fiscal data, the carrier and volumes, the instalments and the firm's NF-e settings.
// Filled from the database by nfe/ (one invoice) and by the tests from tables; the
// builder reads nothing else.

#include "core/InvoiceAmounts.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace nfe {

struct Endereco
{
    QString logradouro; // xLgr
    QString numero;     // nro
    QString complemento;
    QString bairro;
    int cod_municipio = 0; // IBGE, 7 digits
    QString municipio;
    QString uf;
    QString cep; // digits or "99999-999"
    QString fone;
};

struct Emitente
{
    QString cnpj; // digits or masked
    QString razao_social;
    QString fantasia;
    QString ie;
    QString iest;
    int crt = 3;
    Endereco endereco;
};

struct Destinatario
{
    QString cnpj_cpf; // digits or masked: 11 digits a person, 14 a firm
    QString nome;
    QString ie; // digits, "ISENTO" or blank
    QString email;
    Endereco endereco;
};

struct Item
{
    QString codigo; // cProd
    QString produto;
    QString ordem_compra; // the customer's purchase order, or empty
    QString ncm;          // 8 digits
    QString cest;
    QString gtin; // empty reads "SEM GTIN"
    QString unidade;
    double quantidade = 0.0;
    double preco = 0.0; // with or without IPI after the price option
    double ipi = 0.0;   // %
    int origem = 0;     // orig of the ICMS
    QString ipi_cst = QStringLiteral("50");
    QString ipi_enquadramento = QStringLiteral("999");
    QString pis_cst;    // empty: the settings'
    QString cofins_cst; // empty: the settings'
    QString ibscbs_cst; // empty: the settings'
    QString ibscbs_classificacao;
};

struct Parcela
{
    QDate vencimento;
    double valor = 0.0;
};

struct Transporte
{
    int frete = -1; // the invoice's FRETE: 1 "Emitente", 2 "Destinatário", else none
    bool tem_transportadora = false;
    QString cnpj_cpf;
    QString nome;
    QString ie;
    QString endereco;
    QString municipio;
    QString uf;
    QString placa; // "ABC-1234"
    QString uf_placa;
    int quantidade = 0;
    QString especie;
    QString marca;
    QString numero;
    double peso_bruto = 0.0;
    double peso_liquido = 0.0;
};

// The header of the sales invoice, with its amounts as stored.
struct Nota
{
    qint64 numero = 0; // NUM_NOTA
    QDateTime emissao; // dhEmi: the moment of generation, with the machine's offset
    QDateTime saida;   // dhSaiEnt, null when not given
    int codigo_numerico = 0; // cNF, 8 digits, random per invoice
    QString natureza;
    int cfop = 0; // the nature's; 5xxx becomes 6xxx between states
    QString tipo_cliente; // "REVENDA" or "CONSUMIDOR"
    double icms = 0.0;
    double base_reduzida_icms = 0.0; // taxed share %, 0 = none
    std::optional<double> valor_icms; // as stored (maybe typed over)
    bool st = false;
    double icms_st = 0.0;
    double base_icms_st = 0.0;
    double valor_frete = 0.0;
    double valor_seguro = 0.0;
    double outras_despesas = 0.0;
    bool com_ipi = false; // the price option at generation
    QString dados_adicionais;
    std::vector<Parcela> parcelas; // FATURAS of them
    // The item sums as the database gives them (Qy_Totais); empty: summed from the items.
    std::optional<core::TotaisItens> somas;
};

// The firm's NF-e settings.
struct Configuracao
{
    int ambiente = 2; // tpAmb: 1 production, 2 homologation
    int serie = 1;
    // tpEmis: 1 normal; 6 SVC-AN, 7 SVC-RS in contingency, which then states since when
    // (dhCont, with its offset) and why (xJust, 15 to 256 characters).
    int tp_emis = 1;
    QDateTime dh_cont;
    QString x_just;
    int ind_pres = 9;
    QString pis_cst = QStringLiteral("01");
    double pis = 1.65;
    QString cofins_cst = QStringLiteral("01");
    double cofins = 7.6;
    bool ibscbs = false; // the 2026 groups
    QString ibscbs_cst = QStringLiteral("000");
    QString ibscbs_classificacao = QStringLiteral("000001");
    double ibs_uf = 0.1;
    double ibs_mun = 0.0;
    double cbs = 0.9;
    QString t_pag_vista = QStringLiteral("01");
    QString t_pag_prazo = QStringLiteral("15");
    QString versao_programa = QStringLiteral("Merovix");
};

// infRespTec: who answers for the program that made the file.
struct ResponsavelTecnico
{
    QString cnpj;
    QString contato;
    QString email;
    QString fone;
};

struct DadosNfe
{
    Emitente emitente;
    Destinatario destinatario;
    Nota nota;
    std::vector<Item> itens;
    Transporte transporte;
    Configuracao configuracao;
    ResponsavelTecnico responsavel;
};

} // namespace nfe
