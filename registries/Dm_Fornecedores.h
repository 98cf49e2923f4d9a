#pragma once
// Named queries of FORNECEDORES.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class Tdmfornecedores
{
public:
    fb::Query qy_fornecedor{DmClientes->Transaction, "qy_fornecedor",
                  "select * from fornecedores order by nome"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern Tdmfornecedores* dmfornecedores;
