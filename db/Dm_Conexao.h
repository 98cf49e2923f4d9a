#pragma once
// The program's one database connection and its four transactions, which every data
// module receives, the lookup lists the modules register, and the price options.
#include "db/Lookups.h"
#include "db/OpcoesPreco.h"
#include "platform/fb/Fb.h"

#include <functional>

class TDmConexao
{
public:
    // databaseName is asked just before every opening of the connection (line 1 of
    // config.ini). The connection opens here; fb::Error carries the client's text.
    explicit TDmConexao(std::function<QString()> databaseName);
    ~TDmConexao();
    TDmConexao(const TDmConexao&) = delete;
    TDmConexao& operator=(const TDmConexao&) = delete;

    fb::Connection Db;
    fb::Transaction Transaction{Db, "Transaction", true};           // all reading; never committed
    fb::Transaction Trans_Update{Db, "Trans_Update"};               // registry writes, committed at once
    fb::Transaction Trans_Notas{Db, "Trans_Notas"};                 // one sales document being edited
    fb::Transaction trans_Notas_Compras{Db, "trans_Notas_Compras"}; // one purchase document

    db::Lookups lookups;
    // The two price options, read again whenever every lookup list is.
    db::OpcoesPreco opcoes_preco{Transaction, Trans_Update};

private:
    void DbBeforeConnect();
    std::function<QString()> m_databaseName;
};

extern TDmConexao* DmConexao;
