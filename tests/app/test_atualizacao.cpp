// The upgrade offered at start: declined, the database stays as it is and the program goes
// on; accepted, the database folder is packed beside itself first, then upgraded; a
// current database is not asked about.
#include "support/TestDb.h"
#include "support/ZipFiles.h"

#include "app/Atualizacao.h"
#include "db/Database.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int versao(const QString& banco)
{
    fb::Connection conn;
    db::open(conn, banco);
    return db::versao(conn);
}

// A program's folders: the database folder "dados" with a database of today's schema, and
// config.ini's lines naming them.
struct Pastas
{
    Pastas()
    {
        QDir(raiz.path()).mkpath("dados");
        banco = raiz.filePath("dados/MEROVIX.FDB");
        testsupport::createSchemaOnly(banco);
        config = QStringList{banco, raiz.path(), raiz.filePath("dados")};
    }
    QStringList copias() const { return QDir(raiz.path()).entryList({"dados-versao-0-*.zip"}, QDir::Files); }
    QTemporaryDir raiz;
    QString banco;
    QStringList config;
};

} // namespace

TEST(AtualizacaoNoInicio, DeclinedChangesNothingAndAcceptedCopiesTheFolderFirst)
{
    if (testsupport::usingServer())
        GTEST_SKIP() << "the offer packs a local database folder";
    Pastas p;
    {
        ui::MsgHook hook;
        hook.answers = {false};
        app::ofereceAtualizacao(nullptr, p.config);
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Question);
        EXPECT_TRUE(hook.shown[0].text.contains("Deseja atualizar o banco de dados agora?"));
        EXPECT_EQ(versao(p.banco), 0);
        EXPECT_TRUE(p.copias().isEmpty());
    }
    {
        ui::MsgHook hook;
        hook.answers = {true};
        app::ofereceAtualizacao(nullptr, p.config);
        ASSERT_EQ(hook.shown.size(), 2);
        EXPECT_EQ(hook.shown[1].kind, ui::MsgHook::Shown::Information);
        EXPECT_TRUE(hook.shown[1].text.startsWith("Banco de dados atualizado com sucesso.")) << hook.shown[1].text.toStdString();
        EXPECT_EQ(versao(p.banco), db::versaoPrograma());
        const QStringList copias = p.copias();
        ASSERT_EQ(copias.size(), 1);
        EXPECT_TRUE(hook.shown[1].text.contains(copias[0]));
        // The copy holds the database as it was before the upgrade.
        const auto entradas = testsupport::readZip(p.raiz.filePath(copias[0]));
        EXPECT_EQ(entradas.keys(), QStringList{"MEROVIX.FDB"});
        QTemporaryDir volta;
        QFile antiga(volta.filePath("ANTIGO.FDB"));
        ASSERT_TRUE(antiga.open(QIODevice::WriteOnly));
        antiga.write(entradas.value("MEROVIX.FDB").data);
        antiga.close();
        EXPECT_EQ(versao(antiga.fileName()), 0);
    }
    {
        ui::MsgHook hook;
        app::ofereceAtualizacao(nullptr, p.config);
        EXPECT_TRUE(hook.shown.isEmpty()) << "a current database is not asked about";
    }
}

TEST(AtualizacaoNoInicio, WithoutTheDatabaseFolderNothingIsUpgraded)
{
    if (testsupport::usingServer())
        GTEST_SKIP() << "the offer packs a local database folder";
    Pastas p;
    ui::MsgHook hook;
    app::ofereceAtualizacao(nullptr, p.config.mid(0, 2));
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Information);
    EXPECT_TRUE(hook.shown[0].text.contains("linha 3 do arquivo config.ini"));
    EXPECT_EQ(versao(p.banco), 0);
}
