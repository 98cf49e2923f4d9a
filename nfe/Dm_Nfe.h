#pragma once
// The NF-e's data module: one sales invoice read with its company, customer, nature,
// carrier, items and instalments in a few statements, and the signed XML stored in
// NOTAS_NFE.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"
#include "nfe/xml/DadosNfe.h"

#include <QByteArray>
#include <QString>

class TDmNfe
{
public:
    explicit TDmNfe(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query Qy_nota{
        cx.Transaction, "Qy_nota",
        "select n.num_nota, n.tipo_cliente, n.data_saida, n.dados_adicionais, n.cod_transportadora, n.placa,\n"
        "  n.estado_placa, n.frete, n.quantidade, n.especie, n.marca, n.numero, n.peso_bruto, n.peso_liquido,\n"
        "  n.icms, n.base_reduzida_icms, n.valor_icms, n.st, n.icms_st, n.base_icms_st, n.valor_frete,\n"
        "  n.valor_seguro, n.outras_despesas, n.faturas, n.fatura1_venc, n.fatura1_valor, n.fatura2_venc,\n"
        "  n.fatura2_valor, n.fatura3_venc, n.fatura3_valor, n.tipo_pagamento,\n"
        "  nat.cfop, nat.natureza,\n"
        "  e.nome as e_nome, e.razao_social as e_razao_social, e.cnpj as e_cnpj, e.insc_estadual as e_ie,\n"
        "  e.insc_estadual_st as e_iest, e.crt as e_crt, e.endereco as e_endereco, e.numero as e_numero,\n"
        "  e.complemento as e_complemento, e.bairro as e_bairro, e.cod_municipio as e_cod_municipio,\n"
        "  e.cidade as e_cidade, e.estado as e_estado, e.cep as e_cep, e.fone as e_fone, e.nfe_serie,\n"
        "  e.nfe_ambiente, e.pis_cst, e.pis_aliquota, e.cofins_cst, e.cofins_aliquota, e.ibscbs_cst,\n"
        "  e.ibscbs_class_trib, e.ibs_uf_aliquota, e.ibs_mun_aliquota, e.cbs_aliquota, e.certificado,\n"
        "  e.tipo_pagamento as e_tipo_pagamento, e.ind_presenca,\n"
        "  c.nome as c_nome, c.cnpj as c_cnpj, c.insc_estadual as c_ie, c.endereco as c_endereco,\n"
        "  c.numero as c_numero, c.complemento as c_complemento, c.bairro as c_bairro,\n"
        "  c.cod_municipio as c_cod_municipio, c.cidade as c_cidade, c.estado as c_estado, c.cep as c_cep,\n"
        "  c.fone1 as c_fone, c.email as c_email,\n"
        "  t.nome as t_nome, t.cnpj as t_cnpj, t.insc_estadual as t_ie, t.endereco as t_endereco,\n"
        "  t.cidade as t_cidade, t.estado as t_estado,\n"
        "  nf.situacao{contingencia}\n"
        "from notas n\n"
        "join empresas e on e.cod_empresa = n.cod_empresa\n"
        "join clientes c on c.cod_cliente = n.cod_cliente\n"
        "left join naturezas nat on nat.cod_natureza = n.cod_natureza\n"
        "left join transportadoras t on t.cod_transportadora = n.cod_transportadora\n"
        "left join notas_nfe nf on nf.cod_nota = n.cod_nota\n"
        "where n.cod_nota = :cod_nota"};
    fb::Query Qy_itens{cx.Transaction, "Qy_itens",
                       "select i.quantidade, i.preco, i.ipi, i.medida, i.cf, i.ordem_compra, p.codigo, p.nome,\n"
                       "  p.ncm, p.cest, p.gtin, p.origem, p.ipi_cst, p.ipi_enquadramento, p.pis_cst, p.cofins_cst,\n"
                       "  p.ibscbs_cst, p.ibscbs_class_trib\n"
                       "from itens i join produtos p on p.cod_produto = i.cod_produto\n"
                       "where i.cod_nota = :cod_nota\n"
                       "order by i.cod_item"};
    // The NF-e's state; no row is "none yet".
    fb::Query Qy_situacao{cx.Trans_Update, "Qy_situacao",
                          "select situacao from notas_nfe where cod_nota = :cod_nota with lock"};
    fb::Query Qy_grava{cx.Trans_Update, "Qy_grava",
                       "update or insert into notas_nfe (cod_nota, situacao, chave, serie, numero, tp_amb, tp_emis,\n"
                       "  dh_emi, recibo, protocolo, cstat, motivo, dh_recbto, xml, xml_proc)\n"
                       "values (:cod_nota, 1, :chave, :serie, :numero, :tp_amb, :tp_emis, :dh_emi, null, null, null, null,\n"
                       "  null, :xml, null)\n"
                       "matching (cod_nota)"};

    // What the NF-e of an invoice is made of, and the company's certificate file. False
    // with `erro` when the invoice does not exist or the database lacks the NF-e data.
    bool le(int cod_nota, nfe::DadosNfe& dados, QString* certificado, QString* erro);

    // Stores the signed XML and its key as the invoice's NF-e (state 1, generated), in
    // one transaction. An NF-e already sent is never replaced: fb::Error.
    void grava(int cod_nota, const nfe::DadosNfe& dados, const QString& chave, const QByteArray& xml);
};

extern TDmNfe* DmNfe;
