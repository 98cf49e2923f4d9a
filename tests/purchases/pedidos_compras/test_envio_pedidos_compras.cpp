// "Enviar &Pedido": the order's PDF written to the work folder and handed to a stand-in
// mail program; the messages when the work folder, the address or the mail program fail.
#include "ComprasTest.h"
#include "sales/ListaDocumento.h"

#include "platform/ui/Msg.h"
#include "purchases/pedidos_compras/Fr_Pedidos_compras.h"
#include "support/FakeMail.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

using testsupport::FakeMail;

class EnvioPedidoCompra : public ListaDocumento
{
protected:
    void SetUp() override
    {
        m_config = FPrincipal->LsConfig;
        limpa();
    }
    void TearDown() override
    {
        FPrincipal->LsConfig = m_config;
        DmConexao->trans_Notas_Compras.rollback();
        ListaDocumento::TearDown();
    }

    static QString pasta() { return s_fx->file("work") + '/'; }
    // No orders, and an empty work folder.
    static void limpa()
    {
        for (const char* t : {"itens_pedidos_compras", "pedidos_compras"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        QDir(pasta()).removeRecursively();
        QDir().mkpath(pasta());
    }

    // The order with key 15 and one item, from a supplier with this e-mail (null when
    // absent), shown alone and selected in the list.
    static TFrPedidos_Compras* pedido15(const std::optional<QString>& email)
    {
        const int emp = empresa(QStringLiteral("EMP ENVIO %1").arg(++s_n));
        const int forn = ComprasTest::fornecedor(QStringLiteral("FORNECEDOR ENVIO %1").arg(s_n));
        if (email)
            exec(QStringLiteral("update fornecedores set email='%1' where cod_fornecedor=%2").arg(*email).arg(forn));
        const int p = produto(QStringLiteral("ENVIO %1").arg(s_n), 0);
        exec(QStringLiteral("insert into pedidos_compras (cod_pedido, cod_empresa, num_pedido, data_emissao,"
                            " cod_fornecedor, cod_natureza, cod_transportadora, faturas, casas_decimais, cod_nota)"
                            " values (15, %1, 7, '2024-05-02', %2, -1, -1, 0, 2, -1)")
                 .arg(emp)
                 .arg(forn));
        exec(QStringLiteral("insert into itens_pedidos_compras (cod_pedido, cod_produto, quantidade, medida, preco)"
                            " values (15, %1, 2, 'UN', 10)")
                 .arg(p));
        auto* fr = mostra<TFrPedidos_Compras>("Pedidos de Compra");
        if (fr) {
            fr->RbNum_Pedido->click();
            EXPECT_EQ(grade(fr, 0), QStringList{"7"});
        }
        return fr;
    }

    QStringList m_config;
    static inline int s_n = 0;
};

TEST_F(EnvioPedidoCompra, TheOrdersPdfIsHandedToTheMailProgram)
{
    auto* fr = pedido15(QString("compras@fornecedor.com.br"));
    ASSERT_TRUE(fr);
    ASSERT_TRUE(fr->BtEnviar->isEnabled());
    const QString arquivo = pasta() + "15.pdf";

    // The mail program's outcome as the user sees it; the PDF is written each time, over
    // the file of an earlier sending.
    struct Caso
    {
        QByteArray script;
        bool ausente;
        QStringList mensagens;
    };
    const QList<Caso> casos = {
        {"exit 0", false, {}},
        {"exit 3", false, {"Erro ao enviar e-mail (3)."}},
        {"", true, {"Erro ao enviar e-mail (-1)."}},
    };
    for (const Caso& c : casos) {
        QFile antigo(arquivo);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("anterior");
        antigo.close();
        FakeMail fake(c.script);
        if (c.ausente) {
            fake.aloneOnPath();
            fake.remove();
        }
        ui::MsgHook hook;
        fr->BtEnviar->click();
        EXPECT_EQ(testsupport::messages(hook), c.mensagens) << c.script.toStdString();
        QFile pdf(arquivo);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << c.script.toStdString();
        EXPECT_TRUE(pdf.read(5) == "%PDF-") << c.script.toStdString();
        if (!c.ausente) {
            EXPECT_EQ(fake.arguments(),
                      (QStringList{"--utf8", "--subject", "Pedido de Compra", "--body", "Pedido de Compra", "--attach",
                                   arquivo, "compras@fornecedor.com.br"}));
        }
    }
}

// A missing work folder stops the sending before anything is written or composed; an
// address that cannot be used stops it before the mail program starts.
TEST_F(EnvioPedidoCompra, WorkFolderAndAddressFailures)
{
    {
        auto* fr = pedido15(QString("compras@fornecedor.com.br"));
        ASSERT_TRUE(fr);
        FPrincipal->LsConfig = FPrincipal->LsConfig.mid(0, 1);
        FakeMail fake;
        ui::MsgHook hook;
        fr->BtEnviar->click();
        EXPECT_EQ(
            testsupport::messages(hook),
            QStringList{"A pasta de trabalho não foi informada na linha 2 do arquivo config.ini. Nada foi feito."});
        EXPECT_FALSE(fake.ran());
        EXPECT_FALSE(QFile::exists(pasta() + "15.pdf"));
        FPrincipal->LsConfig = m_config;
    }

    const QList<std::optional<QString>> enderecos = {std::nullopt, QString(""), QString("compras fornecedor.com.br"),
                                                     QString("mailto:a@b.com?attach=/etc/passwd")};
    for (const auto& email : enderecos) {
        limpa();
        auto* fr = pedido15(email);
        ASSERT_TRUE(fr);
        FakeMail fake;
        ui::MsgHook hook;
        fr->BtEnviar->click();
        EXPECT_EQ(testsupport::messages(hook), QStringList{"Erro ao criar e-mail."})
            << email.value_or("<null>").toStdString();
        EXPECT_FALSE(fake.ran());
        EXPECT_TRUE(QFile::exists(pasta() + "15.pdf"));
    }
}
