/*
 * Holds each statement on REPRESENTANTES as an fb::Query tied to the connection: reads use
 * cx.Transaction and writes use cx.Trans_Update. The list and its count both leave out the row
 * with code -10.
 */
#pragma once
// Named queries of REPRESENTANTES.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmRepresentantes
{
public:
    explicit TDmRepresentantes(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // The lookup list, registered for reopening under "representantes".
    fb::Query Qy_representantes{cx.Transaction, "Qy_representantes", "select * from representantes order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from representantes\n"
                       "where cod_representante <> -10 {filtro}\n"
                       "order by nome"};
    // Counts the same rows the list shows, also without code -10.
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("representantes", "cod_representante", -10)};
    // Finds another row with the new name while ignoring the old one. Renaming "ANA" to "BIA"
    // finds BIA's row if it exists; keeping "ANA" finds nothing, because the two conditions then
    // exclude each other.
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_representante from representantes where nome<>:nome_ex and nome=:nome_novo"};
    // returning hands back the new key.
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into representantes (COMISSAO, NOME) values (:COMISSAO, :NOME)\n"
                     "returning cod_representante"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update representantes set COMISSAO=:COMISSAO, NOME=:NOME "
                    "where cod_representante=:cod_representante"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del",
                     "delete from representantes where cod_representante=:cod_representante"};
    // A customer naming the representative.
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_representante from clientes where cod_representante=:cod_representante"};
    fb::Query Qy_get_dados{cx.Transaction, "Qy_get_dados",
                           "select * from representantes where cod_representante=:cod_representante"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmRepresentantes* DmRepresentantes;
