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
    fb::Transaction Transaction{Db, "Transaction"};            // all reading; never committed
    fb::Transaction Trans_Update{Db, "Trans_Update"};          // registry writes, committed at once
    fb::Transaction Trans_Notas{Db, "Trans_Notas"};            // one sales document being edited
    fb::Transaction trans_Notas_Compras{Db, "trans_Notas_Compras"};  // one purchase document

    fb::Query Qy_clientes{Transaction, "Qy_clientes",
                          "select cod_cliente, nome, COMISSAO_REPRESENTANTE from clientes order by nome"};

    void abre_lookups();

private:
    void DbBeforeConnect();
    std::function<QString()> m_databaseName;
};

extern TDmClientes* DmClientes;
