#pragma once
// The customers' named queries; this module also owns the program's one database
// connection and its four transactions, which every other data module uses.
#include "db/DataAccess.h"

#include <functional>

class TDmClientes
{
public:
    // databaseName is asked just before every opening of the connection (line 1 of
    // config.ini). The connection opens here; fb::Error carries the client's text.
    explicit TDmClientes(std::function<QString()> databaseName);
    ~TDmClientes();

    fb::Connection Db;
    fb::Transaction Transaction{Db, "Transaction", true};      // all reading; never committed
    fb::Transaction Trans_Update{Db, "Trans_Update"};          // registry writes, committed at once
    fb::Transaction Trans_Notas{Db, "Trans_Notas"};            // one sales document being edited
    fb::Transaction trans_Notas_Compras{Db, "trans_Notas_Compras"};  // one purchase document

    fb::Query Qy_clientes{Transaction, "Qy_clientes",
                          "select cod_cliente, nome, COMISSAO_REPRESENTANTE from clientes order by nome"};

    // The list; its second line is the filter, rebuilt by the list frame.
    fb::Query Qy_lista{Transaction, "Qy_lista",
                       "select * from clientes\n"
                       "where cod_cliente <> -10\n"
                       "order by nome"};
    fb::Query Qy_existe{Transaction, "Qy_existe",
                        "select cod_cliente from clientes where nome<>:nome_ex and nome=:nome_novo"};
    fb::Query Qy_ins{Trans_Update, "Qy_ins",
                     "insert into clientes (BAIRRO, CEP, CIDADE, CNPJ, EMAIL, ENDERECO, ESTADO, FONE1, FONE2,\n"
                     "  FONE3, INSC_ESTADUAL, NOME, OBS, RESPONSAVEL, COD_REPRESENTANTE, COMISSAO_REPRESENTANTE)\n"
                     "values (:BAIRRO, :CEP, :CIDADE, :CNPJ, :EMAIL, :ENDERECO, :ESTADO, :FONE1, :FONE2,\n"
                     "  :FONE3, :INSC_ESTADUAL, :NOME, :OBS, :RESPONSAVEL, :COD_REPRESENTANTE, :COMISSAO_REPRESENTANTE)"};
    fb::Query Qy_up{Trans_Update, "Qy_up",
                    "update clientes set BAIRRO=:BAIRRO, CEP=:CEP, CIDADE=:CIDADE, CNPJ=:CNPJ, EMAIL=:EMAIL,\n"
                    "  ENDERECO=:ENDERECO, ESTADO=:ESTADO, FONE1=:FONE1, FONE2=:FONE2, FONE3=:FONE3,\n"
                    "  INSC_ESTADUAL=:INSC_ESTADUAL, NOME=:NOME, OBS=:OBS, RESPONSAVEL=:RESPONSAVEL,\n"
                    "  COD_REPRESENTANTE=:COD_REPRESENTANTE, COMISSAO_REPRESENTANTE=:COMISSAO_REPRESENTANTE\n"
                    "where cod_cliente=:cod_cliente"};
    fb::Query Qy_del{Trans_Update, "Qy_del", "delete from clientes where cod_cliente=:cod_cliente"};
    fb::Query Qy_associacoes{Transaction, "Qy_associacoes",
                             "select cod_cliente from notas where cod_cliente=:cod_cliente"};
    fb::Query Qy_get_max{Transaction, "Qy_get_max", "select max(cod_cliente) as cod_cliente from clientes"};
    fb::Query Qy_get_dados{Transaction, "Qy_get_dados", "select * from clientes where cod_cliente=:cod_cliente"};

    void abre_lookups();

private:
    void DbBeforeConnect();
    std::function<QString()> m_databaseName;
};

extern TDmClientes* DmClientes;
