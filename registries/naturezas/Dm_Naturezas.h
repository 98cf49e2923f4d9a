#pragma once
// Named queries of NATUREZAS.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmNaturezas
{
public:
    explicit TDmNaturezas(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query Qy_naturezas{cx.Transaction, "Qy_naturezas",
                           "select n.*, cast(n.cfop as varchar(11)) as cfop2 from naturezas n order by CFOP, natureza"};
    fb::Query Qy_naturezas2{cx.Transaction, "Qy_naturezas2", "select * from naturezas order by natureza, CFOP"};

    // The list; the list frame fills {filtro} with the search conditions and {ordem}
    // with the order chosen.
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select * from naturezas\n"
                       "where cod_natureza <> -10 {filtro}\n"
                       "{ordem}",
                       {{"ordem", "order by cfop"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("naturezas", "cod_natureza", -10)};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_natureza from naturezas where natureza<>:natureza_ex and natureza=:natureza_novo"};
    fb::Query Qy_existe_cfop{cx.Transaction, "Qy_existe_cfop",
                             "select cod_natureza from naturezas where cfop<>:cfop_ex and cfop=:cfop_novo"};
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into naturezas (CFOP, NATUREZA, VENDA) values (:CFOP, :NATUREZA, :VENDA)\n"
                     "returning cod_natureza"};
    fb::Query Qy_up{
        cx.Trans_Update, "Qy_up",
        "update naturezas set CFOP=:CFOP, NATUREZA=:NATUREZA, VENDA=:VENDA where cod_natureza=:cod_natureza"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from naturezas where cod_natureza=:cod_natureza"};
    // Only sales invoices hold a nature back.
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_natureza from notas where cod_natureza=:cod_natureza"};
    fb::Query qy_get_dados{cx.Transaction, "qy_get_dados", "select * from naturezas where cod_natureza=:cod_natureza"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmNaturezas* DmNaturezas;
