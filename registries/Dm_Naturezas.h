/*
 * Declares the NATUREZAS registry's named queries: the reading ones run on DmClientes's
 * Transaction, and insert, update and delete run on its Trans_Update. Every member initializer
 * dereferences DmClientes, so that module must exist before any TDmNaturezas is built.
 */
#pragma once
// Named queries of NATUREZAS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmNaturezas
{
public:
    // Ordered by CFOP; cfop2 gives the code again as text of up to 11 characters.
    fb::Query Qy_naturezas{DmClientes->Transaction, "Qy_naturezas",
                  "select n.*, cast(n.cfop as varchar(11)) as cfop2 from naturezas n order by CFOP, natureza"};
    // The same rows, ordered by name first, for choosing by name.
    fb::Query Qy_naturezas2{DmClientes->Transaction, "Qy_naturezas2",
                  "select * from naturezas order by natureza, CFOP"};

    // The list; its second line is the filter and its third the order, both rebuilt by
    // the list frame.
    fb::Query Qy_lista{DmClientes->Transaction, "Qy_lista",
                       "select * from naturezas\n"
                       "where cod_natureza <> -10\n"
                       "order by cfop"};
    // A returned row means the new name is taken; excluding natureza_ex lets a record being
    // altered keep its own name.
    fb::Query Qy_existe{DmClientes->Transaction, "Qy_existe",
                        "select cod_natureza from naturezas where natureza<>:natureza_ex and natureza=:natureza_novo"};
    // The same test for the CFOP, with cfop_ex as the code being replaced.
    fb::Query Qy_existe_cfop{DmClientes->Transaction, "Qy_existe_cfop",
                             "select cod_natureza from naturezas where cfop<>:cfop_ex and cfop=:cfop_novo"};
    fb::Query Qy_ins{DmClientes->Trans_Update, "Qy_ins",
                     "insert into naturezas (CFOP, NATUREZA, VENDA) values (:CFOP, :NATUREZA, :VENDA)"};
    fb::Query Qy_up{DmClientes->Trans_Update, "Qy_up",
                    "update naturezas set CFOP=:CFOP, NATUREZA=:NATUREZA, VENDA=:VENDA where cod_natureza=:cod_natureza"};
    fb::Query Qy_del{DmClientes->Trans_Update, "Qy_del", "delete from naturezas where cod_natureza=:cod_natureza"};
    // Only sales invoices hold a nature back.
    fb::Query Qy_associacoes{DmClientes->Transaction, "Qy_associacoes",
                             "select cod_natureza from notas where cod_natureza=:cod_natureza"};
    // Its max column has no alias, unlike the cod_empresa alias in TDmEmpresas::qy_get_max.
    fb::Query qy_get_max{DmClientes->Transaction, "qy_get_max", "select max(cod_natureza) from naturezas"};
    fb::Query qy_get_dados{DmClientes->Transaction, "qy_get_dados",
                           "select * from naturezas where cod_natureza=:cod_natureza"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmNaturezas* DmNaturezas;
