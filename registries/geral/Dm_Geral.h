#pragma once
// Named queries of the generic name-only registry (species, table ESPECIES). The registry
// statements hold the table's name on their second line, which the frame and the form
// set (tabela) before every execution.
#include "db/DataAccess.h"
#include "db/Dm_Conexao.h"

class TDmGeral
{
public:
    explicit TDmGeral(TDmConexao& conexao);

    TDmConexao& cx;  // first, so that the queries below find it

    fb::Query Qy_especies{cx.Transaction, "Qy_especies",
                  "select * from especies order by nome"};

    // The list; its third line is the filter, rebuilt by the list frame.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from\n"
                       "especies\n"
                       "where cod <> -20\n"
                       "order by nome"};
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod from\n"
                        "especies\n"
                        "where nome<>:nome_ex and nome=:nome_novo"};
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into\n"
                     "especies\n"
                     "(nome) values (:nome)"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update\n"
                    "especies\n"
                    "set nome=:nome where cod=:cod"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del",
                     "delete from\n"
                     "especies\n"
                     "where cod=:cod"};

    // A species typed in a document that the list did not hold.
    fb::Query Qy_ins_especie{cx.Trans_Update, "Qy_ins_especie",
                             "insert into especies (nome) values (:nome)"};

    // Puts the table on the statement's second line. The name comes from the program,
    // never from the user; anything but a plain identifier is refused (fb::Error).
    static void tabela(fb::Query& q, const QString& nome);

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmGeral* DmGeral;
