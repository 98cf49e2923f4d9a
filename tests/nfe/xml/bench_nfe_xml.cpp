// Building, validating and signing the NF-e of a 30-item invoice: the median and the worst
// of 50 runs, after a first run that reads the schemas (once per process).
//   bench_nfe_xml [FILE]
#include "support/Tempos.h"
#include "NfeExemplos.h"

#include "nfe/xml/Assinatura.h"
#include "nfe/xml/Esquema.h"
#include "nfe/xml/GeraNfe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nfe::define_pasta_esquemas(QStringLiteral(MEROVIX_TESTE_ESQUEMAS));
    const nfe::DadosNfe d = nfe_teste::nota_exemplo(
        {.nome = "bench", .frete = 123.45, .seguro = 6.78, .parcelas = 3, .itens = 30});
    QString erro;
    const auto cert = nfe::Certificado::carrega_pfx(nfe::gera_pfx_teste(QStringLiteral("Bench"), QStringLiteral("11222333000181"), "x"), "x", &erro);
    if (!cert) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    QByteArray ultimo;
    const auto uma = [&] {
        QElapsedTimer t;
        t.start();
        nfe::NfePreparada p = nfe::prepara_nfe(d);
        QByteArray xml;
        if (!nfe::assina_nfe(p, *cert, &xml, &erro)) {
            std::fprintf(stderr, "%s\n", qPrintable(erro));
            std::exit(1);
        }
        ultimo = xml;
        return t.nsecsElapsed() / 1e6;
    };
    const testsupport::Tempos tempos = testsupport::mede(50, uma);
    std::printf("NF-e de 30 itens (montar, validar, assinar, validar): primeira %.1f ms (lê os esquemas), "
                "mediana %.1f ms, pior %.1f ms\n",
                tempos.primeira, tempos.mediana, tempos.pior);
    // With an argument, the last file is written there, to be looked at.
    if (argc > 1) {
        QFile f(QString::fromLocal8Bit(argv[1]));
        if (!f.open(QIODevice::WriteOnly) || f.write(ultimo) != ultimo.size())
            return 1;
    }
    return 0;
}
