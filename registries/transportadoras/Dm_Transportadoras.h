/*
 * Holds each statement on TRANSPORTADORAS as an fb::Query bound to the connection: reads use
 * cx.Transaction and writes use cx.Trans_Update. The list and the count leave out code -10.
 */
#pragma once
// Named queries of TRANSPORTADORAS.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmTransportadoras
{
public:
    explicit TDmTransportadoras(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // Only the four columns the lookup needs are read, including the plate and its state.
    fb::Query Qy_transportadoras{
        cx.Transaction, "Qy_transportadoras",
        "select cod_transportadora, nome, placa, estado_placa from transportadoras order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from transportadoras\n"
                       "where cod_transportadora <> -10 {filtro}\n"
                       "order by nome"};
    // Counts the same rows as the list, also without code -10.
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("transportadoras", "cod_transportadora", -10)};
    // Finds another carrier with the new name, ignoring the old one. Renaming to a name already in
    // use returns that row; keeping the same name returns none.
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_transportadora from transportadoras where nome<>:nome_ex and nome=:nome_novo"};
    // Thirteen columns; returning gives back the new key.
    fb::Query Qy_ins{cx.Trans_Update, "Qy_ins",
                     "insert into transportadoras (BAIRRO, CEP, CIDADE, CNPJ, EMAIL, ENDERECO, ESTADO, FONE,\n"
                     "  INSC_ESTADUAL, NOME, OBS, PLACA, ESTADO_PLACA)\n"
                     "values (:BAIRRO, :CEP, :CIDADE, :CNPJ, :EMAIL, :ENDERECO, :ESTADO, :FONE,\n"
                     "  :INSC_ESTADUAL, :NOME, :OBS, :PLACA, :ESTADO_PLACA)\n"
                     "returning cod_transportadora"};
    // Writes the same thirteen columns as the insert, for the row whose key is bound.
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update transportadoras set BAIRRO=:BAIRRO, CEP=:CEP, CIDADE=:CIDADE, CNPJ=:CNPJ, EMAIL=:EMAIL,\n"
                    "  ENDERECO=:ENDERECO, ESTADO=:ESTADO, FONE=:FONE, INSC_ESTADUAL=:INSC_ESTADUAL, NOME=:NOME,\n"
                    "  OBS=:OBS, PLACA=:PLACA, ESTADO_PLACA=:ESTADO_PLACA\n"
                    "where cod_transportadora=:cod_transportadora"};
    // Run only after Qy_associacoes has found no sales invoice using the carrier.
    fb::Query Qy_del{cx.Trans_Update, "Qy_del",
                     "delete from transportadoras where cod_transportadora=:cod_transportadora"};
    // Only sales invoices hold a carrier back.
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_transportadora from notas where cod_transportadora=:cod_transportadora"};
    // One carrier's full row, used to load the form.
    fb::Query Qy_get_dados{cx.Transaction, "Qy_get_dados",
                           "select * from transportadoras where cod_transportadora=:cod_transportadora"};

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

extern TDmTransportadoras* DmTransportadoras;
