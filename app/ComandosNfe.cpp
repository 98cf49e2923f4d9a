#include "app/ComandosNfe.h"

#include "app/Config.h"

#include "db/Dm_Conexao.h"
#include "nfe/emissao/Transmissao.h"
#include "nfe/transmissao/Assinados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace app {

namespace {

void diz(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

// A company's certificate and the web services' settings, for one run.
struct Sessao
{
    std::optional<nfe::Certificado> certificado;
    sefaz::Credencial credencial;
    sefaz::Enderecos enderecos;
};

// The company's .pfx (its path in the company's record) opened with the password of
// MEROVIX_CERTIFICADO_SENHA, and the addresses corrected by the file in config.ini's folder.
bool abre(const QString& arquivo, Sessao* s, QString* erro)
{
    if (!sefaz::Enderecos::carrega(pastaDoConfig(QCoreApplication::applicationDirPath())
                                       + QString::fromLatin1(sefaz::kArquivoEnderecos),
                                   &s->enderecos, erro))
        return false;
    if (arquivo.trimmed().isEmpty()) {
        *erro = QStringLiteral("A empresa não tem certificado digital definido.");
        return false;
    }
    QFile f(arquivo);
    // An A1 certificate is a few kilobytes.
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024 * 1024) {
        *erro = QStringLiteral("Não foi possível ler o certificado %1.").arg(arquivo);
        return false;
    }
    QByteArray senha = qgetenv("MEROVIX_CERTIFICADO_SENHA");
    s->certificado = nfe::Certificado::carrega_pfx(f.readAll(), senha, erro);
    senha.fill('\0');
    if (!s->certificado)
        return false;
    s->credencial = transmissao::credencial(*s->certificado);
    return true;
}

int nota(const Pedido& p, bool enviar)
{
    const int cod_nota = p.inteiro();
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        dm.Qy_empresa_nota.setInt("cod_nota", cod_nota);
        dm.Qy_empresa_nota.open();
        if (dm.Qy_empresa_nota.isEmpty()) {
            diz(stderr, QStringLiteral("Nota %1 não encontrada.").arg(cod_nota));
            return 1;
        }
        const QString certificado = dm.Qy_empresa_nota.asString("certificado");
        dm.Qy_empresa_nota.close();
        Sessao s;
        QString erro;
        if (!abre(certificado, &s, &erro)) {
            diz(stderr, erro);
            return 1;
        }
        emissao::Transmissao t(dm, s.enderecos, s.credencial, {});
        const emissao::Resposta r = enviar ? t.envia(cod_nota) : t.consulta(cod_nota);
        diz(r.ok ? stdout : stderr, r.mensagem);
        return r.ok ? 0 : 1;
    });
}

int servicos(const Pedido& p)
{
    return withDataModules(p, [&] {
        TDmTransmissao dm(*DmConexao);
        struct Empresa
        {
            QString nome, uf, certificado;
            int ambiente;
        };
        QList<Empresa> empresas;
        dm.Qy_empresas.open();
        for (bool ok = dm.Qy_empresas.first(); ok; ok = dm.Qy_empresas.next())
            empresas.append({dm.Qy_empresas.asString("nome"), dm.Qy_empresas.asString("estado").trimmed().toUpper(),
                             dm.Qy_empresas.asString("certificado"),
                             dm.Qy_empresas.isNull("nfe_ambiente") ? 2 : dm.Qy_empresas.asInt("nfe_ambiente")});
        dm.Qy_empresas.close();
        int status = 0;
        for (const Empresa& e : empresas) {
            Sessao s;
            QString erro;
            if (!abre(e.certificado, &s, &erro)) {
                diz(stderr, QStringLiteral("%1: %2").arg(e.nome, erro));
                status = 1;
                continue;
            }
            emissao::Transmissao t(dm, s.enderecos, s.credencial, {});
            const emissao::Resposta r = t.status_servico(e.uf, e.ambiente);
            diz(r.ok ? stdout : stderr, QStringLiteral("%1: %2").arg(e.nome, r.mensagem));
            if (!r.ok)
                status = 1;
        }
        return status;
    });
}

} // namespace

QList<Comando> comandosNfe()
{
    return {
        {QStringLiteral("--nfe-send"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {},
         QStringLiteral("Transmite a NF-e de uma nota à SEFAZ (ou consulta antes a que pode já ter sido enviada); "
                        "senha do certificado em MEROVIX_CERTIFICADO_SENHA."),
         [](const Pedido& p) { return nota(p, true); }},
        {QStringLiteral("--nfe-status"),
         QStringLiteral("COD_NOTA"),
         Valor::Inteiro,
         {},
         QStringLiteral("Consulta na SEFAZ a situação da NF-e de uma nota."),
         [](const Pedido& p) { return nota(p, false); }},
        {QStringLiteral("--nfe-service-status"),
         {},
         Valor::Nenhum,
         {},
         QStringLiteral("Consulta o status do serviço de autorização de cada empresa."),
         servicos},
    };
}

} // namespace app
