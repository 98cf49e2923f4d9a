#pragma once
// Named queries of the generic name-only registry (species, table ESPECIES). The registry
// statements name their table by the slot {tabela}, which the frame and the form set
// (tabela) before every execution.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmGeral
{
public:
    explicit TDmGeral(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query Qy_especies{cx.Transaction, "Qy_especies", "select * from especies order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction,
                       "Qy_lista",
                       "select * from\n"
                       "{tabela}\n"
                       "where cod <> -20 {filtro}\n"
                       "order by nome",
                       {{"tabela", "especies"}}};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("{tabela}", "cod", -20),
                       {{"tabela", "especies"}}};
    fb::Query Qy_existe{cx.Transaction,
                        "Qy_existe",
                        "select cod from\n"
                        "{tabela}\n"
                        "where nome<>:nome_ex and nome=:nome_novo",
                        {{"tabela", "especies"}}};
    fb::Query Qy_ins{cx.Trans_Update,
                     "Qy_ins",
                     "insert into\n"
                     "{tabela}\n"
                     "(nome) values (:nome) returning cod",
                     {{"tabela", "especies"}}};
    fb::Query Qy_up{cx.Trans_Update,
                    "Qy_up",
                    "update\n"
                    "{tabela}\n"
                    "set nome=:nome where cod=:cod",
                    {{"tabela", "especies"}}};
    fb::Query Qy_del{cx.Trans_Update,
                     "Qy_del",
                     "delete from\n"
                     "{tabela}\n"
                     "where cod=:cod",
                     {{"tabela", "especies"}}};

    // A species typed in a document that the list did not hold.
    fb::Query Qy_ins_especie{cx.Trans_Update, "Qy_ins_especie", "insert into especies (nome) values (:nome)"};

    // Puts the table in the statement's slot {tabela}. The name comes from the program,
    // never from the user; anything but a plain identifier is refused (fb::Error).
    static void tabela(fb::Query& q, const QString& nome);

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmGeral* DmGeral;
