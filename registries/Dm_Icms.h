#pragma once
// Named queries of ICMS and ICMS_IPI_EMPRESA.
#include "db/DataAccess.h"
#include "registries/Dm_Clientes.h"

class TDmIcms
{
public:
    // A company's rows of ICMS_IPI_EMPRESA, removed with the company.
    fb::Query qy_del{DmClientes->Trans_Update, "qy_del", "delete from icms_ipi_empresa where cod_empresa=:cod_empresa"};

    // The ICMS rates registry. The list's second line is the filter, rebuilt by its frame.
    fb::Query Qy_lista2{DmClientes->Transaction, "Qy_lista2",
                        "select * from icms\n"
                        "where cod_icms <> -10\n"
                        "order by nome"};
    fb::Query Qy_Ins2{DmClientes->Trans_Update, "Qy_Ins2",
                      "insert into icms (icms, base_reduzida, nome) values (:icms, :base_reduzida, :nome)"};
    fb::Query Qy_Up2{DmClientes->Trans_Update, "Qy_Up2",
                     "update icms set icms = :icms, base_reduzida = :base_reduzida, nome = :nome\n"
                     "where (cod_icms = :cod_icms)"};
    fb::Query Qy_Del2{DmClientes->Trans_Update, "Qy_Del2", "delete from icms where (cod_icms = :cod_icms)"};
    // The entry holding a rate and a reduced base, for the documents' two-way lookup.
    fb::Query Qy_get_icms{DmClientes->Transaction, "Qy_get_icms",
                          "select cod_icms from icms where icms=:icms and base_reduzida=:base_reduzida"};
};

extern TDmIcms* DmIcms;
