// The NF-e of a stored sales invoice: read from the database, signed with the company's
// certificate file, stored in NOTAS_NFE; the command line's run; the unsent XML discarded
// with the invoice's alteration.
#include "db/Dm_Conexao.h"
#include "nfe/Dm_Nfe.h"
#include "nfe/F_Senha_Certificado.h"
#include "nfe/Gera_Xml_Nfe.h"
#include "nfe/xml/Assinatura.h"
#include "nfe/xml/Esquema.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "sales/notas/Dm_Notas.h"
#include "support/AppFixture.h"
#include "support/Keys.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs an insert with returning through the suite's fixture and gives back the returned key.
int insere(const QString& sql)
{
    return testsupport::AppFixture::insert(sql);
}

class NfeBanco : public ::testing::Test
{
protected:
    // Runs once per suite, so the database is shared by every test; each test uses its own invoice
    // numbers, 501 to 510, so one test's rows do not meet another's.
    static void SetUpTestSuite()
    {
        nfe::define_pasta_esquemas(QStringLiteral(MEROVIX_TESTE_ESQUEMAS));
        s_fx = new testsupport::AppFixture("nfe");
        // A test PFX for the company's CNPJ with password demo; the company row points at it
        // through certificado.
        s_fx->writeFile("a1.pfx", nfe::gera_pfx_teste(QStringLiteral("Indústria Teste Ltda"),
                                                      QStringLiteral("11222333000181"), "demo"));
        s_fx->exec(QStringLiteral(
            "update empresas set razao_social = 'Indústria Teste Ltda', cnpj = '11.222.333/0001-81',"
            " insc_estadual = '110042490114', crt = 3, endereco = 'Rua das Acácias', numero = '120', bairro = 'Mooca',"
            " cod_municipio = 3550308, cidade = 'São Paulo', estado = 'SP', cep = '03101-000', nfe_serie = 1,"
            " nfe_ambiente = 2, certificado = '%1'")
                       .arg(s_fx->file("a1.pfx")));
        s_fx->exec("update opcoes set com_ipi = 'N'"); // IPI on top of the prices
        s_empresa = s_fx->rows("select cod_empresa from empresas").value(0).toInt();
        s_cliente = insere(
            "insert into clientes (nome, cnpj, insc_estadual, endereco, numero, bairro, cod_municipio, cidade, estado,"
            " cep) values ('Calçados Ávila Ltda', '04.252.011/0001-10', 'ISENTO', 'Av. Afonso Pena', '1500', 'Centro',"
            " 3106200, 'Belo Horizonte', 'MG', '30130-005') returning cod_cliente");
        s_natureza = insere("insert into naturezas (cfop, natureza, venda) values (5101, 'Venda de produção', 'S')"
                            " returning cod_natureza");
        s_produto = insere("insert into produtos (codigo, nome, medida, ncm, gtin) values ('SAP1', 'Sapato', 'PAR',"
                           " '64039990', 'SEM GTIN') returning cod_produto");
    }
    static void TearDownTestSuite()
    {
        delete s_fx;
        s_fx = nullptr;
    }
    // The remembered password is dropped after each test, so every test starts by being asked; the
    // list-action test counts on this.
    void TearDown() override { nfe::esquece_senha(); }

    // An invoice of two items (30.00 + 3 x 12.50 = 67.50, 10 % IPI on top, freight 5.00):
    // total 79.25; one instalment of `parcela`.
    static int nota(int numero, double parcela = 79.25)
    {
        const int cod = insere(QStringLiteral(
                                   "insert into notas (cod_empresa, num_nota, cod_cliente, tipo_cliente, cod_natureza,"
                                   " data_emissao, frete, icms, base_reduzida_icms, st, valor_frete, faturas,"
                                   " fatura1_venc, fatura1_valor) values (%1, %2, %3, 'REVENDA', %4, '2026-12-17', 1, 12,"
                                   " 0, 'N', 5, 1, '2027-01-17', %5) returning cod_nota")
                                   .arg(s_empresa)
                                   .arg(numero)
                                   .arg(s_cliente)
                                   .arg(s_natureza)
                                   .arg(parcela));
        for (const auto& [q, p] : {std::pair{1, 30.0}, std::pair{3, 12.5}})
            insere(QStringLiteral("insert into itens (cod_nota, cod_produto, quantidade, preco, ipi, medida)"
                                  " values (%1, %2, %3, %4, 10, 'PAR') returning cod_item")
                       .arg(cod)
                       .arg(s_produto)
                       .arg(q)
                       .arg(p));
        return cod;
    }

    // Answers the password prompts in order and counts every ask; once the list runs out it
    // returns nullopt, which the tests treat as the clerk cancelling.
    static nfe::PedeSenha senhas(QStringList respostas, int* perguntas)
    {
        return [respostas, perguntas](const QString&, int) mutable -> std::optional<QByteArray> {
            ++*perguntas;
            if (respostas.isEmpty())
                return std::nullopt;
            return respostas.takeFirst().toUtf8();
        };
    }

    static inline testsupport::AppFixture* s_fx = nullptr;
    static inline int s_empresa = 0, s_cliente = 0, s_natureza = 0, s_produto = 0;
};

TEST_F(NfeBanco, NotaGravadaViraNfeAssinadaGuardadaComSuaChave)
{
    const int cod = nota(501);
    int perguntas = 0;
    nfe::XmlGerado x;
    QString erro;
    // A wrong password first: asked again.
    ASSERT_TRUE(nfe::gera_xml(*DmNfe, cod, senhas({"errada", "demo"}, &perguntas), {}, &x, &erro)) << erro.toStdString();
    EXPECT_EQ(perguntas, 2);
    // 44 digits; the fixed prefix pins every field up to the invoice number 501, leaving only the
    // digits after it free.
    EXPECT_EQ(x.chave.size(), 44);
    EXPECT_TRUE(x.chave.startsWith("3526121122233300018155001000000501"));
    const QString xml = QString::fromUtf8(x.xml);
    EXPECT_TRUE(xml.contains("<vNF>79.25</vNF>"));
    EXPECT_TRUE(xml.contains("<CFOP>6101</CFOP>")); // another state
    EXPECT_TRUE(xml.contains("<xNome>Indústria Teste Ltda</xNome>"));
    // Exactly one embedded certificate, so the document is signed once.
    EXPECT_EQ(xml.count("<X509Certificate>"), 1);
    const QStringList linha = s_fx->rows(QStringLiteral("select situacao, chave, numero, serie, tp_amb from notas_nfe"
                                                        " where cod_nota = %1").arg(cod));
    ASSERT_EQ(linha.size(), 1);
    // Situation 1, the returned key, number 501, series 1 and environment 2.
    EXPECT_EQ(linha[0], QStringLiteral("1|%1|501|1|2").arg(x.chave));
    fb::Query q(DmConexao->Transaction, "xml", QStringLiteral("select xml from notas_nfe where cod_nota = %1").arg(cod));
    q.open();
    // The stored bytes are exactly what gera_xml returned.
    EXPECT_EQ(q.asBytes("XML"), x.xml);
    q.close();

    // Generated again (not sent yet): replaced, one row still.
    ASSERT_TRUE(nfe::gera_xml(*DmNfe, cod, senhas({"demo"}, &perguntas), {}, &x, &erro)) << erro.toStdString();
    EXPECT_EQ(s_fx->rows(QStringLiteral("select chave from notas_nfe where cod_nota = %1").arg(cod)),
              QStringList{x.chave});
}

TEST_F(NfeBanco, RecusaSenhaCanceladaEEnviadaNadaGravam)
{
    struct Caso
    {
        const char* nome;
        int numero;
        double parcela;
        QStringList senhas;
        QString erro; // start; empty: cancelled
    } casos[] = {
        {"parcela_errada", 502, 79.24, {"demo"}, "NF-e recusada. Soma das faturas: na nota 79,24, na NF-e 79,25"},
        {"cancelada", 503, 79.25, {}, ""},
        {"tres_senhas_erradas", 504, 79.25, {"a", "b", "c"}, "Senha do certificado incorreta."},
    };
    // 79.24 against 79.25 is refused with both totals; no answers means cancelled with an empty
    // error; three wrong passwords end in the incorrect-password error.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int cod = nota(c.numero, c.parcela);
        int perguntas = 0;
        nfe::XmlGerado x;
        QString erro;
        EXPECT_FALSE(nfe::gera_xml(*DmNfe, cod, senhas(c.senhas, &perguntas), {}, &x, &erro));
        EXPECT_TRUE(c.erro.isEmpty() ? erro.isEmpty() : erro.startsWith(c.erro)) << erro.toStdString();
        // No failure leaves a NOTAS_NFE row.
        EXPECT_TRUE(s_fx->rows(QStringLiteral("select cod_nota from notas_nfe where cod_nota = %1").arg(cod)).isEmpty());
    }
    // A refusal is told before any password is asked.
    int perguntas = 0;
    nfe::XmlGerado x;
    QString erro;
    // The 1.0 instalment is refused before the certificate is opened, so there are no asks.
    EXPECT_FALSE(nfe::gera_xml(*DmNfe, nota(505, 1.0), senhas({"demo"}, &perguntas), {}, &x, &erro));
    EXPECT_EQ(perguntas, 0);

    // An NF-e already sent is never replaced.
    const int enviada = nota(506);
    // A row at situation 2, already sent, so gera_xml must refuse to replace it.
    s_fx->exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao) values (%1, 2)").arg(enviada));
    EXPECT_FALSE(nfe::gera_xml(*DmNfe, enviada, senhas({"demo"}, &perguntas), {}, &x, &erro));
    EXPECT_EQ(erro, QStringLiteral("A NF-e desta nota já foi enviada e não pode ser gerada de novo."));
}

// The list's action: the password typed in its window once per session, the file where
// the clerk chose, the success told after the commit.
TEST_F(NfeBanco, AcaoDaListaPedeASenhaUmaVezPorSessao)
{
    const QString arquivo = s_fx->file("escolhido.xml");
    // The file hook receives the suggested name, which ends in -nfe.xml, and returns the path the
    // clerk chose.
    nfe::escolhe_arquivo = [&](QWidget*, const QString& sugestao) {
        EXPECT_TRUE(sugestao.endsWith("-nfe.xml"));
        return arquivo;
    };
    const int primeira = nota(509);
    {
        ui::MsgHook hook;
        // Drives the modal password window: types demo, checks the field hides what is typed, and
        // accepts.
        testsupport::WhenModal senha([](QWidget* w) {
            auto* f = qobject_cast<TFSenha_Certificado*>(w);
            ASSERT_NE(f, nullptr);
            testsupport::type(f->EdSenha, "demo");
            EXPECT_EQ(f->EdSenha->echoMode(), QLineEdit::Password);
            f->accept();
        });
        // One message only, the information shown once the XML is generated, signed and committed.
        nfe::gera_xml_nota(nullptr, primeira);
        EXPECT_TRUE(senha.driven());
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Information);
        EXPECT_TRUE(hook.shown[0].text.startsWith("XML da NF-e gerado e assinado.")) << hook.shown[0].text.toStdString();
    }
    EXPECT_TRUE(QFile::exists(arquivo));
    // Removed so that the second invoice has to write the file again for the check below to pass.
    QFile::remove(arquivo);
    // The second invoice of the session asks nothing.
    {
        ui::MsgHook hook;
        // No window is driven here: the password from the first invoice is still remembered within
        // this test.
        nfe::gera_xml_nota(nullptr, nota(510));
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Information);
    }
    EXPECT_TRUE(QFile::exists(arquivo));
    // The hook is reset so later tests do not write to this path.
    nfe::escolhe_arquivo = nullptr;
}

TEST_F(NfeBanco, LinhaDeComandoGravaOArquivoComASenhaDoAmbiente)
{
    const int cod = nota(507);
    const QString saida = s_fx->file("nota.xml");
    // com_dados calls the work directly and returns its exit code.
    const auto com_dados = [](const std::function<int()>& w) { return w(); };
    // With no password in the environment the run returns 1 and writes no file.
    qunsetenv("MEROVIX_CERTIFICADO_SENHA");
    EXPECT_EQ(nfe::linha_de_comando(cod, saida, com_dados), 1);
    EXPECT_FALSE(QFile::exists(saida));
    qputenv("MEROVIX_CERTIFICADO_SENHA", "demo");
    EXPECT_EQ(nfe::linha_de_comando(cod, saida, com_dados), 0);
    qunsetenv("MEROVIX_CERTIFICADO_SENHA");
    ASSERT_TRUE(QFile::exists(saida));
    QProcess lint;
    // The output is validated by xmllint against the NF-e 4.00 schema without network access; exit
    // code 0 means it is valid.
    lint.start("xmllint", {"--noout", "--nonet", "--schema",
                           QDir(QStringLiteral(MEROVIX_TESTE_ESQUEMAS)).filePath("nfe_v4.00.xsd"), saida});
    lint.waitForFinished(30000);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(NfeBanco, AlteracaoDescartaOXmlNaoEnviadoSoAoConfirmar)
{
    const int cod = nota(508);
    // A generated, unsent NF-e at situation 1.
    s_fx->exec(QStringLiteral("insert into notas_nfe (cod_nota, situacao, chave) values (%1, 1, '1')").arg(cod));
    EXPECT_TRUE(DmNotas->nfe_gerada(cod));
    // Discarded inside the document transaction: abandoning keeps it, confirming drops it.
    DmNotas->Qy_descarta_nfe.setInt("cod_nota", cod);
    DmNotas->Qy_descarta_nfe.execute();
    DmNotas->documento.abandona();
    EXPECT_TRUE(DmNotas->nfe_gerada(cod));
    DmNotas->Qy_descarta_nfe.setInt("cod_nota", cod);
    DmNotas->Qy_descarta_nfe.execute();
    DmConexao->Trans_Notas.commit();
    EXPECT_FALSE(DmNotas->nfe_gerada(cod));
}

} // namespace
