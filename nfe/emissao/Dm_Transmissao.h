#pragma once
// The NF-e life cycle's named queries over NOTAS_NFE, and the transaction that holds an
// invoice's NF-e row while it is being sent: its lock keeps a second clerk out.
#include "db/Dm_Conexao.h"

class TDmTransmissao
{
public:
    explicit TDmTransmissao(TDmConexao& conexao) : cx(conexao) {}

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
                          "select n.num_nota, n.cod_empresa, e.estado, e.cnpj, e.nfe_ambiente, e.nfe_serie\n"
                          "from notas n join empresas e on e.cod_empresa = n.cod_empresa\n"
                          "where n.cod_nota = :cod_nota"};
    // The companies' NF-e settings: every company's, and an invoice's company's.
    fb::Query Qy_empresas{
        cx.Transaction, "Qy_empresas",
        "select cod_empresa, nome, estado, nfe_ambiente, certificado from empresas order by cod_empresa"};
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
    fb::Query Qy_retorno{Trans_Nfe, "Qy_retorno",
                         "update notas_nfe set situacao = :situacao, protocolo = :protocolo, cstat = :cstat,\n"
                         "  motivo = :motivo, dh_recbto = :dh_recbto, xml_proc = :xml_proc\n"
                         "where cod_nota = :cod_nota"};
};
