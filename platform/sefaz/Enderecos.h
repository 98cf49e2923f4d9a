#pragma once
// Which address serves which state, environment and service. The authorities move their
// services now and then, so the addresses are data: the defaults ship inside the program
// (enderecos_nfe.txt), and a file of the same form in config.ini's folder corrects them line by
// line, so that a correction survives the next version of the program.
//
// The form, one entry a line, fields separated by blanks, "#" starts a comment:
//   UF <uf> <authoriser> <contingency authoriser>     e.g.  UF SP SP SVC-AN
//   URL <authoriser> <1|2> <service> <https address>  e.g.  URL SP 2 NFeStatusServico4 https://...
//   SINCRONO <authoriser> <0|1>                        whether NFeAutorizacao4 answers at once
//   CA <file>                                          the trusted roots (PEM) the servers are checked against
//   TEMPO <seconds to connect> <seconds in all>        the exchange's timeouts
// The trusted roots have no default: the ICP-Brasil roots are not in Debian's store, and
// the program fetches nothing at run time, so the user names the file once.
// A later line with the same key (state; authoriser, environment and service; authoriser)
// replaces the earlier one.
#include "platform/sefaz/Https.h"
#include "platform/sefaz/Soap.h"

#include <QHash>
#include <QString>

namespace sefaz {

// The file beside config.ini that corrects the defaults.
inline constexpr char kArquivoEnderecos[] = "enderecos_nfe.txt";

class Enderecos
{
public:
    // The defaults shipped with the program.
    static Enderecos padrao();

    // Reads entries over the ones held; false with the line and its fault, nothing changed.
    bool le(const QByteArray& texto, QString* erro);
    // The defaults corrected by `arquivo` when it exists.
    static bool carrega(const QString& arquivo, Enderecos* e, QString* erro);

    // The authoriser of a state, in normal or contingency (SVC) emission; empty when the
    // state is unknown.
    QString autorizador(const QString& uf, bool contingencia) const;
    // The address of a service; empty when there is none (SVC has no voiding, for one).
    QString url(const QString& autorizador, int ambiente, Servico s) const;
    bool sincrono(const QString& autorizador) const;
    // The connection settings: the CA file (empty when not named) and the timeouts.
    Conexao conexao() const { return conexao_; }

private:
    QHash<QString, QString> normal_, contingencia_, url_;
    QHash<QString, bool> sincrono_;
    Conexao conexao_;
};

} // namespace sefaz
