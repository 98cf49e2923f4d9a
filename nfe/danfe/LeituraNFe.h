#pragma once
// What the printed auxiliary document of an electronic invoice shows, read from the
// invoice's XML alone: the signed NFe, or the nfeProc that joins it to the authority's
// protocol. Values stay the XML's own texts (amounts with their decimal point, dates
// with their offset), so the printout shows exactly what the authority received.
#include <QList>
#include <QString>

#include <optional>

namespace danfe {

struct Endereco
{
    QString logradouro, numero, complemento, bairro, municipio, uf, cep, fone;
};

struct Emitente
{
    QString cnpj_cpf, nome, fantasia, ie, iest;
    Endereco endereco;
};

struct Destinatario
{
    QString cnpj_cpf, nome, ie;
    Endereco endereco;
};

struct Item
{
    QString numero, codigo, descricao, info_adicional, ncm, cst, cfop, unidade, quantidade, valor_unitario,
        valor_total, desconto, base_icms, valor_icms, aliquota_icms, valor_ipi, aliquota_ipi;
};

struct Totais
{
    QString base_icms, valor_icms, base_icms_st, valor_icms_st, produtos, frete, seguro, desconto, outras, ipi,
        nota;
    // The 2026 reform's totals, when the invoice has them.
    bool tem_ibs_cbs = false;
    QString base_ibs_cbs, ibs_uf, ibs_municipio, ibs, cbs;
};

struct Volume
{
    QString quantidade, especie, marca, numeracao, peso_liquido, peso_bruto;
};

struct Transporte
{
    QString modalidade; // modFrete
    QString cnpj_cpf, nome, ie, endereco, municipio, uf;
    QString placa, uf_placa, rntc;
    QList<Volume> volumes;
};

struct Duplicata
{
    QString numero, vencimento, valor;
};

struct Protocolo
{
    QString numero, recebimento, status, motivo, chave;
};

struct Nota
{
    QString chave; // 44 digits
    QString natureza, modelo, serie, numero, emissao, saida, tipo, ambiente, emissao_tipo;
    Emitente emitente;
    Destinatario destinatario;
    QList<Item> itens;
    Totais totais;
    Transporte transporte;
    QString fatura, fatura_original, fatura_desconto, fatura_liquido;
    QList<Duplicata> duplicatas;
    QString info_fisco, info_complementar;
    std::optional<Protocolo> protocolo;

    // Authorised: the protocol of this key says 100 (authorised) or 150 (authorised
    // late).
    bool autorizada() const;
    // In homologation, or not (yet) authorised: the printout has no fiscal value.
    bool sem_valor_fiscal() const;
};

// Reads an NFe or nfeProc document. Anything else (not XML, another document, a key
// that is not 44 digits with its check digit, a protocol of another key, a document
// beyond the layout's limits, a DTD) gives nothing, with the reason in *erro.
std::optional<Nota> le_nfe(const QByteArray& xml, QString* erro);

// The largest document read: an invoice of 990 items with long texts stays far below.
inline constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;

} // namespace danfe
