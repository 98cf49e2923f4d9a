// The NF-e's life cycle against the stand-in authority, on a fresh database: what is
// committed before the request leaves, what the answers leave behind, and what happens
// when an answer never comes, comes late, or fails its schema.
#include "nfe/Autoridade.h"
#include "nfe/Pki.h"
#include "nfe/emissao/Transmissao.h"
#include "nfe/transmissao/Assinados.h"
#include "nfe/xml/Esquema.h"
#include "nfe/xml/GeraNfe.h"
#include "nfe/xml/NfeExemplos.h"
#include "support/TestDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using sefaz::Servico;
using teste::Autoridade;
using P = teste::Autoridade::Passo;

namespace {

const teste::Pki& raiz()
{
    static const teste::Pki pki;
    return pki;
}

// A database with one company in São Paulo and one invoice, the stand-in, the firm's
// certificate from the test root, and the life cycle over them.
struct Ciclo
{
    const teste::Pki& pki = raiz();
    QTemporaryDir dir;
    Autoridade autoridade{pki, QStringLiteral(MVX_ESQUEMAS_TESTE)};
    QString banco = testsupport::freshDatabase(QStringLiteral("nfe_emissao"));
    TDmConexao cx{[this] { return banco; }};
    TDmTransmissao dm{cx};
    std::optional<nfe::Certificado> certificado;
    sefaz::Credencial credencial;
    sefaz::Enderecos enderecos;
    int cod_nota = 0;
    int assinaturas = 0; // how many times the XML layer was asked for a signed NF-e

    explicit Ciclo(bool sincrono = true)
    {
        static const teste::Par firma =
            pki.cliente(QStringLiteral("INDUSTRIA TESTE"), QStringLiteral("11222333000181"));
        QString erro;
        certificado = nfe::Certificado::carrega_pfx(teste::Pki::pfx(firma, "s"), "s", &erro);
        credencial = transmissao::credencial(*certificado);
        QFile ca(dir.filePath(QStringLiteral("ca.pem")));
        ca.open(QIODevice::WriteOnly);
        ca.write(pki.raiz().certificado_pem);
        ca.close();
        EXPECT_TRUE(enderecos.le(autoridade.enderecos(QStringLiteral("SP"), QStringLiteral("SP"), sincrono) + "CA "
                                     + ca.fileName().toUtf8() + "\nTEMPO 2 3\n",
                                 &erro))
            << erro.toStdString();
        exec("insert into empresas (nome) values ('EMPRESA TESTE')");
        exec("update empresas set estado = 'SP', nfe_ambiente = 2, cnpj = '11.222.333/0001-81'");
        fb::Query q(
            cx.Trans_Update, "ins",
            "insert into notas (cod_empresa, num_nota) select min(cod_empresa), 1234 from empresas returning cod_nota");
        q.execute();
        cod_nota = q.value("cod_nota").toInt();
        cx.Trans_Update.commit();
    }

    void exec(const char* sql)
    {
        fb::Query q(cx.Trans_Update, "exec", QString::fromLatin1(sql));
        q.execute();
        cx.Trans_Update.commit();
    }

    emissao::Transmissao transmissao()
    {
        emissao::Transmissao t(dm, enderecos, credencial, [this](int, emissao::NfeAssinada* n, QString* erro) {
            ++assinaturas;
            nfe::NfePreparada p = nfe::prepara_nfe(nfe_teste::nota_exemplo({.nome = "ciclo"}));
            if (!nfe::assina_nfe(p, *certificado, &n->xml, erro))
                return false;
            n->chave = p.montagem.chave;
            n->serie = 1;
            n->numero = 1234;
            n->dhEmi = QStringLiteral("2026-12-17T10:00:00-03:00");
            return true;
        });
        t.espera = [](int) {};
        return t;
    }

    // The invoice's NF-e row as committed: SITUACAO|CSTAT|PROTOCOLO set|XML_PROC set|XML set.
    QString linha()
    {
        fb::Transaction leitura(cx.Db, "leitura", true);
        fb::Query q(leitura, "linha", "select * from notas_nfe where cod_nota = :c");
        q.setInt("c", cod_nota);
        q.open();
        if (q.isEmpty())
            return QStringLiteral("(none)");
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(q.asInt("situacao"))
            .arg(q.isNull("cstat") ? QStringLiteral("-") : q.asString("cstat"))
            .arg(q.isNull("protocolo") ? QStringLiteral("-") : QStringLiteral("prot"))
            .arg(q.asBytes("xml_proc").isEmpty() ? QStringLiteral("-") : QStringLiteral("proc"))
            .arg(q.asBytes("xml").isEmpty() ? QStringLiteral("-") : QStringLiteral("xml"));
    }

    QByteArray proc()
    {
        fb::Transaction leitura(cx.Db, "leitura", true);
        fb::Query q(leitura, "proc", "select xml_proc from notas_nfe where cod_nota = :c");
        q.setInt("c", cod_nota);
        q.open();
        return q.asBytes("xml_proc");
    }
};

} // namespace

TEST(Emissao, AuthorisedKeepsAValidNfeProcAndIsNotSentAgain)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.situacao, emissao::Autorizada);
    EXPECT_TRUE(r.mensagem.startsWith(QLatin1String("NF-e autorizada. Protocolo "))) << r.mensagem.toStdString();
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
    QString erro;
    EXPECT_TRUE(transmissao::valida(c.proc(), transmissao::esquema::kProcNFe, &erro)) << erro.toStdString();

    const emissao::Resposta de_novo = t.envia(c.cod_nota);
    EXPECT_EQ(de_novo.mensagem, QStringLiteral("A NF-e desta nota já está autorizada."));
    EXPECT_EQ(c.autoridade.pedidos(Servico::Autorizacao), 1);
    EXPECT_EQ(c.assinaturas, 1);
    EXPECT_TRUE(c.autoridade.falhas().isEmpty()) << c.autoridade.falhas().join('\n').toStdString();
}

TEST(Emissao, RefusedKeepsTheReasonAndIsSignedAgainOnTheNextAttempt)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    c.autoridade.roteiro(Servico::Autorizacao, {{P::Responde, 297}});
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.situacao, emissao::Rejeitada);
    EXPECT_EQ(r.mensagem, QStringLiteral("NF-e rejeitada: 297 - Rejeicao: Assinatura difere do calculado"));
    EXPECT_EQ(c.linha(), QStringLiteral("4|297|-|-|xml"));

    const emissao::Resposta outra = t.envia(c.cod_nota);
    EXPECT_TRUE(outra.ok) << outra.mensagem.toStdString();
    EXPECT_EQ(c.assinaturas, 2);
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
}

TEST(Emissao, NoAnswerIsSettledByKeyWithOneAuthorisationRequest)
{
    struct Caso
    {
        const char* nome;
        P passo;
    };
    const Caso casos[] = {
        {"dropped after the request", {P::Derruba}},
        {"answer failing its schema", {P::Invalida}},
        {"answer past the timeout", {P::Demora, 0, 3500}},
        {"duplicate", {P::Responde, 204}},
    };
    for (const Caso& caso : casos) {
        Ciclo c;
        emissao::Transmissao t = c.transmissao();
        c.autoridade.roteiro(Servico::Autorizacao, {caso.passo});
        const emissao::Resposta r = t.envia(c.cod_nota);
        if (caso.passo.modo != P::Responde) {
            // Nothing was believed: the signed NF-e stays "sent", committed before it left.
            EXPECT_FALSE(r.ok) << caso.nome;
            EXPECT_EQ(r.situacao, emissao::Enviada) << caso.nome;
            EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Sem resposta válida do autorizador"))) << caso.nome;
            EXPECT_EQ(c.linha(), QStringLiteral("2|-|-|-|xml")) << caso.nome;
            EXPECT_EQ(c.autoridade.pedidos(Servico::ConsultaProtocolo), 0) << caso.nome;
            // The next attempt asks by key first and finds it authorised.
            const emissao::Resposta depois = t.envia(c.cod_nota);
            EXPECT_TRUE(depois.ok) << caso.nome << ": " << depois.mensagem.toStdString();
        } else {
            EXPECT_TRUE(r.ok) << caso.nome << ": " << r.mensagem.toStdString();
        }
        EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml")) << caso.nome;
        EXPECT_EQ(c.autoridade.pedidos(Servico::Autorizacao), 1) << caso.nome;
        EXPECT_EQ(c.autoridade.pedidos(Servico::ConsultaProtocolo), 1) << caso.nome;
        EXPECT_EQ(c.assinaturas, 1) << caso.nome;
    }
}

TEST(Emissao, ReceiptIsFollowedUntilTheBatchIsProcessed)
{
    Ciclo c(false);
    emissao::Transmissao t = c.transmissao();
    c.autoridade.roteiro(Servico::RetAutorizacao, {{P::Responde, 105}});
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(c.autoridade.pedidos(Servico::RetAutorizacao), 2);
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
}

TEST(Emissao, SecondClerkIsToldTheInvoiceIsBeingSent)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    c.exec("insert into notas_nfe (cod_nota, situacao) select cod_nota, 0 from notas");
    // The other clerk's transmission holds the row.
    fb::Transaction outro(c.cx.Db, "outro");
    fb::Query trava(outro, "trava", "select * from notas_nfe where cod_nota = :c with lock");
    trava.setInt("c", c.cod_nota);
    trava.open();
    trava.first();
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem,
              QStringLiteral("A NF-e desta nota está sendo transmitida por outro usuário. Aguarde e consulte."));
    EXPECT_EQ(c.autoridade.pedidos(Servico::Autorizacao), 0);
    EXPECT_EQ(c.assinaturas, 0);
    trava.close();
    outro.rollback();
    EXPECT_TRUE(t.envia(c.cod_nota).ok);
}
