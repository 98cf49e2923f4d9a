/*
 * Sets up the shared connection from the environment's credentials. It hooks the name lookup
 * before each connect, opens it at once and has the price options reread whenever the lookups
 * reopen.
 */
#include "db/Dm_Conexao.h"

#include "db/Database.h"

TDmConexao* DmConexao = nullptr;

TDmConexao::TDmConexao(std::function<QString()> databaseName) : m_databaseName(std::move(databaseName))
{
    const auto cred = db::Credentials::fromEnvironment();
    Db.setCredentials(cred.user, cred.password);
    Db.beforeConnect = [this] { DbBeforeConnect(); };
    Db.open();
    lookups.aoReabrir({}, [this] { opcoes_preco.recarrega(); });
}

TDmConexao::~TDmConexao()
{
    try {
        // A destructor must not throw, so a failure while closing is dropped.
        Db.close();
    } catch (const fb::Error&) {
    }
}

void TDmConexao::DbBeforeConnect()
{
    // Without a name function the database name is set empty.
    Db.setDatabaseName(m_databaseName ? m_databaseName() : QString());
}
