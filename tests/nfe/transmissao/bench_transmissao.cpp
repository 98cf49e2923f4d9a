// One authorisation round trip against the stand-in authority on loopback: build and sign
// the NF-e of a 30-item invoice, validate the request, TLS with the client certificate,
// the stand-in's own checks (schema, signature, its answer's schema), and the answer's
// validation. The median and the worst of 30 runs, after a first run that reads the
// schemas (once per process).
#include "support/Tempos.h"
#include "nfe/Autoridade.h"
#include "nfe/Pki.h"
#include "nfe/transmissao/Assinados.h"
#include "nfe/transmissao/Cliente.h"
#include "nfe/xml/Esquema.h"
#include "nfe/xml/GeraNfe.h"
#include "nfe/xml/NfeExemplos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    teste::Pki pki;
    teste::Autoridade autoridade(pki, QStringLiteral(MVX_ESQUEMAS_TESTE), 300000);
    const teste::Par firma = pki.cliente(QStringLiteral("BENCH"), QStringLiteral("11222333000181"));
    QString erro;
    const auto cert = nfe::Certificado::carrega_pfx(teste::Pki::pfx(firma, "x"), "x", &erro);
    if (!cert) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    QTemporaryDir dir;
    QFile ca(dir.filePath(QStringLiteral("ca.pem")));
    ca.open(QIODevice::WriteOnly);
    ca.write(pki.raiz().certificado_pem);
    ca.close();
    transmissao::Configuracao config;
    config.uf = QStringLiteral("SP");
    config.cUF = 35;
    config.conexao.arquivo_ca = ca.fileName();
    if (!config.enderecos.le(autoridade.enderecos(config.uf, QStringLiteral("SP"), true), &erro))
        return 1;
    const sefaz::Credencial credencial = transmissao::credencial(*cert);
    transmissao::Cliente cliente(config, credencial);
    const nfe::DadosNfe d = nfe_teste::nota_exemplo({.nome = "bench", .frete = 123.45, .parcelas = 3, .itens = 30});

    const auto uma = [&] {
        QElapsedTimer t;
        t.start();
        nfe::NfePreparada p = nfe::prepara_nfe(d);
        QByteArray xml;
        if (!nfe::assina_nfe(p, *cert, &xml, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            std::exit(1);
        }
        transmissao::Retorno r;
        const transmissao::Resultado res = cliente.autoriza(xml, 1, &r);
        if (!res.ok() || !r.protocolo || r.protocolo->cStat != 100) {
            std::fprintf(stderr, "%s\n", qPrintable(res.erro));
            std::exit(1);
        }
        return t.nsecsElapsed() / 1e6;
    };
    const testsupport::Tempos tempos = testsupport::mede(30, uma);
    std::printf("Autorização de NF-e de 30 itens no substituto local (montar, assinar, validar o pedido, TLS, "
                "conferir no substituto, validar a resposta): primeira %.1f ms, mediana %.1f ms, pior %.1f ms\n",
                tempos.primeira, tempos.mediana, tempos.pior);
    if (!autoridade.falhas().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(autoridade.falhas().join(QLatin1Char('\n'))));
        return 1;
    }
    return 0;
}
