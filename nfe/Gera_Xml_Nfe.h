#pragma once
// "Gerar XML da NF-e": one sales invoice read, validated, signed with the company's A1
// certificate, stored with its key in NOTAS_NFE and saved where the clerk chooses; and the
// same headless (merovix --nfe-xml COD_NOTA --out FILE).
#include "nfe/xml/Assinatura.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TDmNfe;

namespace nfe {

// The certificate's password for one try at the file `certificado`; `tentativa` counts
// from 1 (a wrong password asks again). Empty: the clerk gave up.
using PedeSenha = std::function<std::optional<QByteArray>(const QString& certificado, int tentativa)>;

struct XmlGerado
{
    QString chave;
    QByteArray xml;
    // What the NF-e was made with, as its life cycle keeps it.
    int serie = 0;
    qint64 numero = 0;
    int tpAmb = 2;
    int tpEmis = 1;
    QString dhEmi;
};


// Reads, validates and signs the invoice's NF-e with a certificate already open, storing
// nothing: the transmission stores it under its own lock. False with the clerk's message.
bool assina_nota(TDmNfe& dm, int cod_nota, const Certificado& certificado, XmlGerado* gerado, QString* erro);

// Reads, validates and signs the invoice's NF-e and stores it, in one transaction, before
// `antes_de_gravar` (which may cancel by returning false, as the file dialog does). False
// with `erro` on a refusal, a schema fault, a certificate fault or a database error; an
// empty `erro` means the clerk cancelled.
bool gera_xml(TDmNfe& dm, int cod_nota, const PedeSenha& senha, const std::function<bool(const XmlGerado&)>& antes_de_gravar,
              XmlGerado* gerado, QString* erro);

// The company's certificate file (relative: beside the program) opened with the password
// `pede_senha` gives, asked again after a wrong one up to three times. Empty with `erro`
// (empty when the clerk gave up).
std::optional<Certificado> abre_certificado(const QString& certificado, const PedeSenha& pede_senha, QString* erro);

// The headless commands' password: MEROVIX_CERTIFICADO_SENHA, tried once.
PedeSenha senha_do_ambiente();

// The password asked once per session through TFSenha_Certificado, kept in memory only.
PedeSenha senha_da_sessao(QWidget* parent);

// The invoice list's action (the shell hands it to TFrNotas): the password is asked once
// per session, the file chosen in a save dialog.
void gera_xml_nota(QWidget* parent, int cod_nota);

// Where the XML is saved; the save dialog by default, a fixed answer in tests.
inline std::function<QString(QWidget* parent, const QString& sugestao)> escolhe_arquivo;

// merovix --nfe-xml COD_NOTA --out FILE, run inside `com_dados` (the command line's start
// of the data modules); the password from MEROVIX_CERTIFICADO_SENHA. The exit status.
int linha_de_comando(int cod_nota, const QString& saida, const std::function<int(const std::function<int()>&)>& com_dados);

// The company's certificate file as its record names it: a relative name is beside the
// program.
QString caminho_certificado(const QString& certificado);

// Forgets the password kept for the session.
void esquece_senha();

} // namespace nfe
