/*
 * Declares PRODUTOS's two lookups on DmClientes's reading transaction, so DmClientes must exist
 * first. One is ordered by code, with the code cast to text; the other is ordered by name.
 */
#pragma once
// Named queries of PRODUTOS.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmProdutos
{
public:
    fb::Query Qy_produtos{DmClientes->Transaction, "Qy_produtos",
                  "select cast(codigo as varchar(20)) as codigo, CF, cod_produto, IPI, medida, nome, peso, quantidade, ST, preco, insumos, preco_compra, st_compra, ipi_compra, cf_compra from produtos order by codigo, nome"};
    fb::Query Qy_produtos2{DmClientes->Transaction, "Qy_produtos2",
                  "select * from produtos order by nome, codigo"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmProdutos* DmProdutos;
