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

#include <thread>

#include <gtest/gtest.h>

using sefaz::Servico;
using teste::Autoridade;
using P = teste::Autoridade::Passo;

namespace {

// One test PKI for the whole run, built on first use; every Ciclo takes the firm's certificate and
// the CA written to ca.pem from it, so both always come from the same root.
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
    // Holds ca.pem for as long as the fixture lives; the CA line added to the endereços text in
    // the constructor names this file.
    QTemporaryDir dir;
    // The authority checks against the test schemas and counts each service's requests, which the
    // tests read through pedidos and falhas.
    Autoridade autoridade{pki, QStringLiteral(MVX_ESQUEMAS_TESTE)};
    // Members are built in declaration order: banco comes before cx, whose lambda returns it, and
    // cx before dm, which takes it. Reordering these lines would hand a connection an unset name
    // or an unbuilt module.
    QString banco = testsupport::freshDatabase(QStringLiteral("nfe_emissao"));
    TDmConexao cx{[this] { return banco; }};
    TDmTransmissao dm{cx};
    // Filled in the constructor; the signing callback and the Transmissao both dereference it, so
    // everything after depends on the load succeeding.
    std::optional<nfe::Certificado> certificado;
    sefaz::Credencial credencial;
    sefaz::Enderecos enderecos;
    // The invoice created in the constructor, number 1234; linha, proc and every send filter on
    // it.
    int cod_nota = 0;
    int assinaturas = 0; // how many times the XML layer was asked for a signed NF-e

    // sincrono chooses which endereços the authority hands out; the receipt test passes false to
    // get answers that come back as a receipt.
    explicit Ciclo(bool sincrono = true)
    {
        // Static, so the key pair and certificate are made once and shared by every Ciclo; the
        // CNPJ is the digits of the one written to the company row below.
        static const teste::Par firma =
            pki.cliente(QStringLiteral("INDUSTRIA TESTE"), QStringLiteral("11222333000181"));
        QString erro;
        // Loaded from a PFX protected by "s" and opened with that same password, so carrega_pfx
        // runs on every fixture.
        certificado = nfe::Certificado::carrega_pfx(teste::Pki::pfx(firma, "s"), "s", &erro);
        credencial = transmissao::credencial(*certificado);
        // The root is written as PEM so the endereços text can name it on its CA line.
        QFile ca(dir.filePath(QStringLiteral("ca.pem")));
        ca.open(QIODevice::WriteOnly);
        ca.write(pki.raiz().certificado_pem);
        ca.close();
        // The authority's SP endereços are extended with the CA file and a TEMPO line, then
        // parsed; a parse failure is reported with erro but the constructor goes on.
        EXPECT_TRUE(enderecos.le(autoridade.enderecos(QStringLiteral("SP"), QStringLiteral("SP"), sincrono) + "CA "
                                     + ca.fileName().toUtf8() + "\nTEMPO 2 3\n",
                                 &erro))
            << erro.toStdString();
        // On a fresh database there is only this company, so the unfiltered update below touches
        // it alone; environment 2 and the formatted CNPJ match the certificate.
        exec("insert into empresas (nome) values ('EMPRESA TESTE')");
        exec("update empresas set estado = 'SP', nfe_ambiente = 2, cnpj = '11.222.333/0001-81'");
        // min(cod_empresa) picks the one company, and returning gives the invoice key that every
        // check uses.
        fb::Query q(
            cx.Trans_Update, "ins",
            "insert into notas (cod_empresa, num_nota) select min(cod_empresa), 1234 from empresas returning cod_nota");
        q.execute();
        cod_nota = q.value("cod_nota").toInt();
        // Committed so that linha's own read transaction and a second connection can see the
        // company and the invoice.
        cx.Trans_Update.commit();
    }

    // Each statement commits on its own, so setup done earlier in a test is visible at once to
    // other transactions and connections.
    void exec(const char* sql)
    {
        fb::Query q(cx.Trans_Update, "exec", QString::fromLatin1(sql));
        q.execute();
        cx.Trans_Update.commit();
    }

    emissao::Transmissao transmissao() { return transmissao_em(dm); }

    // The life cycle over the data module of a connection (a second clerk's).
    emissao::Transmissao transmissao_em(TDmTransmissao& modulo)
    {
        // The signing callback ignores its int, always signs the same example NF-e and fills key,
        // series 1, number 1234 and a fixed emission time; counting the calls tells a fresh
        // signature apart from reuse of the stored XML.
        emissao::Transmissao t(
            modulo, enderecos, credencial,
            [this](int, emissao::NfeAssinada* n, QString* erro) {
            ++assinaturas;
            nfe::NfePreparada p = nfe::prepara_nfe(nfe_teste::nota_exemplo({.nome = "ciclo"}));
            // A signing failure returns false with erro set before any field of n is filled.
            if (!nfe::assina_nfe(p, *certificado, &n->xml, erro))
                return false;
            n->chave = p.montagem.chave;
            n->serie = 1;
            n->numero = 1234;
            n->dhEmi = QStringLiteral("2026-12-17T10:00:00-03:00");
            return true;
            },
            &*certificado);
        // espera is set to a callable that ignores its argument and returns at once, so no test
        // spends real time in it.
        t.espera = [](int) {};
        return t;
    }

    // The invoice's NF-e row as committed: SITUACAO|CSTAT|PROTOCOLO set|XML_PROC set|XML set.
    QString linha()
    {
        // A read-only transaction of its own, so only what the Transmissao has committed shows,
        // never work still open in its transaction.
        fb::Transaction leitura(cx.Db, "leitura", true);
        fb::Query q(leitura, "linha", "select * from notas_nfe where cod_nota = :c");
        q.setInt("c", cod_nota);
        q.open();
        if (q.isEmpty())
            return QStringLiteral("(none)");
        // For example, an authorised NF-e reads 3|100|prot|proc|xml and one sent with no answer
        // reads 2|-|-|-|xml; protocol, nfeProc and XML appear only as present or absent.
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(q.asInt("situacao"))
            .arg(q.isNull("cstat") ? QStringLiteral("-") : q.asString("cstat"))
            .arg(q.isNull("protocolo") ? QStringLiteral("-") : QStringLiteral("prot"))
            .arg(q.asBytes("xml_proc").isEmpty() ? QStringLiteral("-") : QStringLiteral("proc"))
            .arg(q.asBytes("xml").isEmpty() ? QStringLiteral("-") : QStringLiteral("xml"));
    }

    QStringList linhas(const QString& sql) { return testsupport::rows(cx.Db, sql); }

    // Two products in stock (10 and 5) and three items of the invoice: 3 and 2 of the
    // first, 1 of the second.
    void itens()
    {
        // Stock starts at 10 and 5, so a cancellation must return 3 + 2 to the first and 1 to the
        // second, giving 15 and 6.
        exec("insert into produtos (cod_produto, nome, quantidade) values (901, 'PARAFUSO', 10)");
        exec("insert into produtos (cod_produto, nome, quantidade) values (902, 'PORCA', 5)");
        // Each entry gives product and quantity; every item is priced 1, since only quantities are
        // checked.
        for (const char* i : {"901, 3", "901, 2", "902, 1"})
            exec(QStringLiteral("insert into itens (cod_nota, cod_produto, quantidade, preco) values (%1, %2, 1)")
                     .arg(cod_nota)
                     .arg(QLatin1String(i))
                     .toLatin1()
                     .constData());
    }

    QByteArray proc()
    {
        // Read in its own read-only transaction for the same reason as linha: only committed bytes
        // are seen.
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
    // The first send signs, sends, and commits the protocol and nfeProc.
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.situacao, emissao::Autorizada);
    EXPECT_TRUE(r.mensagem.startsWith(QLatin1String("NF-e autorizada. Protocolo "))) << r.mensagem.toStdString();
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
    QString erro;
    // The stored nfeProc is checked against the procNFe schema, not only for being present.
    EXPECT_TRUE(transmissao::valida(c.proc(), transmissao::esquema::kProcNFe, &erro)) << erro.toStdString();

    // The second send is answered from the database: still one authorisation request and one
    // signature.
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
    // Only the first authorisation request is scripted, with 297; the second send below is
    // authorised.
    c.autoridade.roteiro(Servico::Autorizacao, {{P::Responde, 297}});
    const emissao::Resposta r = t.envia(c.cod_nota);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.situacao, emissao::Rejeitada);
    EXPECT_EQ(r.mensagem, QStringLiteral("NF-e rejeitada: 297 - Rejeicao: Assinatura difere do calculado"));
    // A refusal keeps its cStat and the signed XML, with no protocol or nfeProc, at situation 4.
    EXPECT_EQ(c.linha(), QStringLiteral("4|297|-|-|xml"));

    const emissao::Resposta outra = t.envia(c.cod_nota);
    EXPECT_TRUE(outra.ok) << outra.mensagem.toStdString();
    // Two signatures: a refused XML is not reused, so the retry builds and signs again.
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
    // The first three give no answer that can be believed. The duplicate 204 is an answer, and
    // envia settles it within the same call by asking by key.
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
            // Situation 2 with only the XML: the row was committed as sent before the request
            // left, and no query by key has been made yet.
            EXPECT_EQ(c.linha(), QStringLiteral("2|-|-|-|xml")) << caso.nome;
            EXPECT_EQ(c.autoridade.pedidos(Servico::ConsultaProtocolo), 0) << caso.nome;
            // The next attempt asks by key first and finds it authorised.
            const emissao::Resposta depois = t.envia(c.cod_nota);
            EXPECT_TRUE(depois.ok) << caso.nome << ": " << depois.mensagem.toStdString();
        } else {
            EXPECT_TRUE(r.ok) << caso.nome << ": " << r.mensagem.toStdString();
        }
        // Every path ends the same: one authorisation request, one query by key and one signature,
        // because the retry asks by key instead of signing and sending again.
        EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml")) << caso.nome;
        EXPECT_EQ(c.autoridade.pedidos(Servico::Autorizacao), 1) << caso.nome;
        EXPECT_EQ(c.autoridade.pedidos(Servico::ConsultaProtocolo), 1) << caso.nome;
        EXPECT_EQ(c.assinaturas, 1) << caso.nome;
    }
}

TEST(Emissao, ReceiptIsFollowedUntilTheBatchIsProcessed)
{
    // false: the asynchronous endereços, where the authorisation answer comes as a receipt to
    // follow.
    Ciclo c(false);
    emissao::Transmissao t = c.transmissao();
    // The first receipt query is answered with 105 and the batch is asked about again; the second
    // query brings the authorisation, so two RetAutorizacao requests are counted.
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
    // A row at situation 0 must exist so the other transaction has a row to lock.
    c.exec("insert into notas_nfe (cod_nota, situacao) select cod_nota, 0 from notas");
    // The other clerk's transmission holds the row.
    fb::Transaction outro(c.cx.Db, "outro");
    // with lock takes the row lock in outro and holds it until the rollback; envia meets it and
    // gives up with nothing signed or sent.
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
    // Once the lock is released the same Transmissao sends normally.
    trava.close();
    outro.rollback();
    EXPECT_TRUE(t.envia(c.cod_nota).ok);
}

TEST(Cancelamento, ReturnsTheStockWithTheCancelledStateOrNothing)
{
    Ciclo c;
    c.itens();
    emissao::Transmissao t = c.transmissao();
    // Authorising does not move the stock: it reads 10 and 5 until a cancellation is believed.
    ASSERT_TRUE(t.envia(c.cod_nota).ok);
    const QString estoque = QStringLiteral("select quantidade from produtos order by cod_produto");
    const QString razao = QStringLiteral("Cliente desistiu da compra");

    // Texts the authority would refuse never leave.
    struct Texto
    {
        QString justificativa, mensagem;
    };
    // Each text is refused before sending: 14 and 256 characters fall outside 15 to 255, a line
    // break is a control character, and € is outside the characters the NF-e accepts.
    const Texto recusados[] = {
        {QStringLiteral("Erro de digita"),
         QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres (tem 14).")},
        {QString(256, QLatin1Char('x')),
         QStringLiteral("A justificativa do cancelamento deve ter de 15 a 255 caracteres (tem 256).")},
        {QStringLiteral("Cliente desistiu\nda compra"),
         QStringLiteral("A justificativa do cancelamento não pode ter quebras de linha nem caracteres de controle.")},
        {QStringLiteral("Preço errado em €uros"),
         QStringLiteral("A justificativa do cancelamento tem um caractere que a NF-e não aceita: €")},
    };
    for (const Texto& r : recusados)
        EXPECT_EQ(t.cancela(c.cod_nota, r.justificativa).mensagem, r.mensagem);
    EXPECT_EQ(c.autoridade.pedidos(Servico::RecepcaoEvento), 0);

    // A product held by another clerk's document: nothing is sent.
    {
        // An open update on product 902 in another transaction holds that row; the cancellation
        // needs it to return stock, so it is refused before any request.
        fb::Transaction outro(c.cx.Db, "outro");
        fb::Query q(outro, "trava", "update produtos set quantidade = quantidade - 1 where cod_produto = 902");
        q.execute();
        const emissao::Resposta r = t.cancela(c.cod_nota, razao);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Um produto desta nota está em uso por outro usuário")));
        outro.rollback();
    }
    EXPECT_EQ(c.autoridade.pedidos(Servico::RecepcaoEvento), 0);

    // Refused, or no answer: the NF-e stays authorised and the stock where it was.
    c.autoridade.roteiro(Servico::RecepcaoEvento, {{P::Responde, 501}, {P::Derruba}, {P::Invalida}});
    // After each one the NF-e stays authorised, the stock stays at 10 and 5, and no event row
    // exists: state and stock change only with a believed cancellation.
    for (int i = 0; i < 3; ++i) {
        const emissao::Resposta r = t.cancela(c.cod_nota, razao);
        EXPECT_FALSE(r.ok) << i;
        EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml")) << i;
        EXPECT_EQ(c.linhas(estoque), (QStringList{"10", "5"})) << i;
        EXPECT_EQ(c.linhas("select count(*) from notas_nfe_eventos"), QStringList{"0"}) << i;
    }

    // The fourth request is unscripted and is registered.
    const emissao::Resposta r = t.cancela(c.cod_nota, razao);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(r.situacao, emissao::Cancelada);
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("NF-e cancelada. Protocolo "))) << r.mensagem.toStdString();
    // Situation 6; the authorisation's cStat, protocol, nfeProc and XML are kept.
    EXPECT_EQ(c.linha(), QStringLiteral("6|100|prot|proc|xml"));
    // 10 + 3 + 2 = 15 and 5 + 1 = 6.
    EXPECT_EQ(c.linhas(estoque), (QStringList{"15", "6"}));
    const QStringList evento =
        c.linhas("select tp_evento, sequencia, texto, cstat, char_length(protocolo), "
                 "iif(xml is null or xml_ret is null, 'sem xml', 'xml') from notas_nfe_eventos");
    // One event row: type 110111, sequence 1, the justification, cStat 135, a protocol of 15
    // characters, and both the request and the answer XML.
    EXPECT_EQ(evento, QStringList{"110111|1|" + razao + "|135|15|xml"});

    // Never twice: the stock came back once.
    EXPECT_EQ(t.cancela(c.cod_nota, razao).mensagem, QStringLiteral("A NF-e desta nota já está cancelada."));
    EXPECT_EQ(c.linhas(estoque), (QStringList{"15", "6"}));
    // 4 = the three scripted failures plus the one registered; the refused texts, the locked
    // product and the repeat sent nothing.
    EXPECT_EQ(c.autoridade.pedidos(Servico::RecepcaoEvento), 4);
    EXPECT_TRUE(c.autoridade.falhas().isEmpty()) << c.autoridade.falhas().join('\n').toStdString();
}

TEST(Cancelamento, OnlyAnAuthorisedNfeWithinTheTimeLimit)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    const QString razao = QStringLiteral("Cliente desistiu da compra");
    // Before any envia there is no authorised NF-e, so nothing is sent.
    EXPECT_EQ(t.cancela(c.cod_nota, razao).mensagem, QStringLiteral("A NF-e desta nota não está autorizada."));
    ASSERT_TRUE(t.envia(c.cod_nota).ok);
    // Moving the receipt time years back puts the NF-e past the 24-hour limit, which is refused
    // without a request.
    c.exec("update notas_nfe set dh_recbto = '2020-01-01T10:00:00-03:00'");
    EXPECT_EQ(t.cancela(c.cod_nota, razao).mensagem,
              QStringLiteral("O prazo de cancelamento desta NF-e (24 horas após a autorização) terminou."));
    EXPECT_EQ(c.autoridade.pedidos(Servico::RecepcaoEvento), 0);
}

TEST(CartaCorrecao, EachLetterTakesTheNextSequenceAndKeepsItsProtocol)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    const QString texto = QStringLiteral("Onde se lê volume 1, leia-se volume 2");
    EXPECT_EQ(t.corrige(c.cod_nota, texto).mensagem, QStringLiteral("A NF-e desta nota não está autorizada."));
    ASSERT_TRUE(t.envia(c.cod_nota).ok);
    // 12 and 1001 characters fall outside 15 to 1000.
    EXPECT_EQ(t.corrige(c.cod_nota, QStringLiteral("Peso errado.")).mensagem,
              QStringLiteral("O texto da carta de correção deve ter de 15 a 1000 caracteres (tem 12)."));
    EXPECT_EQ(t.corrige(c.cod_nota, QString(1001, QLatin1Char('a'))).mensagem,
              QStringLiteral("O texto da carta de correção deve ter de 15 a 1000 caracteres (tem 1001)."));

    // The first letter takes sequence 1.
    EXPECT_TRUE(t.corrige(c.cod_nota, texto).ok);
    // A refused letter takes no number.
    c.autoridade.roteiro(Servico::RecepcaoEvento, {{P::Responde, 573}});
    EXPECT_FALSE(t.corrige(c.cod_nota, texto).ok);
    // The next accepted letter is number 2, so the refused one took no number; the request itself
    // carries nSeqEvento 2.
    const emissao::Resposta r = t.corrige(c.cod_nota, QStringLiteral("Transportadora correta: TRANSPORTES ABC"));
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Carta de correção nº 2 registrada. Protocolo ")))
        << r.mensagem.toStdString();
    EXPECT_TRUE(c.autoridade.ultima(Servico::RecepcaoEvento).contains("<nSeqEvento>2</nSeqEvento>"));
    EXPECT_EQ(c.linhas("select tp_evento, sequencia, cstat, char_length(protocolo) from notas_nfe_eventos "
                       "order by sequencia"),
              (QStringList{"110110|1|135|15", "110110|2|135|15"}));
    // A letter leaves the NF-e authorised.
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
    EXPECT_TRUE(c.autoridade.falhas().isEmpty()) << c.autoridade.falhas().join('\n').toStdString();
}

TEST(Inutilizacao, AVoidedNumberIsNeverAnInvoices)
{
    Ciclo c;
    emissao::Transmissao t = c.transmissao();
    // The one company's key; inutiliza takes company, series, first and last number, and the
    // reason.
    const int empresa = c.linhas("select cod_empresa from empresas").value(0).toInt();
    const QString razao = QStringLiteral("Numeração pulada por erro do sistema");
    // Invoice 1234 exists.
    EXPECT_EQ(t.inutiliza(empresa, 1, 1230, 1240, razao).mensagem,
              QStringLiteral("O número 1234 já é de uma nota desta empresa e não pode ser inutilizado."));
    // A range whose first number is above its last is refused.
    EXPECT_EQ(t.inutiliza(empresa, 1, 1240, 1230, razao).ok, false);
    // "Pulada" has 6 characters.
    EXPECT_EQ(t.inutiliza(empresa, 1, 1235, 1237, QStringLiteral("Pulada")).mensagem,
              QStringLiteral("A justificativa da inutilização deve ter de 15 a 255 caracteres (tem 6)."));
    EXPECT_EQ(c.autoridade.pedidos(Servico::Inutilizacao), 0);

    // Refused by the authority: nothing is stored, so the same range can be tried again at once.
    c.autoridade.roteiro(Servico::Inutilizacao, {{P::Responde, 241}});
    EXPECT_FALSE(t.inutiliza(empresa, 1, 1235, 1237, razao).ok);
    EXPECT_EQ(c.linhas("select count(*) from nfe_inutilizadas"), QStringList{"0"});
    const emissao::Resposta r = t.inutiliza(empresa, 1, 1235, 1237, razao);
    EXPECT_TRUE(r.ok) << r.mensagem.toStdString();
    // Stored once accepted: series 1, 1235 to 1237, and a protocol of 15 characters.
    EXPECT_EQ(c.linhas("select serie, num_inicial, num_final, char_length(protocolo) from nfe_inutilizadas"),
              QStringList{"1|1235|1237|15"});

    // Neither a new invoice nor an altered one takes a voided number of the company's series.
    struct Caso
    {
        const char* sql;
        bool recusa;
    };
    // 1236 is inside the range, both ends 1235 and 1237 count, and 1238 is just outside.
    const Caso casos[] = {
        {"insert into notas (cod_empresa, num_nota) select min(cod_empresa), 1236 from empresas", true},
        {"update notas set num_nota = 1235", true},
        {"update notas set num_nota = 1237", true},
        {"insert into notas (cod_empresa, num_nota) select min(cod_empresa), 1238 from empresas", false},
    };
    // The database refuses the write by raising fb::Error with its message; each case is rolled
    // back so the cases stay independent.
    for (const Caso& caso : casos) {
        fb::Transaction tr(c.cx.Db, "escreve");
        fb::Query q(tr, "escreve", QString::fromLatin1(caso.sql));
        try {
            q.execute();
            EXPECT_FALSE(caso.recusa) << caso.sql;
        } catch (const fb::Error& e) {
            EXPECT_TRUE(caso.recusa) << caso.sql << ": " << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(
                QStringLiteral("O número desta nota foi inutilizado na SEFAZ e não pode ser usado.")))
                << e.text().toStdString();
        }
        tr.rollback();
    }
    // Another series' voided numbers leave this one's alone.
    c.exec("update empresas set nfe_serie = 2");
    c.exec("update notas set num_nota = 1236");
    EXPECT_TRUE(c.autoridade.falhas().isEmpty()) << c.autoridade.falhas().join('\n').toStdString();
}

// Two clerks, each on a connection of their own (on the server when the suite runs
// there), send the same invoice at once: the second is told, and one request leaves.
TEST(Emissao, TwoClerksSendingAtOnceMakeOneRequest)
{
    Ciclo c;
    // A second connection of its own to the same database, so the row lock separates two real
    // sessions.
    TDmConexao cx2{[&c] { return c.banco; }};
    TDmTransmissao dm2{cx2};
    emissao::Transmissao primeiro = c.transmissao();
    emissao::Transmissao segundo = c.transmissao_em(dm2);
    // The first request is held 1500 ms at the authority, long enough for the second clerk to
    // arrive while it is still open.
    c.autoridade.roteiro(Servico::Autorizacao, {{P::Demora, 0, 1500}});
    emissao::Resposta r1;
    // r1 is written on the thread and read only after the join.
    std::thread fio([&] { r1 = primeiro.envia(c.cod_nota); });
    // The first clerk's request is on its way once the authority has taken it.
    for (int i = 0; i < 200 && c.autoridade.pedidos(Servico::Autorizacao) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const emissao::Resposta r2 = segundo.envia(c.cod_nota);
    fio.join();
    EXPECT_TRUE(r1.ok) << r1.mensagem.toStdString();
    EXPECT_FALSE(r2.ok);
    EXPECT_EQ(r2.mensagem,
              QStringLiteral("A NF-e desta nota está sendo transmitida por outro usuário. Aguarde e consulte."));
    EXPECT_EQ(c.autoridade.pedidos(Servico::Autorizacao), 1);
    EXPECT_EQ(c.linha(), QStringLiteral("3|100|prot|proc|xml"));
}
