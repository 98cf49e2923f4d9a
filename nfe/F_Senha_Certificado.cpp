/*
 * Modal dialog asking for the certificate file's password. The constructor builds a label naming
 * the file, a masked edit and OK/Cancel buttons. `pede` runs the dialog on the stack and returns
 * the text as UTF-8 bytes, clearing the edit whether the dialog was accepted or cancelled.
 */
#include "nfe/F_Senha_Certificado.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

TFSenha_Certificado::TFSenha_Certificado(QWidget* parent, const QString& certificado, bool repete) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSenha_Certificado"));
    setWindowTitle(QStringLiteral("Certificado Digital"));
    auto* lay = new QVBoxLayout(this);
    LbCertificado = new QLabel(
        (repete ? QStringLiteral("Senha incorreta. ") : QString()) + QStringLiteral("Senha do certificado %1:").arg(QFileInfo(certificado).fileName()),
        this);
    LbCertificado->setObjectName(QStringLiteral("LbCertificado"));
    lay->addWidget(LbCertificado);
    EdSenha = new QLineEdit(this);
    EdSenha->setObjectName(QStringLiteral("EdSenha"));
    EdSenha->setEchoMode(QLineEdit::Password);
    lay->addWidget(EdSenha);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    lay->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setMinimumWidth(360);
}

std::optional<QByteArray> TFSenha_Certificado::pede(QWidget* parent, const QString& certificado, bool repete)
{
    // A stack object: the dialog is destroyed when `pede` returns, after its edit has been cleared
    // on either path.
    TFSenha_Certificado f(parent, certificado, repete);
    if (f.exec() != QDialog::Accepted) {
        f.EdSenha->clear();
        return std::nullopt;
    }
    QByteArray senha = f.EdSenha->text().toUtf8();
    f.EdSenha->clear();
    return senha;
}
