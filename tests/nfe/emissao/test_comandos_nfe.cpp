// The NF-e commands run as a script runs them, the program in a folder of its own against
// the stand-in authority: the invoice signed and sent end to end, then corrected and
// cancelled with its stock back, numbers voided, the company into contingency and out.
#include "nfe/Autoridade.h"
#include "nfe/Pki.h"
#include "platform/fb/Fb.h"
#include "db/Database.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sefaz::Servico;
using P = teste::Autoridade::Passo;

namespace {

// The exit status starts at -1; out and err are filled together from the finished process.
struct Saida
{
    int status = -1;
    QString out, err;
};

// An ASSERT in a void helper returns only from the helper, so the test carries on with the file
// absent.
void escreve(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Builds a folder holding a copy of the program with everything it reads, plus a fresh database
// with one company, customer, nature, product and two invoices. pki is declared before autoridade,
// so it already exists when autoridade is built from it.
struct Programa
{
    QTemporaryDir dir;
    teste::Pki pki;
    teste::Autoridade autoridade{pki, QStringLiteral(MVX_ESQUEMAS_TESTE)};
    QString banco = testsupport::freshDatabase(QStringLiteral("nfe_comandos"));
    int empresa = 0, produto = 0;
    int notas[2] = {};

    Programa()
    {
        // The program runs from this folder, next to the files written below, not from its build
        // location.
        const QString programa = dir.filePath(QStringLiteral("merovix"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(MVX_PROGRAM), programa));
        QDir(dir.path()).mkpath(QStringLiteral("schemas"));
        // Linked rather than copied, under the folder name the program looks in.
        QFile::link(QStringLiteral(MVX_ESQUEMAS_TESTE), dir.filePath(QStringLiteral("schemas/PL_010b_V1.30")));
        // Three lines: the database, then the work and data folders, each with a trailing slash.
        escreve(dir.filePath(QStringLiteral("config.ini")),
                (banco + "\n" + dir.path() + "/work/\n" + dir.path() + "/data/\n").toUtf8());
        escreve(dir.filePath(QStringLiteral("ca.pem")), pki.raiz().certificado_pem);
        // SP's contingency authoriser named as the state table names it, on the stand-in.
        QByteArray enderecos = autoridade.enderecos(QStringLiteral("SP"), QStringLiteral("SP"), true)
                               + "UF SP SP SVC-AN\nSINCRONO SVC-AN 1\n";
        for (int i = 0; i < sefaz::kServicos; ++i)
            enderecos += QStringLiteral("URL SVC-AN 2 %1 %2\n")
                             .arg(sefaz::nome(Servico(i)), autoridade.url(Servico(i)))
                             .toUtf8();
        escreve(dir.filePath(QStringLiteral("enderecos_nfe.txt")),
                enderecos + "CA " + dir.filePath(QStringLiteral("ca.pem")).toUtf8() + "\nTEMPO 2 5\n");
        // Password "s" must match MEROVIX_CERTIFICADO_SENHA in roda; the certificate's CNPJ is the
        // company's below without punctuation.
        escreve(dir.filePath(QStringLiteral("a1.pfx")),
                teste::Pki::pfx(pki.cliente(QStringLiteral("INDUSTRIA TESTE"), QStringLiteral("11222333000181")), "s"));

        // The embedded engine lets one process hold the file: this one lets go before the
        // program runs.
        fb::Connection c;
        db::open(c, banco);
        fb::Transaction tr(c, QStringLiteral("dados"));
        // Runs one statement in the transaction and returns its first column as an int when it
        // yields fields (a returning clause), 0 otherwise.
        const auto insere = [&](const QString& sql) {
            fb::Query q(tr, QStringLiteral("dados"), sql);
            q.execute();
            return q.fieldCount() ? q.value(0).toInt() : 0;
        };
        // Environment 2 and no contingency; the certificate column holds the .pfx path written
        // above.
        empresa = insere(
            QStringLiteral(
                "insert into empresas (nome, razao_social, cnpj, insc_estadual, crt, endereco, numero, bairro,"
                " cod_municipio, cidade, estado, cep, nfe_serie, nfe_ambiente, nfe_contingencia, certificado)"
                " values ('TESTE', 'Industria Teste Ltda', '11.222.333/0001-81', '110042490114', 3, 'Rua A', '1',"
                " 'Centro', 3550308, 'São Paulo', 'SP', '03101-000', 1, 2, 0, '%1') returning cod_empresa")
                .arg(dir.filePath(QStringLiteral("a1.pfx"))));
        const int cliente = insere(
            "insert into clientes (nome, cnpj, insc_estadual, endereco, numero, bairro, cod_municipio, cidade, estado,"
            " cep) values ('Calçados Ávila Ltda', '04.252.011/0001-10', 'ISENTO', 'Av. Afonso Pena', '1500', 'Centro',"
            " 3106200, 'Belo Horizonte', 'MG', '30130-005') returning cod_cliente");
        const int natureza = insere(
            "insert into naturezas (cfop, natureza, venda) values (5101, 'Venda de produção', 'S') returning cod_natureza");
        produto = insere("insert into produtos (codigo, nome, medida, ncm, gtin, quantidade) values ('SAP1', 'Sapato',"
                         " 'PAR', '64039990', 'SEM GTIN', 10) returning cod_produto");
        // Invoices 501 and 502 of the same company and customer.
        for (int i : {0, 1})
            notas[i] = insere(QStringLiteral("insert into notas (cod_empresa, num_nota, cod_cliente, tipo_cliente,"
                                         " cod_natureza, data_emissao, frete, icms, base_reduzida_icms, st, valor_frete,"
                                         " faturas) values (%1, %2, %3, 'REVENDA', %4, '2026-12-17', 1, 12, 0, 'N', 0,"
                                         " 0) returning cod_nota")
                              .arg(empresa)
                              .arg(501 + i)
                              .arg(cliente)
                              .arg(natureza));
        // The stock the items took out: 2 and 1 of 10.
        for (const auto& [n, q] : {std::pair{notas[0], 2}, std::pair{notas[1], 1}})
            insere(QStringLiteral("insert into itens (cod_nota, cod_produto, quantidade, preco, ipi, medida)"
                                  " values (%1, %2, %3, 30, 0, 'PAR') returning cod_item")
                       .arg(n)
                       .arg(produto)
                       .arg(q));
        // 10 - 2 - 1 = 7, as if both invoices had already taken their items out; cancelling the
        // first later brings it to 9.
        insere(QStringLiteral("update produtos set quantidade = 7 where cod_produto = %1").arg(produto));
        // Committed here; the connection closes at the end of the constructor, before any roda
        // call opens the file.
        tr.commit();
    }

    // Runs the copy without any display variables, as a script would, with the certificate
    // password in the environment, waiting up to two minutes.
    Saida roda(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* nome : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(nome));
        env.insert(QStringLiteral("MEROVIX_CERTIFICADO_SENHA"), QStringLiteral("s"));
        p.setProcessEnvironment(env);
        p.start(dir.filePath(QStringLiteral("merovix")), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        // A timeout already fails the EXPECT above; the exit code is read anyway.
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
                QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
    }

    // Opens and closes its own connection on each call, so the database file is free again before
    // the next roda.
    QStringList linhas(const QString& sql)
    {
        fb::Connection c;
        db::open(c, banco);
        return testsupport::rows(c, sql);
    }
};

} // namespace

TEST(ComandosNfe, SendCorrectCancelVoidAndContingencyFromTheCommandLine)
{
    Programa p;
    const QString primeira = QString::number(p.notas[0]), nota = QString::number(p.notas[1]);

    // Signed by the program itself, sent, authorised.
    Saida s = p.roda({"--nfe-send", primeira});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("NF-e autorizada. Protocolo "))) << s.out.toStdString();
    // tpEmis 1: sent normally, not in contingency.
    EXPECT_TRUE(p.autoridade.ultima(Servico::Autorizacao).contains("<tpEmis>1</tpEmis>"));

    s = p.roda({"--nfe-correct", primeira, "--text", "Onde se lê volume 1, leia-se volume 2"});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.startsWith(QStringLiteral("Carta de correção nº 1 registrada."))) << s.out.toStdString();

    s = p.roda({"--nfe-cancel", primeira, "--reason", "Erro de digita"});
    // The reason has 14 characters, one short of the 15 required, so the program exits with 1.
    EXPECT_EQ(s.status, 1);
    // The last line: Qt may note things about the environment before it.
    EXPECT_EQ(s.err.section(QLatin1Char('\n'), -1),
              QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres (tem 14)."));
    s = p.roda({"--nfe-cancel", primeira, "--reason", "Cliente desistiu da compra"});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    // Stock back from 7 to 9: the first invoice's 2 pairs returned on cancellation.
    EXPECT_EQ(p.linhas(QStringLiteral("select quantidade from produtos where cod_produto = %1").arg(p.produto)),
              QStringList{"9"});
    EXPECT_EQ(p.linhas(QStringLiteral("select situacao from notas_nfe where cod_nota = %1").arg(primeira)),
              QStringList{"6"});

    s = p.roda({"--nfe-void", "--series", "1", "--from", "510", "--to", "512", "--reason",
                "Numeração pulada por erro do sistema"});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    EXPECT_EQ(p.linhas("select num_inicial, num_final from nfe_inutilizadas"), QStringList{"510|512"});

    // Contingency only while the state's authoriser is down; the next NF-e goes with tpEmis 6.
    s = p.roda({"--nfe-contingency", QString::number(p.empresa), "--reason", "SEFAZ-SP fora do ar desde as 9h"});
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("está em operação"))) << s.err.toStdString();
    p.autoridade.roteiro(Servico::StatusServico, {{P::Responde, 108}});
    s = p.roda({"--nfe-contingency", QString::number(p.empresa), "--reason", "SEFAZ-SP fora do ar desde as 9h"});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    s = p.roda({"--nfe-send", nota});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    // The second invoice is sent in contingency, carrying the justification and the contingency
    // time.
    const QByteArray svc = p.autoridade.ultima(Servico::Autorizacao);
    EXPECT_TRUE(svc.contains("<tpEmis>6</tpEmis>")) << svc.toStdString();
    EXPECT_TRUE(svc.contains("<xJust>SEFAZ-SP fora do ar desde as 9h</xJust>"));
    EXPECT_TRUE(svc.contains("<dhCont>"));
    s = p.roda({"--nfe-contingency", QString::number(p.empresa), "--off"});
    EXPECT_EQ(s.status, 0) << s.err.toStdString();
    // No where clause is needed: the fresh database holds only this company.
    EXPECT_EQ(p.linhas("select nfe_contingencia, coalesce(nfe_just_cont, '-') from empresas"), QStringList{"0|-"});

    EXPECT_EQ(p.autoridade.pedidos(Servico::Autorizacao), 2);
    EXPECT_TRUE(p.autoridade.falhas().isEmpty()) << p.autoridade.falhas().join('\n').toStdString();
}
