#include "app/CommandLine.h"

#include "app/Config.h"
#include "app/DanfeNota.h"
#include "app/DataModules.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "db/GeraDados.h"
#include "patterns/Documento.h"
#include "platform/fb/Fb.h"
#include "printing/Qr_Impressao.h"
#include "registries/produtos/Dm_Produtos.h"
#include "reports/Relatorio.h"
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"
#include "reports/listagem_produtos/Qr_Produtos.h"
#include "reports/margem_pedido/Qr_Margem_Pedido.h"
#include "sales/notas/Dm_Notas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <functional>

namespace app {

namespace {

void say(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

} // namespace

namespace {

// Starts what the headless options need (no display, the Brazilian locale, the database
// named in config.ini beside the program, the data modules), runs `work`, and takes it
// all down again. A database error is told on the error output.
int withDataModules(const QStringList& args, const std::function<int()>& work)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    QByteArray name = args.value(0).toLocal8Bit();
    char* argv[] = {name.data(), nullptr};
    QGuiApplication a(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QStringList config;
    QString error;
    if (!carregaConfig(QDir(QCoreApplication::applicationDirPath()).filePath("config.ini"), config, &error)) {
        say(stderr, error);
        return 1;
    }
    int status = 1;
    try {
        createDataModules([config] { return linhaConfig(config, 1); });
        status = work();
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        status = 1;
    }
    destroyDataModules();
    return status;
}

// merovix --print-invoice COD_NOTA --pdf FILE: the invoice's printout as PDF, with the
// database named in config.ini beside the program, and no display.
int printInvoice(const QStringList& args, int i)
{
    const int p = args.indexOf(QStringLiteral("--pdf"));
    bool ok = false;
    const int cod_nota = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    if (!ok || p < 0 || p + 1 >= args.size() || args[p + 1].trimmed().isEmpty()) {
        say(stderr, QStringLiteral("Uso: merovix --print-invoice COD_NOTA --pdf ARQUIVO"));
        return 2;
    }
    return withDataModules(args, [&] {
        QString error;
        bool printed = false;
        {
            TQrImpressao printout(*DmConexao);
            printed = printout.grava_pdf(cod_nota, args[p + 1], &error);
            for (const QString& object : printout.erros_modelo)
                say(stderr, object);
        }
        if (!printed) {
            say(stderr, error);
            return 1;
        }
        say(stdout, QStringLiteral("Nota %1 gravada em %2").arg(cod_nota).arg(args[p + 1]));
        return 0;
    });
}

// merovix --print-order COD | --print-order-margin COD | --print-purchase-order COD |
// --print-products, then --pdf FILE or --xlsx FILE: an order's printout, by the order's
// key, or the whole product list by code, without a display, on the price options stored
// in the database.
const QString kUsoImpressoes = QStringLiteral(
    "Uso: merovix (--print-order COD_PEDIDO | --print-order-margin COD_PEDIDO | --print-purchase-order COD_PEDIDO"
    " | --print-products) (--pdf ARQUIVO | --xlsx ARQUIVO)");
const QStringList kImpressoes{QStringLiteral("--print-order"), QStringLiteral("--print-order-margin"),
                              QStringLiteral("--print-purchase-order"), QStringLiteral("--print-products")};

int printOrder(const QStringList& args, const QString& option)
{
    const int i = args.indexOf(option);
    const bool produtos = option == kImpressoes[3];
    bool ok = produtos;
    const int cod_pedido = !produtos && i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    const int pdf = args.indexOf(QStringLiteral("--pdf")), xlsx = args.indexOf(QStringLiteral("--xlsx"));
    const int out = pdf >= 0 ? pdf : xlsx;
    if (!ok || (pdf >= 0) == (xlsx >= 0) || out + 1 >= args.size() || args[out + 1].trimmed().isEmpty()) {
        say(stderr, kUsoImpressoes);
        return 2;
    }
    const QString file = args[out + 1];
    return withDataModules(args, [&] {
        // The options as the main window would hold them.
        documento::define_opcoes_preco([] { return DmNotas->Get_Com_IPI1(); }, [] { return DmNotas->Get_Com_IPI2(); });
        QString error;
        bool written = false;
        if (produtos) {
            written = impressao::grava(listagem_produtos(DmProdutos->Qy_lista), file, xlsx >= 0, &error);
        } else if (option == kImpressoes[0]) {
            TQrImp_Pedidos printout(*DmConexao);
            written = impressao::grava_pedido(printout, cod_pedido, file, xlsx >= 0, &error);
        } else if (option == kImpressoes[1]) {
            TQrMargem_Pedidos printout(*DmConexao);
            written = impressao::grava_pedido(printout, cod_pedido, file, xlsx >= 0, &error);
        } else {
            TQrImp_Pedidos_compras printout(*DmConexao);
            written = impressao::grava_pedido(printout, cod_pedido, file, xlsx >= 0, &error);
        }
        documento::define_opcoes_preco({}, {});
        if (!written) {
            say(stderr, error);
            return 1;
        }
        say(stdout, QStringLiteral("Impressão gravada em %1").arg(file));
        return 0;
    });
}

// merovix --report N [--param NOME=VALOR]... (--pdf FILE | --xlsx FILE): a report of the
// reports menu without a display, for scheduled jobs; --help lists each report's
// parameters. A refused parameter gets the window's own message.
int runReport(const QStringList& args)
{
    const auto usage = [] {
        say(stdout, QStringLiteral("Uso: merovix --report N [--param NOME=VALOR]... (--pdf ARQUIVO | --xlsx ARQUIVO)"));
        for (const relatorio::Definicao& d : relatorio::definicoes()) {
            // The menu's accelerator mark ("&8 - Pedidos") means nothing here.
            say(stdout, QStringLiteral("  %1").arg(QString(d.menu).remove(QLatin1Char('&'))));
            for (const relatorio::Parametro& p : d.parametros)
                say(stdout, QStringLiteral("      %1: %2").arg(p.nome, p.descricao));
        }
        say(stdout, kUsoImpressoes);
    };
    if (args.contains(QStringLiteral("--help"))) {
        usage();
        return 0;
    }
    const int r = args.indexOf(QStringLiteral("--report"));
    bool ok = false;
    const int numero = r + 1 < args.size() ? args[r + 1].toInt(&ok) : 0;
    const relatorio::Definicao* definicao = ok ? relatorio::definicao(numero) : nullptr;
    const int pdf = args.indexOf(QStringLiteral("--pdf")), xlsx = args.indexOf(QStringLiteral("--xlsx"));
    const int out = pdf >= 0 ? pdf : xlsx;
    relatorio::Parametros parametros;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != QLatin1String("--param"))
            continue;
        const QString p = args[i + 1];
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq <= 0)
            ok = false;
        else
            parametros[p.left(eq)] = p.mid(eq + 1);
    }
    if (!definicao || !ok || (pdf >= 0) == (xlsx >= 0) || out + 1 >= args.size() || args[out + 1].trimmed().isEmpty()) {
        usage();
        return 2;
    }
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) {
        bool conhecido = false;
        for (const relatorio::Parametro& p : definicao->parametros)
            conhecido = conhecido || p.nome == it.key();
        if (!conhecido) {
            say(stderr, QStringLiteral("Parâmetro desconhecido: %1").arg(it.key()));
            return 2;
        }
    }
    const QString file = args[out + 1];
    return withDataModules(args, [&] {
        const relatorio::Resultado result = definicao->executa(parametros, DmNotas->Get_Com_IPI1());
        if (!result.ok()) {
            say(stderr, result.erro);
            return 2;
        }
        QString error;
        bool written = false;
        if (pdf >= 0) {
            QList<report::PreparedPage> pages;
            for (const relatorio::Dados& d : result.saidas)
                pages += relatorio::layout(d);
            const relatorio::Dados first = result.saidas.value(0);
            written = report::writePdf(pages, relatorio::pagina(first), relatorio::informacoes(first), file, &error);
        } else {
            written = relatorio::escreve_xlsx(result.saidas, file, &error);
        }
        if (!written) {
            say(stderr, error);
            return 1;
        }
        say(stdout, QStringLiteral("Relatório %1 gravado em %2").arg(numero).arg(file));
        return 0;
    });
}

// merovix --generate-data NAME [--scale S|M|L] [--seed N]: a new database with data at
// a firm's scale, for measuring; progress goes to the error output.
int generateData(const QStringList& args, int i)
{
    const auto option = [&](const QString& name, const QString& fallback) {
        const int k = args.indexOf(name);
        return k >= 0 && k + 1 < args.size() ? args[k + 1] : fallback;
    };
    db::Escala escala;
    bool seedOk = false;
    const uint seed = option(QStringLiteral("--seed"), QStringLiteral("1")).toUInt(&seedOk);
    if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))
        || !db::le_escala(option(QStringLiteral("--scale"), QStringLiteral("S")), escala) || !seedOk) {
        say(stderr, QStringLiteral("Uso: merovix --generate-data NOME [--scale S|M|L] [--seed N]"));
        return 2;
    }
    const QString name = args[i + 1];
    QElapsedTimer relogio;
    relogio.start();
    try {
        db::createDatabase(name, db::Credentials::fromEnvironment(), [&](fb::Connection& conn) {
            db::gera_dados(conn, escala, seed, [&](const QString& etapa) {
                say(stderr, QStringLiteral("%1 s: %2").arg(relogio.elapsed() / 1000.0, 0, 'f', 1).arg(etapa));
            });
        });
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        return 1;
    }
    say(stdout, QStringLiteral("Banco de dados criado: %1 (%2 s)").arg(name).arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}

} // namespace

std::optional<int> runCommandLine(const QStringList& args)
{
    if (args.contains(QStringLiteral("--report")) || args.contains(QStringLiteral("--help")))
        return runReport(args);
    if (const int p = args.indexOf(QStringLiteral("--print-invoice")); p >= 0)
        return printInvoice(args, p);
    if (const int d = args.indexOf(QStringLiteral("--danfe")); d >= 0)
        return comandoDanfe(args, d, [&](const std::function<int()>& work) { return withDataModules(args, work); });
    for (const QString& option : kImpressoes)
        if (args.contains(option))
            return printOrder(args, option);
    if (const int g = args.indexOf(QStringLiteral("--generate-data")); g >= 0)
        return generateData(args, g);
    const int i = args.indexOf(QStringLiteral("--create-database"));
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= args.size() || args[i + 1].trimmed().isEmpty()) {
        say(stderr, QStringLiteral("Uso: merovix --create-database NOME [--demo]"));
        return 2;
    }
    const QString name = args[i + 1];
    try {
        // The demonstration data is part of the build: the name appears only when all is in.
        std::function<void(fb::Connection&)> fill;
        if (args.contains(QStringLiteral("--demo")))
            fill = db::addDemoData;
        db::createDatabase(name, db::Credentials::fromEnvironment(), fill);
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        return 1;
    }
    say(stdout, QStringLiteral("Banco de dados criado: %1").arg(name));
    return 0;
}

} // namespace app
