#pragma once
// A throwaway certification authority for the tests: a root, the stand-in authority's
// server certificate (127.0.0.1) and a firm's client certificate, all made in memory.
#include <QByteArray>
#include <QString>

namespace teste {

struct Par
{
    QByteArray certificado_pem;
    QByteArray chave_pem;
};

class Pki
{
public:
    // A new root named `nome`.
    explicit Pki(const QString& nome = QStringLiteral("AC Teste Merovix"));

    const Par& raiz() const { return raiz_; }
    // The server certificate for 127.0.0.1 and localhost (made once).
    const Par& servidor() const;
    // A firm's client certificate (CN "NOME:CNPJ", as A1 certificates carry it).
    Par cliente(const QString& nome, const QString& cnpj) const;
    // A certificate and its key as a .pfx (PKCS#12) under `senha`, as the firm keeps it.
    static QByteArray pfx(const Par& par, const QByteArray& senha);

private:
    Par emite(const QString& cn, bool servidor, const QString& cnpj) const;
    Par raiz_;
    mutable Par servidor_;
};

} // namespace teste
