/*
 * Declares the customer data module: a connection reference and the named queries on CLIENTES used
 * by the list, the edit form and the lookups. Reads run on cx.Transaction, while insert, update
 * and delete run on cx.Trans_Update.
 */
#pragma once
// Named queries of CLIENTES.
#include "db/DataAccess.h"
#include "db/Filtro.h"
#include "db/Dm_Conexao.h"

class TDmClientes
{
public:
    explicit TDmClientes(TDmConexao& conexao);

    TDmConexao& cx; // first, so that the queries below find it

    // The lookup row carries COMISSAO_REPRESENTANTE along with the key and name.
    fb::Query Qy_clientes{cx.Transaction, "Qy_clientes",
                          "select cod_cliente, nome, COMISSAO_REPRESENTANTE from clientes order by nome"};

    // The list; the list frame fills {filtro} with the search conditions.
    fb::Query Qy_lista{cx.Transaction, "Qy_lista",
                       "select * from clientes\n"
                       "where cod_cliente <> -10 {filtro}\n"
                       "order by nome"};
    // conta_lista takes the same table, key and excluded code as Qy_lista's where clause.
    fb::Query Qy_conta{cx.Transaction, "Qy_conta", conta_lista("clientes", "cod_cliente", -10)};
    // Finds another customer already using nome_novo. Rows named nome_ex are skipped, so when
    // nome_ex equals nome_novo (a record saved under its own name) nothing is found.
    fb::Query Qy_existe{cx.Transaction, "Qy_existe",
                        "select cod_cliente from clientes where nome<>:nome_ex and nome=:nome_novo"};
    // The returning clause hands back the new row's key. {nfe_colunas} and {nfe_valores} mark
    // where the NF-e columns and parameters go.
    fb::Query Qy_ins{
        cx.Trans_Update, "Qy_ins",
        "insert into clientes (BAIRRO, CEP, CIDADE, CNPJ, EMAIL, ENDERECO, ESTADO, FONE1, FONE2,\n"
        "  FONE3, INSC_ESTADUAL, NOME, OBS, RESPONSAVEL, COD_REPRESENTANTE, COMISSAO_REPRESENTANTE{nfe_colunas})\n"
        "values (:BAIRRO, :CEP, :CIDADE, :CNPJ, :EMAIL, :ENDERECO, :ESTADO, :FONE1, :FONE2,\n"
        "  :FONE3, :INSC_ESTADUAL, :NOME, :OBS, :RESPONSAVEL, :COD_REPRESENTANTE, :COMISSAO_REPRESENTANTE{nfe_valores})\n"
        "returning cod_cliente"};
    fb::Query Qy_up{cx.Trans_Update, "Qy_up",
                    "update clientes set BAIRRO=:BAIRRO, CEP=:CEP, CIDADE=:CIDADE, CNPJ=:CNPJ, EMAIL=:EMAIL,\n"
                    "  ENDERECO=:ENDERECO, ESTADO=:ESTADO, FONE1=:FONE1, FONE2=:FONE2, FONE3=:FONE3,\n"
                    "  INSC_ESTADUAL=:INSC_ESTADUAL, NOME=:NOME, OBS=:OBS, RESPONSAVEL=:RESPONSAVEL,\n"
                    "  COD_REPRESENTANTE=:COD_REPRESENTANTE, COMISSAO_REPRESENTANTE=:COMISSAO_REPRESENTANTE{nfe}\n"
                    "where cod_cliente=:cod_cliente"};
    fb::Query Qy_del{cx.Trans_Update, "Qy_del", "delete from clientes where cod_cliente=:cod_cliente"};
    // Only sales invoices (notas) are checked before a delete.
    fb::Query Qy_associacoes{cx.Transaction, "Qy_associacoes",
                             "select cod_cliente from notas where cod_cliente=:cod_cliente"};
    fb::Query Qy_get_dados{cx.Transaction, "Qy_get_dados", "select * from clientes where cod_cliente=:cod_cliente"};

    // The customer's NF-e data, written by the form where the database has it.
    static const QStringList colunas_nfe;

    // Reopens the lookup lists this module owns.
    void abre_lookups();
};

// Null until the module is created.
extern TDmClientes* DmClientes;
