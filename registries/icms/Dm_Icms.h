#pragma once
// Named queries of ICMS and ICMS_IPI_EMPRESA.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmIcms
{
public:
    explicit TDmIcms(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // The rates the documents offer (sales and purchases alike).
    fb::Query Qy_icms1{cx.Transaction, "Qy_icms1", "select * from icms order by nome"};
    fb::Query Qy_icms2{cx.Transaction, "Qy_icms2", "select * from icms order by nome"};

    // A company's rows of ICMS_IPI_EMPRESA, removed with the company.
    fb::Query qy_del{cx.Trans_Update, "qy_del", "delete from icms_ipi_empresa where cod_empresa=:cod_empresa"};

    // The ICMS rates registry. Its frame fills the list's {filtro} with the search conditions.
    fb::Query Qy_lista2{cx.Transaction, "Qy_lista2",
                        "select * from icms\n"
                        "where cod_icms <> -10 {filtro}\n"
                        "order by nome"};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("icms", "cod_icms", -10)};
    fb::Query Qy_Ins2{cx.Trans_Update, "Qy_Ins2",
                      "insert into icms (icms, base_reduzida, nome) values (:icms, :base_reduzida, :nome)\n"
                      "returning cod_icms"};
    fb::Query Qy_Up2{cx.Trans_Update, "Qy_Up2",
                     "update icms set icms = :icms, base_reduzida = :base_reduzida, nome = :nome\n"
                     "where (cod_icms = :cod_icms)"};
    fb::Query Qy_Del2{cx.Trans_Update, "Qy_Del2", "delete from icms where (cod_icms = :cod_icms)"};
    // The entry holding a rate and a reduced base, for the documents' two-way lookup.
    fb::Query Qy_get_icms{cx.Transaction, "Qy_get_icms",
                          "select cod_icms from icms where icms=:icms and base_reduzida=:base_reduzida"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmIcms* DmIcms;
