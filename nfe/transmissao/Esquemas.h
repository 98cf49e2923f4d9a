#pragma once
// Validation of the web services' messages against the pinned schemas, with each schema
// compiled once and kept: an authorisation round trip validates four documents, and
// compiling enviNFe's schema alone costs more than validating a document against it.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace transmissao {

class Esquemas
{
public:
    explicit Esquemas(QString pasta);
    ~Esquemas();
    Esquemas(const Esquemas&) = delete;
    Esquemas& operator=(const Esquemas&) = delete;

    // True when `xml` is valid against `arquivo` (e.g. "retEnviNFe_v4.00.xsd"); otherwise
    // the path of the element at fault and the schema's reason.
    bool valida(const QByteArray& xml, const QString& arquivo, QString* erro);

    const QString& pasta() const { return pasta_; }

private:
    struct Compilado;
    QString pasta_;
    QHash<QString, std::shared_ptr<Compilado>> cache_;
};

} // namespace transmissao
