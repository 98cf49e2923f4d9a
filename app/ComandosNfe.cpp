/*
 * Command-line NF-e commands: comandosNfe lists each with its argument, options, help text and
 * handler. Handlers read the company and its certificate file through TDmTransmissao inside
 * withDataModules and open the certificate with the password nfe::senha_do_ambiente gives (abre).
 * roda then builds an emissao::Transmissao, runs one operation and turns its answer into the exit
 * status, 0 for success and 1 otherwise. Invoice commands find the company from the invoice; the
 * others take it from --company, from the command's argument or, for the service status, from
 * every company in turn.
 */
#include "app/ComandosNfe.h"

#include "app/SessaoNfe.h"

#include "db/Dm_Conexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace app {

namespace {

// Prints one line in the local 8-bit encoding, adding the newline fputs leaves out.
void diz(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

using Sessao = SessaoNfe;

// The company's certificate opened with the password of MEROVIX_CERTIFICADO_SENHA.
bool abre(const QString& arquivo, Sessao* s, QString* erro)
{
    // A message from abre_sessao_nfe is kept as it is; only a failure without one tells the user
    // to set the variable.
    if (abre_sessao_nfe(arquivo, nfe::senha_do_ambiente(), s, erro))
        return true;
    if (erro->isEmpty())
        *erro = QStringLiteral("Informe a senha do certificado em MEROVIX_CERTIFICADO_SENHA.");
    return false;
}

// The companies: key, name, state, environment and certificate file.
struct Empresa
{
    int cod;
    QString nome, uf, certificado;
    int ambiente;
};

QList<Empresa> empresas(TDmTransmissao& dm)
{
    QList<Empresa> lista;
    fb::Query& q = dm.Qy_empresas;
    q.open();
    // One entry per row; the state is trimmed and upper-cased before status_servico receives it,
    // and a null environment counts as 2.
    for (bool ok = q.first(); ok; ok = q.next())
        lista.append({q.asInt("cod_empresa"), q.asString("nome"), q.asString("estado").trimmed().toUpper(),
                      q.asString("certificado"), q.isNull("nfe_ambiente") ? 2 : q.asInt("nfe_ambiente")});
    q.close();
    return lista;
}

// Runs `acao` over the life cycle with the company's certificate open (`com_certificado`)
// and tells its answer: the exit status.
int roda(TDmTransmissao& dm, const QString& certificado, bool com_certificado,
         const std::function<emissao::Resposta(emissao::Transmissao&)>& acao)
{
    Sessao s;
    QString erro;
    // Without a certificate the session stays empty and Transmissao gets a null certificate
    // pointer; a certificate that will not open ends with status 1 before anything is sent.
    if (com_certificado && !abre(certificado, &s, &erro)) {
        diz(stderr, erro);
        return 1;
    }
    emissao::Transmissao t(dm, s.enderecos, s.credencial, gerador_nfe(s), s.certificado ? &*s.certificado : nullptr);
    const emissao::Resposta r = acao(t);
    // Success messages go to stdout and failures to stderr; the status follows r.ok.
    diz(r.ok ? stdout : stderr, r.mensagem);
    return r.ok ? 0 : 1;
}

// The same for the company of the invoice the command names.
int com_nota(const Pedido& p, const std::function<emissao::Resposta(emissao::Transmissao&, int)>& acao)
{
    const int cod_nota = p.inteiro();
    // The certificate is read and the query closed before the session opens; an unknown invoice
    // ends with a message and status 1, with no certificate opened.
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        dm.Qy_empresa_nota.setInt("cod_nota", cod_nota);
        dm.Qy_empresa_nota.open();
        const bool existe = !dm.Qy_empresa_nota.isEmpty();
        const QString certificado = existe ? dm.Qy_empresa_nota.asString("certificado") : QString();
        dm.Qy_empresa_nota.close();
        if (!existe) {
            diz(stderr, QStringLiteral("Nota %1 não encontrada.").arg(cod_nota));
            return 1;
        }
        return roda(dm, certificado, true, [&](emissao::Transmissao& t) { return acao(t, cod_nota); });
    });
}

// The company a command names (`cod`; without it, the only one there is): null with the
// message told.
const Empresa* empresa(const QList<Empresa>& lista, std::optional<int> cod)
{
    // With a code, the first company carrying it; without one, the first entry only when the list
    // holds exactly one. Otherwise the message is printed and null returned.
    for (const Empresa& e : lista)
        if (cod ? e.cod == *cod : lista.size() == 1)
            return &e;
    diz(stderr, cod ? QStringLiteral("Empresa %1 não encontrada.").arg(*cod)
                    : QStringLiteral("Há mais de uma empresa: informe qual com --company COD_EMPRESA."));
    return nullptr;
}

// --nfe-void: the company named, or the only one there is.
int inutiliza(const Pedido& p)
{
    // --company is optional: without it the command works only when the database has a single
    // company.
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        const QList<Empresa> lista = empresas(dm);
        const Empresa* e = empresa(lista, p.tem(QStringLiteral("--company"))
                                              ? std::optional<int>(p.texto(QStringLiteral("--company")).toInt())
                                              : std::nullopt);
        if (!e)
            return 1;
        // Series and range arrive as integers from --series, --from and --to, with --reason as
        // justification.
        return roda(dm, e->certificado, true, [&](emissao::Transmissao& t) {
            return t.inutiliza(e->cod, p.texto(QStringLiteral("--series")).toInt(),
                               p.texto(QStringLiteral("--from")).toInt(), p.texto(QStringLiteral("--to")).toInt(),
                               p.texto(QStringLiteral("--reason")));
        });
    });
}

int servicos(const Pedido& p)
{
    // Asks each company in turn and keeps going after a failure, so one bad certificate does not
    // hide the others; the status is 1 when any certificate or query failed.
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        int status = 0;
        for (const Empresa& e : empresas(dm)) {
            Sessao s;
            QString erro;
            if (!abre(e.certificado, &s, &erro)) {
                diz(stderr, QStringLiteral("%1: %2").arg(e.nome, erro));
                status = 1;
                continue;
            }
            // No invoice is built here, so an empty generator is passed; the state and environment
            // read by empresas choose the service asked.
            emissao::Transmissao t(dm, s.enderecos, s.credencial, {}, &*s.certificado);
            const emissao::Resposta r = t.status_servico(e.uf, e.ambiente);
            diz(r.ok ? stdout : stderr, QStringLiteral("%1: %2").arg(e.nome, r.mensagem));
            if (!r.ok)
                status = 1;
        }
        return status;
    });
}

// --nfe-contingency COD_EMPRESA (--reason TEXT | --off): leaving needs no authority;
// entering asks its status first.
int contingencia(const Pedido& p)
{
    // Here the company code is the command's own argument, unlike --nfe-void's --company.
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        const QList<Empresa> lista = empresas(dm);
        const Empresa* e = empresa(lista, p.inteiro());
        if (!e)
            return 1;
        const bool sair = p.tem(QStringLiteral("--off"));
        // With --off, roda gets com_certificado false and opens no certificate; entering needs it,
        // with --reason as justification.
        return roda(dm, e->certificado, !sair, [&](emissao::Transmissao& t) {
            return sair ? t.sai_contingencia(e->cod) : t.entra_contingencia(e->cod, p.texto(QStringLiteral("--reason")));
        });
    });
}

} // namespace

QList<Comando> comandosNfe()
{
    // Each entry: the option, its argument's placeholder and kind, its own options (required,
    // optional or alternatives), the help text and the handler returning the exit status.
    return {
        {QStringLiteral("--nfe-send"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {},
         QStringLiteral("Transmite a NF-e de uma nota à SEFAZ (ou consulta antes a que pode já ter sido enviada); "
                        "senha do certificado em MEROVIX_CERTIFICADO_SENHA."),
         [](const Pedido& p) { return com_nota(p, [](emissao::Transmissao& t, int n) { return t.envia(n); }); }},
        {QStringLiteral("--nfe-status"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {},
         QStringLiteral("Consulta na SEFAZ a situação da NF-e de uma nota."),
         [](const Pedido& p) { return com_nota(p, [](emissao::Transmissao& t, int n) { return t.consulta(n); }); }},
        {QStringLiteral("--nfe-cancel"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {{QStringLiteral("--reason"), QStringLiteral("TEXTO"), Valor::Texto, Opcao::Obrigatoria}},
         QStringLiteral("Cancela na SEFAZ a NF-e autorizada de uma nota (justificativa de 15 a 255 caracteres); "
                        "o estoque dos itens volta."),
         [](const Pedido& p) {
             // p is captured by reference; it outlives the call, since com_nota runs the action
             // before returning.
             return com_nota(p, [&p](emissao::Transmissao& t, int n) {
                 return t.cancela(n, p.texto(QStringLiteral("--reason")));
             });
         }},
        {QStringLiteral("--nfe-correct"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {{QStringLiteral("--text"), QStringLiteral("TEXTO"), Valor::Texto, Opcao::Obrigatoria}},
         QStringLiteral("Registra na SEFAZ uma carta de correção da NF-e autorizada de uma nota (texto de 15 a 1000 "
                        "caracteres)."),
         [](const Pedido& p) {
             return com_nota(p, [&p](emissao::Transmissao& t, int n) {
                 return t.corrige(n, p.texto(QStringLiteral("--text")));
             });
         }},
        {QStringLiteral("--nfe-void"),
         {},
         Valor::Nenhum,
         {{QStringLiteral("--series"), QStringLiteral("S"), Valor::Inteiro, Opcao::Obrigatoria},
          {QStringLiteral("--from"), QStringLiteral("N"), Valor::Inteiro, Opcao::Obrigatoria},
          {QStringLiteral("--to"), QStringLiteral("M"), Valor::Inteiro, Opcao::Obrigatoria},
          {QStringLiteral("--reason"), QStringLiteral("TEXTO"), Valor::Texto, Opcao::Obrigatoria},
          {QStringLiteral("--company"), QStringLiteral("COD_EMPRESA"), Valor::Inteiro, Opcao::Opcional}},
         QStringLiteral("Inutiliza na SEFAZ uma faixa de números não usados de uma série (justificativa de 15 a 255 "
                        "caracteres); --company quando há mais de uma empresa."),
         inutiliza},
        {QStringLiteral("--nfe-contingency"),
         QStringLiteral("COD_EMPRESA"),
         Valor::Inteiro,
         {{QStringLiteral("--reason"), QStringLiteral("TEXTO"), Valor::Texto, Opcao::Alternativa},
          {QStringLiteral("--off"), {}, Valor::Nenhum, Opcao::Alternativa}},
         QStringLiteral("Põe a empresa em contingência SVC quando o autorizador do estado não está em operação "
                        "(justificativa de 15 a 256 caracteres), ou a tira dela com --off."),
         contingencia},
        {QStringLiteral("--nfe-service-status"),
         {},
         Valor::Nenhum,
         {},
         QStringLiteral("Consulta o status do serviço de autorização de cada empresa."),
         servicos},
    };
}

} // namespace app
