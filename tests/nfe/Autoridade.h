#pragma once
// A stand-in tax authority for the tests: HTTPS on 127.0.0.1 only, a client certificate
// from the test root required, each request validated against its schema and its
// signature checked, answers by script, requests counted. It stops by itself after its
// lifetime, so a test that hangs cannot leave it behind.
#include "nfe/Pki.h"
#include "platform/sefaz/Soap.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace teste {

class Autoridade
{
public:
    struct Passo
    {
        enum Modo {
            Responde, // answer with cStat (0: the service's usual answer)
            Derruba,  // take the request in (an NF-e is authorised), close without answering
            Demora,   // answer after `ms`
            Invalida, // take the request in, answer with a message its schema refuses
        };
        Modo modo = Responde;
        int cStat = 0;
        int ms = 0;
    };

    Autoridade(const Pki& pki, const QString& pasta_esquemas, int vida_ms = 60000);
    ~Autoridade();

    quint16 porta() const { return porta_; }
    // The address of a service on this stand-in.
    QString url(sefaz::Servico s) const;
    // The address table's lines that send `uf` (authoriser `autorizador`, environment 2)
    // and its contingency authoriser here.
    QByteArray enderecos(const QString& uf, const QString& autorizador, bool sincrono) const;

    // The steps of the next requests to a service, in order; after them, the usual answer.
    void roteiro(sefaz::Servico s, std::deque<Passo> passos);
    // Requests taken (a whole request read, whatever came after).
    int pedidos(sefaz::Servico s) const;
    // Requests or own answers that failed a schema or a signature check.
    QStringList falhas() const;
    // The last request's message of a service.
    QByteArray ultima(sefaz::Servico s) const;

private:
    void roda();
    void atende(int fd);
    QByteArray processa(sefaz::Servico s, const QByteArray& mensagem, Passo passo, bool* derruba);
    void falha(const QString& f);

    struct Estado;
    std::unique_ptr<Estado> e_;
    quint16 porta_ = 0;
    int socket_ = -1;
    std::atomic<bool> parar_{false};
    std::thread fio_;
};

} // namespace teste
