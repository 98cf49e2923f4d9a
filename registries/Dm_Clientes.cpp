/*
 * Opens the shared connection on construction, with credentials from the environment and a
 * database name asked anew before each connect; the destructor closes it and swallows fb::Error.
 */
#include "registries/Dm_Clientes.h"

#include "db/Database.h"

TDmClientes* DmClientes = nullptr;

TDmClientes::TDmClientes(std::function<QString()> databaseName) : m_databaseName(std::move(databaseName))
{
    const auto cred = db::Credentials::fromEnvironment();
    Db.setCredentials(cred.user, cred.password);
    Db.beforeConnect = [this] { DbBeforeConnect(); };
    Db.open();
}

TDmClientes::~TDmClientes()
{
    try {
        Db.close();
    } catch (const fb::Error&) {
    }
}

void TDmClientes::DbBeforeConnect()
{
    Db.setDatabaseName(m_databaseName ? m_databaseName() : QString());
}

void TDmClientes::abre_lookups()
{
    abre_lookup(Qy_clientes, false);
}
