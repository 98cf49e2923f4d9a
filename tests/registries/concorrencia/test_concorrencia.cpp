// Two users on one record. "Alterar" shows the record as stored at that moment; confirming
// writes only over the record as the form loaded it, and another user's change since is
// told, nothing written, the form open with its data and the offer to reload. A product's
// stock typed in its form is a change of the stock the clerk saw, so the stock documents
// move meanwhile is kept. The other user works on a connection of its own.
#include "RegistryTest.h"

#include "db/Database.h"
#include "platform/ui/NumberEdit.h"
#include "registries/produtos/F_Cad_Produtos.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kAlterado = QString::fromUtf8(
    "Este registro foi alterado por outro usuário depois de aberto aqui, e nada foi gravado. Deseja recarregá-lo "
    "como está gravado agora? O que foi digitado nesta janela será descartado.");

// Another copy of the program on the same database.
struct OutroUsuario
{
    fb::Connection db;
    fb::Transaction tr{db, "outro"};

    explicit OutroUsuario(const QString& banco) { db::open(db, banco); }
    // A write left pending in its transaction.
    void executa(const QString& sql)
    {
        fb::Query q(tr, "outro", sql);
        q.execute();
    }
    void confirma() { tr.commit(); }
    void grava(const QString& sql)
    {
        executa(sql);
        confirma();
    }
};

QString texto(QWidget* campo)
{
    if (auto* memo = qobject_cast<QPlainTextEdit*>(campo))
        return memo->toPlainText();
    if (auto* linha = qobject_cast<QLineEdit*>(campo))
        return linha->text();
    ADD_FAILURE() << "no text in " << campo->objectName().toStdString();
    return {};
}

} // namespace

class Concorrencia : public RegistryTest
{
protected:
    void SetUp() override
    {
        limpa({"clientes", "fornecedores", "transportadoras", "representantes", "produtos", "naturezas", "icms", "obs",
               "especies"});
        exec("delete from empresas where nome <> 'EMPRESA TESTE'");
        FPrincipal->carrega_querys();
    }
};

// Every registry, through its list's "Alterar": the other user changes a column the form
// writes after the list was read (the form shows it), and again while the form is open.
TEST_F(Concorrencia, AlteringWritesOnlyOverTheRecordAsLoaded)
{
    struct Caso
    {
        const char* titulo; // the frame
        const char* insere;
        const char* tabela;
        const char* chave;
        const char* colunaNome; // names the record in the list
        const char* nome;
        const char* campoNome; // the field the clerk changes, to novoNome
        const char* novoNome;
        const char* coluna; // what the other user changes, twice
        const char* valor1;
        const char* valor2;
        const char* campo; // the field showing it
        const char* mostrado1;
        const char* mostrado2;
    };
    const Caso casos[] = {
        {"Clientes", "insert into clientes (nome, cidade, estado, cod_representante) values ('JOSE', 'CANOAS', 'RS', -1)",
         "clientes", "cod_cliente", "NOME", "JOSE", "EdNome", "JOSE DA SILVA", "cidade", "'ESTEIO'", "'SAPUCAIA'",
         "EdCidade", "ESTEIO", "SAPUCAIA"},
        {"Fornecedores", "insert into fornecedores (nome, cidade) values ('ACOS SUL', 'CANOAS')", "fornecedores",
         "cod_fornecedor", "NOME", "ACOS SUL", "EdNome", "ACOS SUL LTDA", "cidade", "'ESTEIO'", "'SAPUCAIA'",
         "EdCidade", "ESTEIO", "SAPUCAIA"},
        {"Transportadoras", "insert into transportadoras (nome, cidade) values ('RAPIDO', 'CANOAS')",
         "transportadoras", "cod_transportadora", "NOME", "RAPIDO", "EdNome", "RAPIDO SUL", "cidade", "'ESTEIO'",
         "'SAPUCAIA'", "EdCidade", "ESTEIO", "SAPUCAIA"},
        {"Representantes", "insert into representantes (nome, comissao) values ('ANA', 1)", "representantes",
         "cod_representante", "NOME", "ANA", "EdNome", "ANA MARIA", "comissao", "2", "3.5", "EdComissao", "2,00",
         "3,50"},
        {"Empresas", "insert into empresas (nome) values ('ALFA')", "empresas", "cod_empresa", "NOME", "ALFA",
         "EdNome", "ALFA NOVA", "nome", "'ALFA 2'", "'ALFA 3'", "EdNome", "ALFA 2", "ALFA 3"},
        {"Produtos", "insert into produtos (codigo, nome, quantidade, preco) values ('P1', 'PARAFUSO', 5, 10)",
         "produtos", "cod_produto", "NOME", "PARAFUSO", "EdNome", "PARAFUSO INOX", "preco", "11", "12.25",
         "EdPreco_Venda", "11,00", "12,25"},
        {"Naturezas", "insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA', 'S')", "naturezas",
         "cod_natureza", "NATUREZA", "VENDA", "EdNatureza", "VENDA DE PRODUCAO", "cfop", "5102", "5103", "EdCFOP",
         "5102", "5103"},
        {"Alíquotas de ICMS", "insert into icms (nome, icms, base_reduzida) values ('RS 17', 17, 0)", "icms",
         "cod_icms", "NOME", "RS 17", "EdNome", "RS GERAL", "base_reduzida", "41.667", "33.333",
         "EdBase_Reduzida_ICMS", "41,667", "33,333"},
        {"Observações", "insert into obs (nome, obs) values ('ENTREGA', 'texto 1')", "obs", "cod", "NOME", "ENTREGA",
         "EdNome", "ENTREGA RAPIDA", "obs", "'texto 2'", "'texto 3'", "EdObs", "texto 2", "texto 3"},
        {"Espécies", "insert into especies (nome) values ('CAIXA')", "especies", "cod", "NOME", "CAIXA", "EdNome",
         "CAIXA GRANDE", "nome", "'CAIXA 2'", "'CAIXA 3'", "EdNome", "CAIXA 2", "CAIXA 3"},
    };
    OutroUsuario outro(s_fx->database());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        exec(QString::fromUtf8(c.insere));
        FPrincipal->carrega_querys();
        const int cod = number(QString("select %1 from %2 where %3 = '%4'").arg(c.chave, c.tabela, c.colunaNome, c.nome));
        const auto muda = [&](const char* valor) {
            outro.grava(QString("update %1 set %2 = %3 where %4 = %5").arg(c.tabela, c.coluna, valor, c.chave).arg(cod));
        };
        const auto guardado = [&](const QString& coluna) {
            return rows(QString("select %1 from %2 where %3 = %4").arg(coluna, c.tabela, c.chave).arg(cod)).value(0);
        };
        // The other user's last value as read back.
        const QString deOutro = rows(QString("select %1 from rdb$database").arg(c.valor2)).value(0);
        TFrRegistro* fr = frame(QString::fromUtf8(c.titulo));
        ASSERT_TRUE(fr);
        fr->atualiza_lista();
        seleciona(fr, c.colunaNome, c.nome);
        muda(c.valor1); // after the list was read

        ui::MsgHook hook;
        WhenModal modal([&](QWidget* w) {
            auto* form = qobject_cast<TFCad_Registro*>(w);
            ASSERT_TRUE(form);
            const auto fecha = qScopeGuard([form] { rejeita(form); });
            auto* nome = form->findChild<QLineEdit*>(c.campoNome);
            auto* campo = form->findChild<QWidget*>(c.campo);
            ASSERT_TRUE(nome && campo);
            EXPECT_EQ(form->BtConfirmar->text(), "&Alterar");
            EXPECT_EQ(texto(campo), QString::fromUtf8(c.mostrado1)) << "read by its key, not from the list";

            muda(c.valor2); // while the form is open
            nome->setText(c.novoNome);
            hook.answers = {false};
            form->BtConfirmar->click();
            ASSERT_EQ(hook.shown.size(), 1);
            EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Question);
            EXPECT_EQ(hook.shown[0].text, kAlterado);
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(form->gravou);
            EXPECT_EQ(nome->text(), c.novoNome) << "the typing stays";
            if (campo != nome) {
                EXPECT_EQ(texto(campo), QString::fromUtf8(c.mostrado1));
            }
            EXPECT_FALSE(DmConexao->Trans_Update.inTransaction()) << "nothing left pending";
            EXPECT_NE(guardado(c.colunaNome), c.novoNome);
            EXPECT_EQ(guardado(c.coluna), deOutro) << "the other user's value stays";

            // Asked again, and reloaded: the form shows the record as it is now.
            hook.shown.clear();
            hook.answers = {true};
            form->BtConfirmar->click();
            ASSERT_EQ(hook.shown.size(), 1);
            EXPECT_EQ(hook.shown[0].text, kAlterado);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(texto(campo), QString::fromUtf8(c.mostrado2));

            // Over the record as reloaded, the write goes through.
            nome->setText(c.novoNome);
            hook.shown.clear();
            form->BtConfirmar->click();
            EXPECT_TRUE(hook.shown.isEmpty()) << texts(hook).join(" / ").toStdString();
            EXPECT_TRUE(form->gravou);
            EXPECT_FALSE(form->isVisible());
        });
        fr->BtAlterar->click();
        EXPECT_TRUE(modal.driven());
        EXPECT_EQ(guardado(c.colunaNome), c.novoNome);
        if (QString(c.coluna).compare(c.colunaNome, Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(guardado(c.coluna), deOutro) << "written over the other user's value, not undoing it";
        }
    }
}

// A record another user deleted after the list was read does not open; the list drops it.
TEST_F(Concorrencia, AlteringARecordGoneSinceTheListWasReadTellsIt)
{
    exec("insert into obs (nome, obs) values ('ENTREGA', 'texto')");
    FPrincipal->carrega_querys();
    TFrRegistro* fr = frame(QString::fromUtf8("Observações"));
    ASSERT_TRUE(fr);
    fr->atualiza_lista();
    seleciona(fr, "NOME", "ENTREGA");
    OutroUsuario outro(s_fx->database());
    outro.grava("delete from obs");
    ui::MsgHook hook;
    fr->BtAlterar->click();
    EXPECT_FALSE(TFCad_Registro::staticMetaObject.cast(QApplication::activeModalWidget()));
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_EQ(hook.shown[0].text, QString::fromUtf8("O registro não existe mais."));
    EXPECT_TRUE(shown(fr->Grid).isEmpty());
}

// The stock documents move while the product's form is open is kept: the stock typed is a
// change of the stock shown. A movement not yet confirmed holds the product: the write
// fails at once with the database's text and the form keeps what was typed.
TEST_F(Concorrencia, TypedStockIsAChangeOfTheStockShown)
{
    exec("insert into produtos (codigo, nome, quantidade, preco) values ('P1', 'PARAFUSO', 120, 10)");
    FPrincipal->carrega_querys();
    const int cod = number("select cod_produto from produtos");
    const QString move = QString("update produtos set quantidade = quantidade - %2 where cod_produto = %1").arg(cod);
    const auto guardado = [&] {
        return rows(QString("select quantidade, preco from produtos where cod_produto = %1").arg(cod)).value(0);
    };
    TFrRegistro* fr = frame("Produtos");
    ASSERT_TRUE(fr);
    fr->atualiza_lista();
    seleciona(fr, "NOME", "PARAFUSO");
    OutroUsuario outro(s_fx->database());
    outro.grava(move.arg(10)); // an invoice confirmed after the list was read

    TFCad_Produtos* form = TFCad_Produtos::instancia();
    ui::MsgHook hook;
    {
        WhenModal modal([&](QWidget*) {
            const auto fecha = qScopeGuard([form] { rejeita(form); });
            EXPECT_EQ(form->EdQuantidade->text(), "110,00");
            outro.grava(move.arg(5)); // another while the form is open
            form->EdPreco_Venda->setValue(12);
            form->BtConfirmar->click();
            EXPECT_TRUE(hook.shown.isEmpty()) << texts(hook).join(" / ").toStdString();
            EXPECT_FALSE(form->isVisible());
        });
        fr->BtAlterar->click();
        EXPECT_TRUE(modal.driven());
    }
    EXPECT_EQ(guardado(), "105|12") << "the price changed, both movements kept";

    {
        WhenModal modal([&](QWidget*) {
            const auto fecha = qScopeGuard([form] { rejeita(form); });
            EXPECT_EQ(form->EdQuantidade->text(), "105,00");
            outro.executa(move.arg(1.5)); // not confirmed yet
            form->EdQuantidade->setValue(115.25); // a count found 10.25 more than shown
            form->BtConfirmar->click();
            ASSERT_EQ(hook.shown.size(), 1);
            EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->EdQuantidade->text(), "115,25");
            EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());

            outro.confirma();
            hook.shown.clear();
            form->BtConfirmar->click();
            EXPECT_TRUE(hook.shown.isEmpty()) << texts(hook).join(" / ").toStdString();
            EXPECT_FALSE(form->isVisible());
        });
        fr->BtAlterar->click();
        EXPECT_TRUE(modal.driven());
    }
    EXPECT_EQ(guardado(), "113.75|12") << "103.50 stored at the write, plus the 10.25 typed";
}
