/*
 * Carries an invoice's NF-e through sending, querying, events, voiding and contingency. It works
 * inside TDmTransmissao's Trans_Nfe transaction, whose row lock (trava) keeps a second user out.
 * Each state is committed as soon as it is reached, which releases the lock, and trava then takes
 * the row again before anything else is done. A send goes through these steps: make sure the row
 * exists, lock it and read it (emitente), store the signed XML as sent, send it, then either poll
 * the receipt (recibo) or apply the protocol (aplica). Any answer that leaves the outcome unknown
 * rolls back and leaves the row "sent", so the next attempt queries the key (pergunta) before it
 * sends again. Events, voiding and contingency read the same company data and report in the same
 * Resposta.
 */
#include "nfe/emissao/Transmissao.h"

#include "nfe/transmissao/Assinados.h"
#include "nfe/xml/Montador.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

namespace emissao {

using sefaz::Falha;
namespace tx = transmissao;

namespace {

// Shown whenever the row's lock is held by another transaction.
const QString kEmUso =
    QStringLiteral("A NF-e desta nota está sendo transmitida por outro usuário. Aguarde e consulte.");

bool autorizado(int cStat)
{
    // The statuses this code treats as authorised; both store the nfeProc and mark the invoice
    // Autorizada.
    return cStat == 100 || cStat == 150;
}

bool denegado(int cStat)
{
    // Statuses treated as denial: the nfeProc is still stored, but the invoice ends Denegada.
    return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303;
}

qint64 novo_lote()
{
    // Milliseconds since the epoch, kept to at most 15 digits by the modulo; two sends in the same
    // millisecond get the same batch number.
    return QDateTime::currentMSecsSinceEpoch() % 1000000000000000LL;
}

} // namespace

// Joins the company's data (uf, cnpj, tpAmb, tpEmisEmpresa) with the NOTAS_NFE row read under the
// lock; status_servico and le_empresa fill only the company part.
struct Transmissao::Emitente
{
    QString uf, cnpj;
    // Defaults to 2 when the company has no environment set.
    int tpAmb = 2;
    // The row of NOTAS_NFE as read under the lock.
    int situacao = 0;
    QString chave, recibo, dhEmi, protocolo, dhRecbto;
    // Defaults to 1 when the row has no emission type yet.
    int tpEmis = 1;
    int tpAmbNfe = 0; // the environment the NF-e went to; 0 before it was signed
    int tpEmisEmpresa = 1; // the company's emission now: 1, or its SVC's 6 or 7
    QByteArray xml;
};

// Returns an empty string when the text is acceptable, otherwise the first rule it breaks. The
// rules are length within [minimo, maximo], no leading or trailing space, no C0 or C1 control
// characters, and nothing above U+00FF.
QString recusa_texto(const QString& texto, int minimo, int maximo, const QString& nome)
{
    if (texto.size() < minimo || texto.size() > maximo)
        return QStringLiteral("%1 deve ter de %2 a %3 caracteres (tem %4).").arg(nome).arg(minimo).arg(maximo).arg(texto.size());
    if (texto.front().isSpace() || texto.back().isSpace())
        return QStringLiteral("%1 não pode começar nem terminar com espaços.").arg(nome);
    for (const QChar ch : texto) {
        if (ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() < 0xA0))
            return QStringLiteral("%1 não pode ter quebras de linha nem caracteres de controle.").arg(nome);
        if (ch.unicode() > 0xFF)
            return QStringLiteral("%1 tem um caractere que a NF-e não aceita: %2").arg(nome, QString(ch));
    }
    return {};
}

Transmissao::Transmissao(TDmTransmissao& dm, const sefaz::Enderecos& enderecos, const sefaz::Credencial& credencial,
                         Gerador gerador, const nfe::Certificado* certificado)
    : espera([](int ms) { QThread::msleep(ulong(ms)); }), dm_(dm), enderecos_(enderecos), credencial_(credencial),
      gerador_(std::move(gerador)), certificado_(certificado)
{
}

// On success Qy_trava is left open on the locked row, and the caller must either read it
// (emitente) or close it. On a lock conflict or a missing row the transaction is rolled back, and
// r says why. Any other database error propagates.
bool Transmissao::trava(int cod_nota, Resposta* r, const QString& sem_nfe)
{
    fb::Query& q = dm_.Qy_trava;
    q.close();
    q.setInt("cod_nota", cod_nota);
    try {
        q.open();
        // The lock is taken by the fetch itself, so a conflict surfaces here as an fb::Error.
        q.first();
    } catch (const fb::Error& e) {
        if (!e.isLockConflict())
            throw;
        q.close();
        dm_.Trans_Nfe.rollback();
        r->mensagem = kEmUso;
        return false;
    }
    if (q.isEmpty()) {
        q.close();
        dm_.Trans_Nfe.rollback();
        // Callers may pass their own message for a missing row; events pass kSemNfeAutorizada.
        r->mensagem = sem_nfe.isEmpty() ? QStringLiteral("Nota %1 não encontrada.").arg(cod_nota) : sem_nfe;
        return false;
    }
    return true;
}

// Precondition: trava succeeded and Qy_trava is open on the row; it is closed here once read.
Transmissao::Emitente Transmissao::emitente(int cod_nota)
{
    Emitente e;
    fb::Query& t = dm_.Qy_trava;
    e.situacao = t.asInt("situacao");
    e.chave = t.asString("chave").trimmed();
    e.recibo = t.asString("recibo").trimmed();
    // Null columns mean never signed: tpEmis falls back to 1 and tpAmbNfe to 0, which evento reads
    // as "use the company's environment".
    e.tpEmis = t.isNull("tp_emis") ? 1 : t.asInt("tp_emis");
    e.dhEmi = t.asString("dh_emi").trimmed();
    e.protocolo = t.asString("protocolo").trimmed();
    e.dhRecbto = t.asString("dh_recbto").trimmed();
    e.tpAmbNfe = t.isNull("tp_amb") ? 0 : t.asInt("tp_amb");
    e.xml = t.asBytes("xml");
    t.close();
    fb::Query& q = dm_.Qy_emitente;
    q.setInt("cod_nota", cod_nota);
    q.open();
    e.uf = q.asString("estado").trimmed().toUpper();
    e.cnpj = q.asString("cnpj");
    e.cnpj.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    e.tpAmb = q.isNull("nfe_ambiente") ? 2 : q.asInt("nfe_ambiente");
    // The contingency column is selected only when the constructor set the slot (newer databases);
    // any stored value other than 6 or 7 counts as normal emission, 1.
    if (!q.slot("contingencia").isEmpty() && !q.isNull("nfe_contingencia")) {
        const int tp = q.asInt("nfe_contingencia");
        e.tpEmisEmpresa = tp == 6 || tp == 7 ? tp : 1;
    }
    q.close();
    return e;
}

tx::Configuracao Transmissao::configuracao(const Emitente& e, bool contingencia) const
{
    tx::Configuracao c;
    c.enderecos = enderecos_;
    c.conexao = enderecos_.conexao();
    c.uf = e.uf;
    // cUF is derived from the state letters; an unknown state gives whatever nfe::codigo_uf
    // returns for it.
    c.cUF = nfe::codigo_uf(e.uf);
    c.tpAmb = e.tpAmb;
    c.contingencia = contingencia;
    return c;
}

// Writes one row and commits at once, which also ends the lock held by Trans_Nfe.
void Transmissao::grava(fb::Query& q, int cod_nota)
{
    q.setInt("cod_nota", cod_nota);
    q.executeOne();
    dm_.Trans_Nfe.commit();
}

Resposta Transmissao::incerta(const tx::Resultado& t)
{
    // The row stays "sent": the next attempt asks before it sends.
    dm_.Trans_Nfe.rollback();
    Resposta r;
    r.situacao = Enviada;
    r.mensagem = QStringLiteral("Sem resposta válida do autorizador: %1\nA situação da NF-e será consultada antes de "
                                "qualquer novo envio.")
                     .arg(t.erro);
    return r;
}

// Stores the authority's answer for the key in a single commit. Authorised or denied answers keep
// the protocol and the nfeProc; anything else becomes Rejeitada with both cleared.
Resposta Transmissao::aplica(int cod_nota, const tx::Protocolo& p, const QByteArray& xml)
{
    Resposta r;
    r.cStat = p.cStat;
    fb::Query& q = dm_.Qy_retorno;
    q.setInt("cstat", p.cStat);
    // The reason is cut to 255 characters before it is stored.
    q.setText("motivo", p.xMotivo.left(255));
    q.setText("dh_recbto", p.dhRecbto);
    if (autorizado(p.cStat) || denegado(p.cStat)) {
        // The nfeProc joins the signed XML and the protocol; if it fails the schema nothing is
        // written and the row stays "sent".
        const QByteArray proc = tx::nfe_proc(xml, p.xml);
        QString erro;
        if (!tx::valida(proc, tx::esquema::kProcNFe, &erro))
            return incerta({Falha::Incerta, QStringLiteral("o protocolo não forma um nfeProc válido: %1").arg(erro)});
        r.situacao = autorizado(p.cStat) ? Autorizada : Denegada;
        q.setInt("situacao", r.situacao);
        q.setText("protocolo", p.nProt);
        q.setBlobBytes("xml_proc", proc);
        // ok only for authorisation; a denial is final but not a success.
        r.ok = r.situacao == Autorizada;
        r.mensagem = r.ok ? QStringLiteral("NF-e autorizada. Protocolo %1 de %2.").arg(p.nProt, p.dhRecbto)
                          : QStringLiteral("Uso denegado: %1 - %2. Protocolo %3.").arg(p.cStat).arg(p.xMotivo, p.nProt);
    } else {
        r.situacao = Rejeitada;
        q.setInt("situacao", r.situacao);
        q.setNull("protocolo");
        q.setNull("xml_proc");
        r.mensagem = QStringLiteral("NF-e rejeitada: %1 - %2").arg(p.cStat).arg(p.xMotivo);
    }
    // The commit that closes the send releases the row.
    grava(q, cod_nota);
    return r;
}

// What an authorisation request's answer leads to: a receipt is stored and followed; the
// invoice's own protocol applied; otherwise the batch itself was refused (225...) and
// nothing of it was registered.
Resposta Transmissao::resposta_envio(int cod_nota, const Emitente& e, tx::Cliente& c, const tx::Retorno& ret)
{
    // 103 means the batch was taken for processing: the receipt is committed first, so a lost
    // answer can still be followed later by receipt.
    if (ret.cStat == 103) {
        dm_.Qy_recibo.setText("recibo", ret.nRec);
        grava(dm_.Qy_recibo, cod_nota);
        Resposta r;
        // The commit released the lock, so the row is taken again before polling; the query is
        // closed but the transaction keeps the lock.
        if (!trava(cod_nota, &r))
            return r;
        dm_.Qy_trava.close();
        return recibo(cod_nota, e, c, ret.nRec);
    }
    // The invoice's own protocol is applied unless it reports a duplicate (204); then the batch's
    // status stands in as the protocol, which aplica stores as a rejection.
    if (ret.protocolo && ret.protocolo->cStat != 204)
        return aplica(cod_nota, *ret.protocolo, e.xml);
    tx::Protocolo lote;
    lote.cStat = ret.cStat;
    lote.xMotivo = ret.xMotivo;
    lote.dhRecbto = ret.dhRecbto;
    return aplica(cod_nota, lote, e.xml);
}

Resposta Transmissao::recibo(int cod_nota, const Emitente& e, tx::Cliente& c, const QString& nRec)
{
    // Up to three queries, each one second after the last, about three seconds in all before it
    // gives up.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        espera(1000);
        tx::Retorno ret;
        const tx::Resultado t = c.consulta_recibo(nRec, &ret);
        if (!t.ok())
            return incerta(t);
        // Applied only when the protocol names this key.
        if (ret.cStat == 104 && ret.protocolo && ret.protocolo->chave == e.chave)
            return aplica(cod_nota, *ret.protocolo, e.xml);
        // 105 means the batch is still being processed, so the loop tries again.
        if (ret.cStat != 105) {
            // The receipt is not known (106) or the batch was refused: the key decides.
            return pergunta(cod_nota, e, false);
        }
    }
    // Still processing after three tries: the row stays "sent" with its receipt, and a later
    // consulta or envia polls it again.
    dm_.Trans_Nfe.rollback();
    Resposta r;
    r.situacao = Enviada;
    r.mensagem = QStringLiteral("Lote em processamento no autorizador. Consulte a NF-e em instantes.");
    return r;
}

Resposta Transmissao::pergunta(int cod_nota, const Emitente& e, bool enviar_se_desconhecida)
{
    // The query goes to the service the NF-e was signed for: contingency when its tpEmis is 6 or
    // 7.
    const tx::Configuracao cfg = configuracao(e, e.tpEmis == 6 || e.tpEmis == 7);
    tx::Cliente c(cfg, credencial_);
    tx::Retorno ret;
    const tx::Resultado t = c.consulta(e.chave, &ret);
    if (!t.ok())
        return incerta(t);
    // A final answer for this exact key is stored as if it had come from the send.
    if (ret.protocolo && ret.protocolo->chave == e.chave
        && (autorizado(ret.protocolo->cStat) || denegado(ret.protocolo->cStat)))
        return aplica(cod_nota, *ret.protocolo, e.xml);
    // 217 means the authority does not know the key; only envia's path for a sent NF-e without a
    // receipt passes true.
    if (ret.cStat == 217 && enviar_se_desconhecida) {
        // The authority never took it in: sending it now is not sending it twice.
        Resposta r;
        tx::Retorno env;
        const tx::Resultado s = c.autoriza(e.xml, novo_lote(), &env);
        // The request never left, so the row stays "sent" from its earlier commit and the next
        // attempt queries again.
        if (s.falha == Falha::NaoEnviada) {
            dm_.Trans_Nfe.rollback();
            r.situacao = Enviada;
            r.mensagem = s.erro;
            return r;
        }
        if (!s.ok())
            return incerta(s);
        return resposta_envio(cod_nota, e, c, env);
    }
    // Any other answer changes nothing: the row keeps its state, and the status and reason are
    // only shown.
    dm_.Trans_Nfe.rollback();
    Resposta r;
    r.situacao = e.situacao;
    r.cStat = ret.cStat;
    r.mensagem = QStringLiteral("Consulta da NF-e: %1 - %2").arg(ret.cStat).arg(ret.xMotivo);
    return r;
}

Resposta Transmissao::envia(int cod_nota)
{
    Resposta r;
    try {
        // Starts from a clean transaction, dropping anything left by an earlier call.
        dm_.Trans_Nfe.rollback();
        try {
            // Creates the NOTAS_NFE row in state 0 when the invoice exists and has none; it is
            // committed before the lock is taken so that the lock has a row to hold.
            dm_.Qy_garante.setInt("cod_nota", cod_nota);
            dm_.Qy_garante.execute();
            dm_.Trans_Nfe.commit();
        } catch (const fb::Error& e) {
            // Another clerk made the row at the same moment: it is there either way.
            dm_.Trans_Nfe.rollback();
            if (!e.isDuplicateKey() && !e.isLockConflict())
                throw;
        }
        // From here to the first grava the row stays locked, so two users cannot both sign and
        // send.
        if (!trava(cod_nota, &r))
            return r;
        Emitente e = emitente(cod_nota);
        r.situacao = e.situacao;
        switch (e.situacao) {
        case Autorizada:
        case Denegada:
        case Cancelada:
            dm_.Trans_Nfe.rollback();
            r.ok = e.situacao == Autorizada;
            r.mensagem = QStringLiteral("A NF-e desta nota já está %1.").arg(nome_situacao(e.situacao).toLower());
            return r;
        // With no receipt only the key can tell; with one, the receipt is polled in the emission
        // it was sent in.
        case Enviada:
            // It may have reached the authority: ask before sending anything.
            if (e.recibo.isEmpty())
                return pergunta(cod_nota, e, true);
            {
                tx::Cliente c(configuracao(e, e.tpEmis == 6 || e.tpEmis == 7), credencial_);
                return recibo(cod_nota, e, c, e.recibo);
            }
        default:
            break;
        }
        // Signed in the emission the company has left (into contingency or back): signed
        // again in the one it is in now, as the authority it goes to expects.
        const bool outra_emissao = e.tpEmis != e.tpEmisEmpresa && gerador_;
        // Rows not yet signed, rejected ones, and those signed for another emission are signed
        // again; only a signed row with its XML is sent as it is.
        if (e.situacao != Assinada || e.xml.isEmpty() || outra_emissao) {
            // Not signed yet, or refused: signed (again) now.
            NfeAssinada nova;
            // The default message stands when there is no generator; a generator that fails may
            // replace it.
            QString erro = QStringLiteral("Gere o XML da NF-e desta nota antes de transmiti-la.");
            if (!gerador_ || !gerador_(cod_nota, &nova, &erro)) {
                dm_.Trans_Nfe.rollback();
                r.mensagem = erro;
                return r;
            }
            e.xml = nova.xml;
            e.chave = nova.chave;
            e.tpEmis = nova.tpEmis;
            fb::Query& q = dm_.Qy_assinada;
            q.setText("chave", nova.chave);
            q.setInt("serie", nova.serie);
            q.setParam("numero", nova.numero);
            q.setInt("tp_amb", nova.tpAmb);
            q.setInt("tp_emis", nova.tpEmis);
            q.setText("dh_emi", nova.dhEmi);
            q.setBlobBytes("xml", nova.xml);
            // Committed before sending: the signed XML and the "sent" state exist even if the
            // program stops mid-request.
            grava(q, cod_nota);
        } else {
            // Signed before and never sent: marked sent before it leaves.
            fb::Query& q = dm_.Qy_assinada;
            const QString chave = e.chave;
            q.setText("chave", chave);
            // Series and number are taken from the key's digits: characters 22-24 give the series
            // ("001" gives 1) and 25-33 the number.
            q.setInt("serie", chave.mid(22, 3).toInt());
            q.setParam("numero", chave.mid(25, 9).toLongLong());
            q.setInt("tp_amb", e.tpAmb);
            q.setInt("tp_emis", e.tpEmis);
            q.setText("dh_emi", e.dhEmi);
            q.setBlobBytes("xml", e.xml);
            grava(q, cod_nota);
        }
        // Taken again because grava's commit released it; Qy_trava is closed but the lock stays
        // with Trans_Nfe until the next commit or rollback.
        if (!trava(cod_nota, &r))
            return r;
        dm_.Qy_trava.close();
        tx::Cliente c(configuracao(e, e.tpEmis == 6 || e.tpEmis == 7), credencial_);
        tx::Retorno ret;
        const tx::Resultado t = c.autoriza(e.xml, novo_lote(), &ret);
        if (t.falha == Falha::NaoEnviada) {
            // The request never left: Qy_nao_enviada moves only a row still "sent" back to signed
            // and commits, so the next call sends it without querying first.
            grava(dm_.Qy_nao_enviada, cod_nota);
            r.situacao = Assinada;
            r.mensagem = t.erro;
            return r;
        }
        if (!t.ok())
            return incerta(t);
        // A duplicate (204) means the authority already holds this key, so its protocol is fetched
        // instead of storing a rejection.
        if (ret.cStat != 103 && ret.protocolo && ret.protocolo->cStat == 204)
            return pergunta(cod_nota, e, false); // a duplicate: the authority has it already
        return resposta_envio(cod_nota, e, c, ret);
    } catch (const fb::Error& e) {
        dm_.Qy_trava.close();
        dm_.Trans_Nfe.rollback();
        r.mensagem = e.text();
        return r;
    }
}

Resposta Transmissao::consulta(int cod_nota)
{
    Resposta r;
    try {
        dm_.Trans_Nfe.rollback();
        if (!trava(cod_nota, &r))
            return r;
        Emitente e = emitente(cod_nota);
        r.situacao = e.situacao;
        // Nothing was sent, so there is nothing to query.
        if (e.chave.isEmpty() || e.situacao == Nenhuma || e.situacao == Assinada) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = QStringLiteral("A NF-e desta nota não foi enviada.");
            return r;
        }
        if (e.situacao != Enviada) {
            // A final state is kept; the authority's word is only shown.
            tx::Cliente c(configuracao(e, e.tpEmis == 6 || e.tpEmis == 7), credencial_);
            tx::Retorno ret;
            const tx::Resultado t = c.consulta(e.chave, &ret);
            // Rolled back: a final state is never overwritten by a query.
            dm_.Trans_Nfe.rollback();
            r.ok = t.ok();
            r.cStat = ret.cStat;
            r.mensagem = t.ok() ? QStringLiteral("NF-e %1. Autorizador: %2 - %3")
                                      .arg(nome_situacao(e.situacao))
                                      .arg(ret.cStat)
                                      .arg(ret.xMotivo)
                                : t.erro;
            return r;
        }
        // Only a sent NF-e is updated from the authority's answer, and it is never sent again from
        // here.
        return pergunta(cod_nota, e, false);
    } catch (const fb::Error& e) {
        dm_.Qy_trava.close();
        dm_.Trans_Nfe.rollback();
        r.mensagem = e.text();
        return r;
    }
}

Resposta Transmissao::status_servico(const QString& uf, int tpAmb)
{
    Emitente e;
    e.uf = uf;
    e.tpAmb = tpAmb;
    // Only uf and tpAmb are set; the service is always the state's own authoriser, never
    // contingency.
    tx::Cliente c(configuracao(e, false), credencial_);
    tx::Retorno ret;
    const tx::Resultado t = c.status(&ret);
    Resposta r;
    // ok only when the call went through and the authority answered 107.
    r.ok = t.ok() && ret.cStat == 107;
    r.cStat = ret.cStat;
    r.mensagem =
        t.ok() ? QStringLiteral("%1 (%2): %3 - %4").arg(c.autorizador(), uf).arg(ret.cStat).arg(ret.xMotivo) : t.erro;
    return r;
}

namespace {

const QString kSemNfeAutorizada = QStringLiteral("A NF-e desta nota não está autorizada.");

QString sem_resposta(const tx::Resultado& t)
{
    // NaoEnviada means the request never left, so its error is shown as is; otherwise the outcome
    // is unknown and the user is told to query.
    return t.falha == Falha::NaoEnviada
               ? t.erro
               : QStringLiteral("Sem resposta válida do autorizador: %1\nConsulte a NF-e antes de tentar de novo.").arg(t.erro);
}

} // namespace

Resposta Transmissao::cancela(int cod_nota, const QString& justificativa)
{
    return evento(cod_nota, tx::kCancelamento, justificativa);
}

Resposta Transmissao::corrige(int cod_nota, const QString& correcao)
{
    return evento(cod_nota, tx::kCartaCorrecao, correcao);
}

// Handles cancellations and correction letters. The text is checked first and the certificate must
// be open, with nothing touched until both pass. The NF-e must be Autorizada. The event is signed,
// sent, and stored only when the authority registers it. A cancellation also returns the items'
// stock and marks the invoice cancelled in the same commit.
Resposta Transmissao::evento(int cod_nota, int tipo, const QString& texto)
{
    const bool cancelamento = tipo == tx::kCancelamento;
    Resposta r;
    r.mensagem = cancelamento ? recusa_texto(texto, kJustificativaMinima, kJustificativaMaxima,
                                             QStringLiteral("A justificativa do cancelamento"))
                              : recusa_texto(texto, kCorrecaoMinima, kCorrecaoMaxima,
                                             QStringLiteral("O texto da carta de correção"));
    if (!r.mensagem.isEmpty())
        return r;
    if (!certificado_) {
        r.mensagem = QStringLiteral("O certificado digital da empresa não foi aberto.");
        return r;
    }
    try {
        dm_.Trans_Nfe.rollback();
        if (!trava(cod_nota, &r, kSemNfeAutorizada))
            return r;
        const Emitente e = emitente(cod_nota);
        r.situacao = e.situacao;
        // Every refusal after the lock rolls back, dropping the lock and any product locks, and
        // returns r with the message.
        const auto recusa = [&](const QString& mensagem) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = mensagem;
            return r;
        };
        if (e.situacao == Cancelada)
            return recusa(cancelamento ? QStringLiteral("A NF-e desta nota já está cancelada.")
                                       : QStringLiteral("A NF-e desta nota está cancelada."));
        if (e.situacao != Autorizada)
            return recusa(kSemNfeAutorizada);
        tx::Evento ev;
        ev.tipo = tipo;
        ev.chave = e.chave;
        // The event goes to the environment the NF-e was signed in; 0 (never recorded) falls back
        // to the company's.
        ev.tpAmb = e.tpAmbNfe ? e.tpAmbNfe : e.tpAmb;
        ev.cnpj = e.cnpj;
        ev.quando = QDateTime::currentDateTime();
        ev.texto = texto;
        if (cancelamento) {
            const QDateTime autorizada = QDateTime::fromString(e.dhRecbto, Qt::ISODate);
            // An authorisation time that cannot be read is treated as past the deadline; the limit
            // is kPrazoCancelamentoHoras times 3600 seconds from dhRecbto.
            if (!autorizada.isValid() || autorizada.secsTo(ev.quando) > qint64(kPrazoCancelamentoHoras) * 3600)
                return recusa(QStringLiteral("O prazo de cancelamento desta NF-e (%1 horas após a autorização) terminou.")
                                  .arg(kPrazoCancelamentoHoras));
            ev.protocolo = e.protocolo;
            // The stock comes back in the commit that marks it cancelled: its products are
            // held before the request leaves, so that commit cannot meet another user's lock.
            try {
                dm_.Qy_trava_estoque.setInt("cod_nota", cod_nota);
                // A no-op update that locks every product of the invoice's items in Trans_Nfe.
                dm_.Qy_trava_estoque.execute();
            } catch (const fb::Error& erro) {
                if (!erro.isLockConflict())
                    throw;
                return recusa(QStringLiteral("Um produto desta nota está em uso por outro usuário. Nada foi enviado; "
                                             "tente de novo em instantes."));
            }
        } else {
            fb::Query& s = dm_.Qy_sequencia;
            s.setInt("cod_nota", cod_nota);
            s.setInt("tp_evento", tipo);
            s.open();
            // One more than the highest sequence stored for this event type, 1 for the first; the
            // row lock keeps two users from taking the same number.
            ev.sequencia = s.value(0).toInt();
            s.close();
            if (ev.sequencia > kMaximoCorrecoes)
                return recusa(QStringLiteral("Esta NF-e já tem %1 cartas de correção, o limite do autorizador.")
                                  .arg(kMaximoCorrecoes));
        }
        QByteArray assinado;
        QString erro;
        // The signer's reason is shown as the refusal.
        if (!tx::evento_assinado(ev, *certificado_, &assinado, &erro))
            return recusa(erro);
        tx::Cliente c(configuracao(e, e.tpEmis == 6 || e.tpEmis == 7), credencial_);
        tx::RetEvento ret;
        const tx::Resultado t = c.evento(assinado, tipo, novo_lote(), &ret);
        if (!t.ok())
            return recusa(sem_resposta(t));
        // The event's own status when present, otherwise the batch's.
        r.cStat = ret.cStatEvento ? ret.cStatEvento : ret.cStat;
        // 135 registered; 155 a cancellation past the limit the state still takes; 136 a
        // letter registered without its NF-e at hand.
        const bool registrado =
            ret.cStatEvento == 135 || ret.cStatEvento == (cancelamento ? 155 : 136);
        // Anything else was not registered: nothing is written and the lock is dropped.
        if (!registrado)
            return recusa((cancelamento ? QStringLiteral("Cancelamento não registrado: %1 - %2")
                                        : QStringLiteral("Carta de correção não registrada: %1 - %2"))
                              .arg(r.cStat)
                              .arg(ret.cStatEvento ? ret.xMotivoEvento : ret.xMotivo));
        if (cancelamento) {
            // Adds each product's summed quantity over the invoice's items back to its stock,
            // treating a null stock as 0.
            dm_.Qy_devolve_estoque.setInt("cod_nota", cod_nota);
            dm_.Qy_devolve_estoque.execute();
            dm_.Qy_cancelada.setInt("cod_nota", cod_nota);
            // Moves only a row still authorised to cancelled.
            dm_.Qy_cancelada.executeOne();
        }
        fb::Query& q = dm_.Qy_evento;
        q.setInt("cod_nota", cod_nota);
        q.setInt("tp_evento", tipo);
        q.setInt("sequencia", ev.sequencia);
        q.setText("texto", texto);
        q.setInt("cstat", ret.cStatEvento);
        q.setText("motivo", ret.xMotivoEvento.left(255));
        q.setText("protocolo", ret.nProt);
        q.setText("dh_registro", ret.dhRegEvento);
        q.setBlobBytes("xml", assinado);
        q.setBlobBytes("xml_ret", ret.xml);
        q.execute();
        // Stock, state and event row are committed together.
        dm_.Trans_Nfe.commit();
        r.ok = true;
        if (cancelamento) {
            r.situacao = Cancelada;
            r.mensagem = QStringLiteral("NF-e cancelada. Protocolo %1 de %2.").arg(ret.nProt, ret.dhRegEvento);
        } else {
            r.mensagem = QStringLiteral("Carta de correção nº %1 registrada. Protocolo %2 de %3.")
                             .arg(ev.sequencia)
                             .arg(ret.nProt, ret.dhRegEvento);
        }
        return r;
    } catch (const fb::Error& e) {
        dm_.Qy_trava.close();
        dm_.Trans_Nfe.rollback();
        r.ok = false;
        r.mensagem = e.text();
        return r;
    }
}

Resposta Transmissao::inutiliza(int cod_empresa, int serie, int de, int ate, const QString& justificativa)
{
    Resposta r;
    r.mensagem = recusa_texto(justificativa, kJustificativaMinima, kJustificativaMaxima,
                              QStringLiteral("A justificativa da inutilização"));
    if (!r.mensagem.isEmpty())
        return r;
    // Ranges checked before anything is signed: numbers 1 to 999999999 with the first not above
    // the last, and series 0 to 999.
    if (de < 1 || ate < de || ate > 999999999 || serie < 0 || serie > 999) {
        r.mensagem = QStringLiteral("Informe uma faixa de números válida (de 1 a 999999999, a inicial até a final) e "
                                    "uma série de 0 a 999.");
        return r;
    }
    if (!certificado_) {
        r.mensagem = QStringLiteral("O certificado digital da empresa não foi aberto.");
        return r;
    }
    try {
        dm_.Trans_Nfe.rollback();
        Emitente e;
        if (!le_empresa(cod_empresa, &e, &r))
            return r;
        fb::Query& u = dm_.Qy_numeros_usados;
        u.setInt("cod_empresa", cod_empresa);
        u.setInt("de", de);
        u.setInt("ate", ate);
        u.open();
        // The lowest invoice number of the company inside the range, or null when none; the check
        // does not look at the series.
        const QVariant usado = u.value(0);
        u.close();
        if (!usado.isNull()) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = QStringLiteral("O número %1 já é de uma nota desta empresa e não pode ser inutilizado.")
                             .arg(usado.toLongLong());
            return r;
        }
        tx::Inutilizacao i;
        i.tpAmb = e.tpAmb;
        i.cUF = nfe::codigo_uf(e.uf);
        // The year's last two digits.
        i.ano = QDate::currentDate().year() % 100;
        i.cnpj = e.cnpj;
        i.serie = serie;
        i.de = de;
        i.ate = ate;
        i.justificativa = justificativa;
        QByteArray assinado;
        QString erro;
        if (!tx::inutilizacao_assinada(i, *certificado_, &assinado, &erro)) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = erro;
            return r;
        }
        // The voiding has no contingency service.
        tx::Cliente c(configuracao(e, false), credencial_);
        tx::RetInut ret;
        const tx::Resultado t = c.inutiliza(assinado, &ret);
        if (!t.ok()) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = sem_resposta(t);
            return r;
        }
        r.cStat = ret.cStat;
        // Only 102 counts as voided; any other answer stores nothing.
        if (ret.cStat != 102) {
            dm_.Trans_Nfe.rollback();
            r.mensagem = QStringLiteral("Inutilização não homologada: %1 - %2").arg(ret.cStat).arg(ret.xMotivo);
            return r;
        }
        fb::Query& q = dm_.Qy_inutilizada;
        q.setInt("cod_empresa", cod_empresa);
        q.setInt("serie", serie);
        q.setInt("num_inicial", de);
        q.setInt("num_final", ate);
        q.setText("justificativa", justificativa);
        q.setInt("tp_amb", e.tpAmb);
        q.setText("protocolo", ret.nProt);
        q.setText("dh_recbto", ret.dhRecbto);
        q.setBlobBytes("xml", assinado);
        q.setBlobBytes("xml_ret", ret.xml);
        q.execute();
        dm_.Trans_Nfe.commit();
        r.ok = true;
        r.mensagem = QStringLiteral("Números %1 a %2 da série %3 inutilizados. Protocolo %4 de %5.")
                         .arg(de)
                         .arg(ate)
                         .arg(serie)
                         .arg(ret.nProt, ret.dhRecbto);
        return r;
    } catch (const fb::Error& e) {
        dm_.Trans_Nfe.rollback();
        r.ok = false;
        r.mensagem = e.text();
        return r;
    }
}

// Fills only uf, cnpj and tpAmb; a missing company rolls back and sets the message.
bool Transmissao::le_empresa(int cod_empresa, Emitente* e, Resposta* r)
{
    fb::Query& emp = dm_.Qy_empresa;
    emp.setInt("cod_empresa", cod_empresa);
    emp.open();
    if (emp.isEmpty()) {
        emp.close();
        dm_.Trans_Nfe.rollback();
        r->mensagem = QStringLiteral("Empresa %1 não encontrada.").arg(cod_empresa);
        return false;
    }
    e->uf = emp.asString("estado").trimmed().toUpper();
    e->cnpj = emp.asString("cnpj");
    // Only the digits are kept, so a CNPJ typed with dots, slash and dash still works.
    e->cnpj.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    e->tpAmb = emp.isNull("nfe_ambiente") ? 2 : emp.asInt("nfe_ambiente");
    emp.close();
    return true;
}

Resposta Transmissao::entra_contingencia(int cod_empresa, const QString& justificativa)
{
    Resposta r;
    r.mensagem = recusa_texto(justificativa, kJustificativaMinima, kContingenciaMaxima,
                              QStringLiteral("A justificativa da contingência"));
    if (!r.mensagem.isEmpty())
        return r;
    try {
        dm_.Trans_Nfe.rollback();
        Emitente e;
        if (!le_empresa(cod_empresa, &e, &r))
            return r;
        // Nothing read needs to stay locked while the services are called.
        dm_.Trans_Nfe.rollback();
        const QString svc = enderecos_.autorizador(e.uf, true);
        // The name of the state's contingency authoriser chooses tpEmis: 6 for SVC-AN, 7 for
        // SVC-RS; any other name refuses.
        const int tpEmis = svc == QLatin1String("SVC-AN") ? 6 : svc == QLatin1String("SVC-RS") ? 7 : 0;
        if (!tpEmis) {
            r.mensagem = QStringLiteral("A tabela de endereços não tem o autorizador de contingência do estado %1.")
                             .arg(e.uf);
            return r;
        }
        // Only while the company's own authoriser is not working.
        tx::Cliente c(configuracao(e, false), credencial_);
        tx::Retorno ret;
        const tx::Resultado t = c.status(&ret);
        // Refused only when the own authoriser answers 107; a failed call or any other status lets
        // the company enter contingency.
        if (t.ok() && ret.cStat == 107) {
            r.cStat = ret.cStat;
            r.mensagem = QStringLiteral("O autorizador %1 está em operação (%2 - %3): a contingência não é permitida.")
                             .arg(c.autorizador())
                             .arg(ret.cStat)
                             .arg(ret.xMotivo);
            return r;
        }
        fb::Query& q = dm_.Qy_contingencia;
        q.setInt("tp_emis", tpEmis);
        q.setText("dh_cont", tx::data_hora(QDateTime::currentDateTime()));
        q.setText("just_cont", justificativa);
        q.setInt("cod_empresa", cod_empresa);
        q.executeOne();
        dm_.Trans_Nfe.commit();
        r.ok = true;
        r.mensagem = QStringLiteral("Empresa em contingência: as NF-e vão para o %1 até que a contingência seja "
                                    "encerrada.")
                         .arg(svc);
        return r;
    } catch (const fb::Error& e) {
        dm_.Trans_Nfe.rollback();
        r.ok = false;
        r.mensagem = e.text();
        return r;
    }
}

Resposta Transmissao::sai_contingencia(int cod_empresa)
{
    Resposta r;
    try {
        dm_.Trans_Nfe.rollback();
        fb::Query& q = dm_.Qy_contingencia;
        // 0 is stored; emitente reads anything but 6 or 7 as normal emission, 1, so invoices
        // signed for contingency are signed again before they are sent.
        q.setInt("tp_emis", 0);
        q.setNull("dh_cont");
        q.setNull("just_cont");
        q.setInt("cod_empresa", cod_empresa);
        q.executeOne();
        dm_.Trans_Nfe.commit();
        r.ok = true;
        r.mensagem = QStringLiteral("Contingência encerrada: as NF-e voltam ao autorizador do estado.");
    } catch (const fb::Error& e) {
        dm_.Trans_Nfe.rollback();
        r.mensagem = e.text();
    }
    return r;
}

} // namespace emissao
