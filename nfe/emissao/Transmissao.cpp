#include "nfe/emissao/Transmissao.h"

#include "nfe/xml/Montador.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

namespace emissao {

using sefaz::Falha;
namespace tx = transmissao;

namespace {

const QString kEmUso =
    QStringLiteral("A NF-e desta nota está sendo transmitida por outro usuário. Aguarde e consulte.");

bool autorizado(int cStat)
{
    return cStat == 100 || cStat == 150;
}

bool denegado(int cStat)
{
    return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303;
}

qint64 novo_lote()
{
    return QDateTime::currentMSecsSinceEpoch() % 1000000000000000LL;
}

} // namespace

QString nome_situacao(int situacao)
{
    switch (situacao) {
    case Assinada:
        return QStringLiteral("Assinada");
    case Enviada:
        return QStringLiteral("Enviada");
    case Autorizada:
        return QStringLiteral("Autorizada");
    case Rejeitada:
        return QStringLiteral("Rejeitada");
    case Denegada:
        return QStringLiteral("Denegada");
    case Cancelada:
        return QStringLiteral("Cancelada");
    default:
        return QStringLiteral("Não enviada");
    }
}

struct Transmissao::Emitente
{
    QString uf, cnpj;
    int tpAmb = 2;
    // The row of NOTAS_NFE as read under the lock.
    int situacao = 0;
    QString chave, recibo, dhEmi;
    int tpEmis = 1;
    QByteArray xml;
};

Transmissao::Transmissao(TDmTransmissao& dm, const sefaz::Enderecos& enderecos, const sefaz::Credencial& credencial,
                         Gerador gerador)
    : espera([](int ms) { QThread::msleep(ulong(ms)); }), dm_(dm), enderecos_(enderecos), credencial_(credencial),
      gerador_(std::move(gerador))
{
}

bool Transmissao::trava(int cod_nota, Resposta* r)
{
    fb::Query& q = dm_.Qy_trava;
    q.close();
    q.setInt("cod_nota", cod_nota);
    try {
        q.open();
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
        r->mensagem = QStringLiteral("Nota %1 não encontrada.").arg(cod_nota);
        return false;
    }
    return true;
}

Transmissao::Emitente Transmissao::emitente(int cod_nota)
{
    Emitente e;
    fb::Query& t = dm_.Qy_trava;
    e.situacao = t.asInt("situacao");
    e.chave = t.asString("chave").trimmed();
    e.recibo = t.asString("recibo").trimmed();
    e.tpEmis = t.isNull("tp_emis") ? 1 : t.asInt("tp_emis");
    e.dhEmi = t.asString("dh_emi").trimmed();
    e.xml = t.asBytes("xml");
    t.close();
    fb::Query& q = dm_.Qy_emitente;
    q.setInt("cod_nota", cod_nota);
    q.open();
    e.uf = q.asString("estado").trimmed().toUpper();
    e.cnpj = q.asString("cnpj");
    e.cnpj.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    e.tpAmb = q.isNull("nfe_ambiente") ? 2 : q.asInt("nfe_ambiente");
    q.close();
    return e;
}

tx::Configuracao Transmissao::configuracao(const Emitente& e, bool contingencia) const
{
    tx::Configuracao c;
    c.enderecos = enderecos_;
    c.conexao = enderecos_.conexao();
    c.uf = e.uf;
    c.cUF = nfe::codigo_uf(e.uf);
    c.tpAmb = e.tpAmb;
    c.contingencia = contingencia;
    return c;
}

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

Resposta Transmissao::aplica(int cod_nota, const tx::Protocolo& p, const QByteArray& xml)
{
    Resposta r;
    r.cStat = p.cStat;
    fb::Query& q = dm_.Qy_retorno;
    q.setInt("cstat", p.cStat);
    q.setText("motivo", p.xMotivo.left(255));
    q.setText("dh_recbto", p.dhRecbto);
    if (autorizado(p.cStat) || denegado(p.cStat)) {
        const QByteArray proc = tx::nfe_proc(xml, p.xml);
        QString erro;
        if (!tx::valida(proc, tx::esquema::kProcNFe, &erro))
            return incerta({Falha::Incerta, QStringLiteral("o protocolo não forma um nfeProc válido: %1").arg(erro)});
        r.situacao = autorizado(p.cStat) ? Autorizada : Denegada;
        q.setInt("situacao", r.situacao);
        q.setText("protocolo", p.nProt);
        q.setBlobBytes("xml_proc", proc);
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
    grava(q, cod_nota);
    return r;
}

Resposta Transmissao::recibo(int cod_nota, const Emitente& e, tx::Cliente& c, const QString& nRec)
{
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        espera(1000);
        tx::Retorno ret;
        const tx::Resultado t = c.consulta_recibo(nRec, &ret);
        if (!t.ok())
            return incerta(t);
        if (ret.cStat == 104 && ret.protocolo && ret.protocolo->chave == e.chave)
            return aplica(cod_nota, *ret.protocolo, e.xml);
        if (ret.cStat != 105) {
            // The receipt is not known (106) or the batch was refused: the key decides.
            return pergunta(cod_nota, e, false);
        }
    }
    dm_.Trans_Nfe.rollback();
    Resposta r;
    r.situacao = Enviada;
    r.mensagem = QStringLiteral("Lote em processamento no autorizador. Consulte a NF-e em instantes.");
    return r;
}

Resposta Transmissao::pergunta(int cod_nota, const Emitente& e, bool enviar_se_desconhecida)
{
    const tx::Configuracao cfg = configuracao(e, e.tpEmis == 6 || e.tpEmis == 7);
    tx::Cliente c(cfg, credencial_);
    tx::Retorno ret;
    const tx::Resultado t = c.consulta(e.chave, &ret);
    if (!t.ok())
        return incerta(t);
    if (ret.protocolo && ret.protocolo->chave == e.chave
        && (autorizado(ret.protocolo->cStat) || denegado(ret.protocolo->cStat)))
        return aplica(cod_nota, *ret.protocolo, e.xml);
    if (ret.cStat == 217 && enviar_se_desconhecida) {
        // The authority never took it in: sending it now is not sending it twice.
        Resposta r;
        tx::Retorno env;
        const tx::Resultado s = c.autoriza(e.xml, novo_lote(), &env);
        if (s.falha == Falha::NaoEnviada) {
            dm_.Trans_Nfe.rollback();
            r.situacao = Enviada;
            r.mensagem = s.erro;
            return r;
        }
        if (!s.ok())
            return incerta(s);
        if (env.cStat == 103) {
            dm_.Qy_recibo.setText("recibo", env.nRec);
            grava(dm_.Qy_recibo, cod_nota);
            if (!trava(cod_nota, &r))
                return r;
            dm_.Qy_trava.close();
            return recibo(cod_nota, e, c, env.nRec);
        }
        if (env.protocolo && env.protocolo->cStat != 204)
            return aplica(cod_nota, *env.protocolo, e.xml);
        tx::Protocolo lote;
        lote.cStat = env.cStat;
        lote.xMotivo = env.xMotivo;
        lote.dhRecbto = env.dhRecbto;
        return aplica(cod_nota, lote, e.xml);
    }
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
        dm_.Trans_Nfe.rollback();
        try {
            dm_.Qy_garante.setInt("cod_nota", cod_nota);
            dm_.Qy_garante.execute();
            dm_.Trans_Nfe.commit();
        } catch (const fb::Error& e) {
            // Another clerk made the row at the same moment: it is there either way.
            dm_.Trans_Nfe.rollback();
            if (!e.isDuplicateKey() && !e.isLockConflict())
                throw;
        }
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
        if (e.situacao != Assinada || e.xml.isEmpty()) {
            // Not signed yet, or refused: signed (again) now.
            NfeAssinada nova;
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
            grava(q, cod_nota);
        } else {
            // Signed before and never sent: marked sent before it leaves.
            fb::Query& q = dm_.Qy_assinada;
            const QString chave = e.chave;
            q.setText("chave", chave);
            q.setInt("serie", chave.mid(22, 3).toInt());
            q.setParam("numero", chave.mid(25, 9).toLongLong());
            q.setInt("tp_amb", e.tpAmb);
            q.setInt("tp_emis", e.tpEmis);
            q.setText("dh_emi", e.dhEmi);
            q.setBlobBytes("xml", e.xml);
            grava(q, cod_nota);
        }
        if (!trava(cod_nota, &r))
            return r;
        dm_.Qy_trava.close();
        tx::Cliente c(configuracao(e, e.tpEmis == 6 || e.tpEmis == 7), credencial_);
        tx::Retorno ret;
        const tx::Resultado t = c.autoriza(e.xml, novo_lote(), &ret);
        if (t.falha == Falha::NaoEnviada) {
            grava(dm_.Qy_nao_enviada, cod_nota);
            r.situacao = Assinada;
            r.mensagem = t.erro;
            return r;
        }
        if (!t.ok())
            return incerta(t);
        if (ret.cStat == 103) {
            dm_.Qy_recibo.setText("recibo", ret.nRec);
            grava(dm_.Qy_recibo, cod_nota);
            if (!trava(cod_nota, &r))
                return r;
            dm_.Qy_trava.close();
            return recibo(cod_nota, e, c, ret.nRec);
        }
        if (ret.protocolo && ret.protocolo->cStat == 204)
            return pergunta(cod_nota, e, false); // a duplicate: the authority has it already
        if (ret.protocolo)
            return aplica(cod_nota, *ret.protocolo, e.xml);
        // The batch itself was refused (225...): nothing of it was registered.
        tx::Protocolo lote;
        lote.cStat = ret.cStat;
        lote.xMotivo = ret.xMotivo;
        lote.dhRecbto = ret.dhRecbto;
        return aplica(cod_nota, lote, e.xml);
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
    tx::Cliente c(configuracao(e, false), credencial_);
    tx::Retorno ret;
    const tx::Resultado t = c.status(&ret);
    Resposta r;
    r.ok = t.ok() && ret.cStat == 107;
    r.cStat = ret.cStat;
    r.mensagem =
        t.ok() ? QStringLiteral("%1 (%2): %3 - %4").arg(c.autorizador(), uf).arg(ret.cStat).arg(ret.xMotivo) : t.erro;
    return r;
}

} // namespace emissao
