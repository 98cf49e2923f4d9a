/*
 * Ties the NF-e steps together. prepara reads the invoice through TDmNfe and builds the unsigned
 * NF-e, abre_certificado loads the PFX with passwords from a PedeSenha, assina signs it and fills
 * XmlGerado, and gera_xml stores the result through TDmNfe::grava. The data is checked before any
 * password is asked. Passwords come from a session cache behind a dialog, held in one
 * function-local static, or from the environment for the headless command. gera_xml_nota and
 * linha_de_comando then write the file; the database row stays even when that write fails.
 */
#include "nfe/Gera_Xml_Nfe.h"

#include "nfe/Dm_Nfe.h"
#include "nfe/F_Senha_Certificado.h"
#include "nfe/xml/GeraNfe.h"
#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace nfe {

namespace {

// Passwords asked per opening; after the third, pede_senha is not called again.
constexpr int kTentativas = 3;
// Compared for equality with the reason Certificado::carrega_pfx reports. Any other reason ends
// abre_certificado at once instead of asking again.
const QString kSenhaIncorreta = QStringLiteral("Senha do certificado incorreta.");

// The session's password, in memory only, with the file it opens.
struct SenhaGuardada
{
    QString certificado;
    QByteArray senha;
};
// Function-local static created on first use: one per process, shared by every senha_da_sessao
// closure and by esquece_senha.
SenhaGuardada& guardada()
{
    static SenhaGuardada s;
    return s;
}

void diz(FILE* saida, const QString& texto)
{
    // Encoded in the local 8-bit encoding for the console, one message per line.
    std::fputs(texto.toLocal8Bit().constData(), saida);
    std::fputc('\n', saida);
}

bool grava_arquivo(const QString& caminho, const QByteArray& dados, QString* erro)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file untouched.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
        *erro = QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(caminho, f.errorString());
        return false;
    }
    return true;
}

} // namespace

QString caminho_certificado(const QString& certificado)
{
    const QFileInfo f(certificado);
    // Relative names are resolved against the executable's directory, not the working directory.
    return f.isAbsolute() ? certificado : QDir(QCoreApplication::applicationDirPath()).filePath(certificado);
}

void esquece_senha()
{
    SenhaGuardada& g = guardada();
    // The bytes are overwritten with zeros before the buffer is released.
    g.senha.fill('\0');
    g.senha.clear();
    g.certificado.clear();
}

namespace {

// The invoice read and its NF-e built and validated, unsigned.
bool prepara(TDmNfe& dm, int cod_nota, DadosNfe& dados, NfePreparada& nfe, QString* certificado, QString* erro)
{
    // Cleared so that any message returned comes from this call.
    erro->clear();
    try {
        if (!dm.le(cod_nota, dados, certificado, erro))
            return false;
    } catch (const fb::Error& e) {
        *erro = e.text();
        return false;
    }
    // prepara_nfe builds and validates; when ok() is false, nfe.erro carries the reason.
    nfe = prepara_nfe(dados);
    if (!nfe.ok()) {
        *erro = nfe.erro;
        return false;
    }
    return true;
}

bool assina(NfePreparada& nfe, const DadosNfe& dados, const Certificado& certificado, XmlGerado* gerado, QString* erro)
{
    // The metadata is copied only after signing succeeds, and the key is taken from the assembled
    // NF-e.
    if (!assina_nfe(nfe, certificado, &gerado->xml, erro))
        return false;
    gerado->chave = nfe.montagem.chave;
    gerado->serie = dados.configuracao.serie;
    gerado->numero = dados.nota.numero;
    gerado->tpAmb = dados.configuracao.ambiente;
    gerado->tpEmis = dados.configuracao.tp_emis;
    gerado->dhEmi = dados.nota.emissao.toString(Qt::ISODate);
    return true;
}

} // namespace

std::optional<Certificado> abre_certificado(const QString& certificado, const PedeSenha& pede_senha, QString* erro)
{
    erro->clear();
    if (certificado.trimmed().isEmpty()) {
        *erro = QStringLiteral("O certificado digital da empresa não foi informado.");
        return std::nullopt;
    }
    const QString arquivo = caminho_certificado(certificado);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        *erro = QStringLiteral("O certificado %1 não pôde ser lido: %2").arg(arquivo, f.errorString());
        return std::nullopt;
    }
    // The read is capped at 1 MiB.
    const QByteArray pfx = f.read(1 << 20); // an A1 file is a few kilobytes
    f.close();

    QString motivo;
    // Try n passes n to pede_senha. Past kTentativas, a null stands for giving up. After three
    // wrong passwords the fourth pass therefore ends with erro holding the wrong-password reason,
    // while a cancel at the first question leaves erro empty.
    for (int tentativa = 1;; ++tentativa) {
        std::optional<QByteArray> senha = tentativa <= kTentativas ? pede_senha(arquivo, tentativa) : std::nullopt;
        if (!senha) {
            *erro = motivo; // empty when the clerk gave up at the first question
            return std::nullopt;
        }
        std::optional<Certificado> cert = Certificado::carrega_pfx(pfx, *senha, &motivo);
        // Zeroed after every try, whether the load succeeded or not.
        senha->fill('\0');
        if (cert)
            return cert;
        if (motivo != kSenhaIncorreta) {
            *erro = motivo;
            return std::nullopt;
        }
    }
}

PedeSenha senha_da_sessao(QWidget* parent)
{
    // Asked once per session; a wrong password is forgotten and asked again.
    return [parent](const QString& certificado, int tentativa) -> std::optional<QByteArray> {
        SenhaGuardada& g = guardada();
        // The cached password is used only on the first try for the same file. On a later try it
        // has just failed, so it is wiped and the dialog shows with its wrong-password notice. A
        // cancel leaves nothing cached.
        if (tentativa == 1 && g.certificado == certificado && !g.senha.isNull())
            return g.senha;
        esquece_senha();
        auto s = TFSenha_Certificado::pede(parent, certificado, tentativa > 1);
        if (s) {
            g.certificado = certificado;
            g.senha = *s;
        }
        return s;
    };
}

PedeSenha senha_do_ambiente()
{
    return [](const QString&, int tentativa) -> std::optional<QByteArray> {
        // Offered only once, so a wrong value in the variable ends the loop with the
        // wrong-password reason. An unset variable ends it with an empty reason.
        if (tentativa > 1 || !qEnvironmentVariableIsSet("MEROVIX_CERTIFICADO_SENHA"))
            return std::nullopt;
        return qgetenv("MEROVIX_CERTIFICADO_SENHA");
    };
}

bool assina_nota(TDmNfe& dm, int cod_nota, const Certificado& certificado, XmlGerado* gerado, QString* erro)
{
    DadosNfe dados;
    NfePreparada nfe;
    QString arquivo;
    // The certificate file named by the company record is read and dropped, because the
    // certificate is already open.
    return prepara(dm, cod_nota, dados, nfe, &arquivo, erro) && assina(nfe, dados, certificado, gerado, erro);
}

bool gera_xml(TDmNfe& dm, int cod_nota, const PedeSenha& pede_senha,
              const std::function<bool(const XmlGerado&)>& antes_de_gravar, XmlGerado* gerado, QString* erro)
{
    DadosNfe dados;
    QString certificado;
    // The data first: a refusal or a schema fault is told before any password.
    NfePreparada nfe;
    if (!prepara(dm, cod_nota, dados, nfe, &certificado, erro))
        return false;
    const std::optional<Certificado> cert = abre_certificado(certificado, pede_senha, erro);
    if (!cert)
        return false;
    if (!assina(nfe, dados, *cert, gerado, erro))
        return false;
    // Runs after signing and before the database write. Returning false stores nothing and leaves
    // erro empty, which callers read as a cancel.
    if (antes_de_gravar && !antes_de_gravar(*gerado))
        return false;
    try {
        dm.grava(cod_nota, dados, gerado->chave, gerado->xml);
    } catch (const fb::Error& e) {
        *erro = e.text();
        return false;
    }
    return true;
}

void gera_xml_nota(QWidget* parent, int cod_nota)
{
    const PedeSenha senha = senha_da_sessao(parent);
    QString destino;
    // Captures by reference: `destino` set here is read after gera_xml returns. escolhe_arquivo,
    // when set, replaces the dialog.
    const auto escolhe = [&](const XmlGerado& x) {
        const QString sugestao = x.chave + QStringLiteral("-nfe.xml");
        destino = escolhe_arquivo ? escolhe_arquivo(parent, sugestao)
                                  : QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar XML da NF-e"), sugestao,
                                                                 QStringLiteral("XML (*.xml)"));
        return !destino.isEmpty();
    };
    XmlGerado x;
    QString erro;
    if (!gera_xml(*DmNfe, cod_nota, senha, escolhe, &x, &erro)) {
        // An empty message means the clerk cancelled, so nothing is shown.
        if (!erro.isEmpty())
            ui::error(parent, erro);
        return;
    }
    // The NF-e is stored; a file that cannot be written can be saved again later.
    if (!grava_arquivo(destino, x.xml, &erro)) {
        ui::error(parent, QStringLiteral("A NF-e foi gerada e gravada no banco de dados (chave %1), mas %2")
                              .arg(x.chave, erro.left(1).toLower() + erro.mid(1)));
        return;
    }
    ui::information(parent, QStringLiteral("XML da NF-e gerado e assinado.\nChave: %1\nArquivo: %2").arg(x.chave, destino));
}

int linha_de_comando(int cod_nota, const QString& saida, const std::function<int(const std::function<int()>&)>& com_dados)
{
    // com_dados starts the data modules, runs this lambda and returns its exit status.
    return com_dados([&] {
        const PedeSenha senha = senha_do_ambiente();
        XmlGerado x;
        QString erro;
        if (!gera_xml(*DmNfe, cod_nota, senha, {}, &x, &erro)) {
            // No callback is passed, so an empty reason can only come from the first password
            // request returning nothing; it is reported as the variable being unset.
            diz(stderr, erro.isEmpty() ? QStringLiteral("Informe a senha do certificado em MEROVIX_CERTIFICADO_SENHA.")
                                       : erro);
            return 1;
        }
        if (!grava_arquivo(saida, x.xml, &erro)) {
            diz(stderr, erro);
            return 1;
        }
        diz(stdout, QStringLiteral("NF-e da nota %1 (chave %2) gravada em %3").arg(cod_nota).arg(x.chave, saida));
        return 0;
    });
}

} // namespace nfe
