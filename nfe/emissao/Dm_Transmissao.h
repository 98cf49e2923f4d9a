#pragma once
// The NF-e life cycle's named queries over NOTAS_NFE, and the transaction that holds an
// invoice's NF-e row while it is being sent: its lock keeps a second clerk out.
#include "db/Dm_Conexao.h"

class TDmTransmissao
{
public:
    explicit TDmTransmissao(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the members below find it

    // Holds an invoice's NF-e row locked from the first read to the last write; each
    // state is committed as it is reached (the signed XML before it leaves) and the row
    // is locked again at once.
    fb::Transaction Trans_Nfe{cx.Db, "Trans_Nfe"};

    // The row of an invoice's NF-e, made the first time the invoice needs one.
    fb::Query Qy_garante{Trans_Nfe, "Qy_garante",
                         "insert into notas_nfe (cod_nota, situacao)\n"
                         "select cod_nota, 0 from notas where cod_nota = :cod_nota\n"
                         "  and not exists (select 1 from notas_nfe where cod_nota = :cod_nota)"};
    // The row, locked: another clerk holding it fails at once (no wait).
    fb::Query Qy_trava{Trans_Nfe, "Qy_trava", "select * from notas_nfe where cod_nota = :cod_nota with lock"};
    // The invoice and its company as the web services need them.
    fb::Query Qy_emitente{Trans_Nfe, "Qy_emitente",
                          "select n.num_nota, n.cod_empresa, e.estado, e.cnpj, e.nfe_ambiente, e.nfe_serie{contingencia}\n"
                          "from notas n join empresas e on e.cod_empresa = n.cod_empresa\n"
                          "where n.cod_nota = :cod_nota"};
    // A company as the voiding of numbers needs it.
    fb::Query Qy_empresa{Trans_Nfe, "Qy_empresa",
                         "select cod_empresa, estado, cnpj, nfe_ambiente from empresas where cod_empresa = :cod_empresa"};
    // The company's emission: through its authoriser (0) or its SVC (tpEmis 6, 7).
    fb::Query Qy_contingencia{Trans_Nfe, "Qy_contingencia",
                              "update empresas set nfe_contingencia = :tp_emis, nfe_dh_cont = :dh_cont,\n"
                              "  nfe_just_cont = :just_cont where cod_empresa = :cod_empresa"};
    // The companies' NF-e settings: every company's, and an invoice's company's.
    fb::Query Qy_empresas{
        cx.Transaction, "Qy_empresas",
        "select cod_empresa, nome, estado, nfe_ambiente, nfe_serie, certificado from empresas order by cod_empresa"};
    fb::Query Qy_empresa_nota{
        cx.Transaction, "Qy_empresa_nota",
        "select e.cod_empresa, e.nome, e.estado, e.nfe_ambiente, e.certificado\n"
        "from notas n join empresas e on e.cod_empresa = n.cod_empresa where n.cod_nota = :cod_nota"};
    // The signed NF-e, stored and committed before it is sent.
    fb::Query Qy_assinada{Trans_Nfe, "Qy_assinada",
                          "update notas_nfe set situacao = 2, chave = :chave, serie = :serie, numero = :numero,\n"
                          "  tp_amb = :tp_amb, tp_emis = :tp_emis, dh_emi = :dh_emi, xml = :xml, recibo = null,\n"
                          "  protocolo = null, cstat = null, motivo = null, dh_recbto = null, xml_proc = null\n"
                          "where cod_nota = :cod_nota"};
    // Back to signed and not sent: the request never reached the authority.
    fb::Query Qy_nao_enviada{Trans_Nfe, "Qy_nao_enviada",
                             "update notas_nfe set situacao = 1 where cod_nota = :cod_nota and situacao = 2"};
    fb::Query Qy_recibo{Trans_Nfe, "Qy_recibo", "update notas_nfe set recibo = :recibo where cod_nota = :cod_nota"};
    // The authority's word on the NF-e: authorised, refused or denied.
    // ---- Events and voiding (version 2 of the database) ----
    // The products of the invoice's items, locked before a cancellation leaves, so that the
    // stock returned with it can always be written when the authority says yes.
    fb::Query Qy_trava_estoque{Trans_Nfe, "Qy_trava_estoque",
                               "update produtos set quantidade = quantidade\n"
                               "where cod_produto in (select cod_produto from itens where cod_nota = :cod_nota)"};
    // The stock of the invoice's items back, one statement for all of them.
    fb::Query Qy_devolve_estoque{
        Trans_Nfe, "Qy_devolve_estoque",
        "update produtos p set p.quantidade = coalesce(p.quantidade, 0)\n"
        "  + (select sum(i.quantidade) from itens i where i.cod_nota = :cod_nota and i.cod_produto = p.cod_produto)\n"
        "where p.cod_produto in (select cod_produto from itens where cod_nota = :cod_nota)"};
    fb::Query Qy_cancelada{Trans_Nfe, "Qy_cancelada",
                           "update notas_nfe set situacao = 6 where cod_nota = :cod_nota and situacao = 3"};
    // The next correction letter's sequence; the invoice's NF-e row is locked meanwhile.
    fb::Query Qy_sequencia{Trans_Nfe, "Qy_sequencia",
                           "select coalesce(max(sequencia), 0) + 1 from notas_nfe_eventos\n"
                           "where cod_nota = :cod_nota and tp_evento = :tp_evento"};
    fb::Query Qy_evento{Trans_Nfe, "Qy_evento",
                        "insert into notas_nfe_eventos (cod_nota, tp_evento, sequencia, texto, cstat, motivo,\n"
                        "  protocolo, dh_registro, xml, xml_ret)\n"
                        "values (:cod_nota, :tp_evento, :sequencia, :texto, :cstat, :motivo, :protocolo,\n"
                        "  :dh_registro, :xml, :xml_ret)\n"
                        "returning cod_evento"};
    // Invoices of the company holding a number of the range.
    fb::Query Qy_numeros_usados{Trans_Nfe, "Qy_numeros_usados",
                                "select min(num_nota) from notas\n"
                                "where cod_empresa = :cod_empresa and num_nota between :de and :ate"};
    fb::Query Qy_inutilizada{
        Trans_Nfe, "Qy_inutilizada",
        "insert into nfe_inutilizadas (cod_empresa, serie, num_inicial, num_final, justificativa, tp_amb,\n"
        "  protocolo, dh_recbto, xml, xml_ret)\n"
        "values (:cod_empresa, :serie, :num_inicial, :num_final, :justificativa, :tp_amb, :protocolo,\n"
        "  :dh_recbto, :xml, :xml_ret)\n"
        "returning cod_inutilizacao"};

    fb::Query Qy_retorno{Trans_Nfe, "Qy_retorno",
                         "update notas_nfe set situacao = :situacao, protocolo = :protocolo, cstat = :cstat,\n"
                         "  motivo = :motivo, dh_recbto = :dh_recbto, xml_proc = :xml_proc\n"
                         "where cod_nota = :cod_nota"};
};
