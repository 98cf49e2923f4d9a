#pragma once
// Named queries of EMPRESAS.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmEmpresas
{
public:
    explicit TDmEmpresas(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    fb::Query qy_empresas{cx.Transaction, "qy_empresas", "select * from empresas order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from empresas\n"
                       "where cod_empresa <> -10 {filtro}\n"
                       "order by nome"};
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("empresas", "cod_empresa", -10)};
    // The NF-e columns join these where the database has them (db::acrescentaColunas).
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into empresas (nome{nfe_colunas}) values (:nome{nfe_valores}) returning cod_empresa"};
    // The first company, by its name alone: the NF-e data takes its defaults.
    fb::Query Qy_ins_inicial{cx.Trans_Update, "Qy_ins_inicial",
                             "insert into empresas (nome) values (:nome) returning cod_empresa"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up", "update empresas set nome=:nome{nfe} where cod_empresa=:cod_empresa"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from empresas where cod_empresa=:cod_empresa"};
    // Any document of the company, sales or purchase, invoice or order.
    fb::Query qy_verifica{cx.Transaction, "qy_verifica",
                          "select cod_empresa from notas where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from notas_compras where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from pedidos where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from pedidos_compras where cod_empresa=:cod_empresa"};
    fb::Query qy_verifica2{cx.Transaction, "qy_verifica2", "select count(cod_empresa) from empresas"};
    fb::Query qy_get_dados{cx.Transaction, "qy_get_dados", "select * from empresas where cod_empresa=:cod_empresa"};

    // The company's NF-e data, written by the form where the database has it.
    static const QStringList colunas_nfe;

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmEmpresas* DmEmpresas;
