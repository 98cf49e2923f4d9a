#pragma once
// Named queries of EMPRESAS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmEmpresas
{
public:
    fb::Query qy_empresas{DmClientes->Transaction, "qy_empresas",
                  "select * from empresas order by nome"};

    // The list; its second line is the filter, rebuilt by the list frame.
    fb::Query Qy_lista{DmClientes->Transaction, "Qy_lista",
                       "select * from empresas\n"
                       "where cod_empresa <> -10\n"
                       "order by nome"};
    fb::Query Qy_ins{DmClientes->Trans_Update, "Qy_ins", "insert into empresas (nome) values (:nome)"};
    fb::Query Qy_up{DmClientes->Trans_Update, "Qy_up", "update empresas set nome=:nome where cod_empresa=:cod_empresa"};
    fb::Query Qy_del{DmClientes->Trans_Update, "Qy_del", "delete from empresas where cod_empresa=:cod_empresa"};
    // Any document of the company, sales or purchase, invoice or order.
    fb::Query qy_verifica{DmClientes->Transaction, "qy_verifica",
                          "select cod_empresa from notas where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from notas_compras where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from pedidos where cod_empresa=:cod_empresa\n"
                          "union all select cod_empresa from pedidos_compras where cod_empresa=:cod_empresa"};
    fb::Query qy_verifica2{DmClientes->Transaction, "qy_verifica2", "select count(cod_empresa) from empresas"};
    fb::Query qy_get_max{DmClientes->Transaction, "qy_get_max",
                         "select max(cod_empresa) as cod_empresa from empresas"};
    fb::Query qy_get_dados{DmClientes->Transaction, "qy_get_dados",
                           "select * from empresas where cod_empresa=:cod_empresa"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmEmpresas* DmEmpresas;
