/*
 * Reads a headless command line against one table of commands and runs the chosen command's
 * handler; the handlers print invoices, orders, the product list and reports, and create
 * databases. runCommandLine passes over the arguments once, matching each word with comando() or
 * opcao(). Options may come before their command, so they are collected first and checked only
 * after the whole line is read, against the chosen command's options, presence rules and
 * alternatives; only then is executa called. Handlers that need the program's database run inside
 * withDataModules, which builds the offscreen application, loads config.ini and creates the data
 * modules, then destroys them. Every usage mistake goes through uso: one line on stderr and status
 * 2.
 */
#include "app/CommandLine.h"

#include "app/AndamentoTerminal.h"
#include "app/Backup.h"
#include "app/ComandosNfe.h"
#include "app/Config.h"
#include "app/Atualizacao.h"
#include "app/DanfeNota.h"
#include "app/DataModules.h"
#include "app/Demo.h"
#include "db/Database.h"
#include "db/Dm_Conexao.h"
#include "db/GeraDados.h"
#include "nfe/Gera_Xml_Nfe.h"
#include "patterns/Documento.h"
#include "platform/fb/Fb.h"
#include "printing/Qr_Impressao.h"
#include "registries/produtos/Dm_Produtos.h"
#include "reports/Dm_Relatorios.h"
#include "reports/Relatorio.h"
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"
#include "reports/listagem_produtos/Qr_Produtos.h"
#include "reports/margem_bruta_pedido/Qr_Margem_Pedido.h"
#include "sales/notas/Dm_Notas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace app {

namespace {

// Converts to the local 8-bit encoding and adds the newline; every message of these commands is
// written through here.
void say(FILE* out, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fputc('\n', out);
}

// merovix --print-invoice COD_NOTA --pdf FILE: the invoice's printout as PDF.
int printInvoice(const Pedido& p)
{
    // The parser has already checked this value as Valor::Inteiro, so it is a whole number of 0 or
    // more.
    const int cod_nota = p.inteiro();
    const QString file = p.texto("--pdf");
    return withDataModules(p, [&] {
        QString error;
        bool printed = false;
        {
            // The inner block ends the printout before the result is told; its erros_modelo lines
            // reach stderr whether or not the PDF was written.
            TQrImpressao printout(*DmConexao);
            printed = printout.grava_pdf(cod_nota, file, &error);
            for (const QString& object : printout.erros_modelo)
                say(stderr, object);
        }
        if (!printed) {
            say(stderr, error);
            return Falhou;
        }
        say(stdout, QStringLiteral("Nota %1 gravada em %2").arg(cod_nota).arg(file));
        return Feito;
    });
}

// An order's printout by the order's key, or the whole product list by code, on the
// price options stored in the database, as PDF or spreadsheet.
int printOrder(const Pedido& p)
{
    // --pdf and --xlsx are alternatives, and the parser lets exactly one through, so no --xlsx
    // means --pdf is there: "--print-order 12 --xlsx o.xlsx" gives xlsx true and file "o.xlsx".
    const bool xlsx = p.tem("--xlsx");
    const QString file = xlsx ? p.texto("--xlsx") : p.texto("--pdf");
    return withDataModules(p, [&] {
        // The options as the main window would hold them.
        DmConexao->opcoes_preco.recarrega();
        QString error;
        bool written = false;
        relatorio::Andamento andamento;
        const int sinal = com_andamento(andamento, [&] {
            // The command name chooses the printout; the last branch serves
            // --print-purchase-order. --print-products takes no value, so only that branch leaves
            // p.inteiro() unused.
            if (p.comando == QLatin1String("--print-products")) {
                written = impressao::grava(listagem_produtos(DmProdutos->Qy_lista), file, xlsx, &error);
            } else if (p.comando == QLatin1String("--print-order")) {
                TQrImp_Pedidos printout(*DmConexao);
                written = impressao::grava_pedido(printout, p.inteiro(), file, xlsx, &error);
            } else if (p.comando == QLatin1String("--print-order-margin")) {
                TQrMargem_Pedidos printout(*DmConexao);
                written = impressao::grava_pedido(printout, p.inteiro(), file, xlsx, &error);
            } else {
                TQrImp_Pedidos_compras printout(*DmConexao);
                written = impressao::grava_pedido(printout, p.inteiro(), file, xlsx, &error);
            }
        });
        // com_andamento returns nonzero when a signal cut the work short; the exit status is 128
        // plus that number, so signal 2 exits with 130.
        if (sinal != 0) {
            say(stderr, interrompido(sinal));
            return 128 + sinal;
        }
        if (!written) {
            say(stderr, error);
            // The int casts keep every return of this lambda the same type, since 128 + sinal is
            // an int and the lambda's return type is deduced from all its returns.
            return int(Falhou);
        }
        say(stdout, QStringLiteral("Impressão gravada em %1").arg(file));
        return int(Feito);
    });
}

// The reports and their parameters, for "merovix --report --help".
void reportsHelp()
{
    for (const relatorio::Definicao& d : relatorio::definicoes()) {
        // The menu's accelerator mark ("&8 - Pedidos") means nothing here.
        say(stdout, QStringLiteral("  %1").arg(QString(d.menu).remove(QLatin1Char('&'))));
        for (const relatorio::Parametro& p : d.parametros)
            say(stdout, QStringLiteral("      %1: %2").arg(p.nome, p.descricao));
    }
}

// A report of the reports menu, for scheduled jobs. A refused parameter gets the
// window's own message.
int runReport(const Pedido& p)
{
    const int numero = p.inteiro();
    // An unknown report number is a usage error, caught before any database is opened.
    const relatorio::Definicao* definicao = relatorio::definicao(numero);
    if (!definicao) {
        say(stderr, QStringLiteral("merovix: valor inválido para --report: %1 (a lista está em merovix --report --help)")
                        .arg(p.valor));
        return Uso;
    }
    relatorio::Parametros parametros;
    for (const QString& par : p.todos("--param")) {
        const qsizetype eq = par.indexOf(QLatin1Char('='));
        const QString nome = par.left(eq);
        // Parameter names are checked here, outside withDataModules, so a wrong name fails without
        // opening the database.
        if (!definicao->parametro(nome)) {
            say(stderr, QStringLiteral("Parâmetro desconhecido: %1").arg(nome));
            return Uso;
        }
        parametros[nome] = par.mid(eq + 1);
    }
    // Exactly one of --pdf and --xlsx is present, so testing --pdf here and --xlsx in printOrder
    // choose the same way.
    const bool pdf = p.tem("--pdf");
    const QString file = pdf ? p.texto("--pdf") : p.texto("--xlsx");
    return withDataModules(p, [&] {
        // Whether the report counts IPI comes from the stored price options' venda flag.
        const bool com_ipi = DmConexao->opcoes_preco.le().venda;
        relatorio::Resultado result;
        QString error;
        bool written = false;
        // The statements, the pages and the file, told and cancellable as in the report's window.
        relatorio::Andamento andamento;
        andamento.interrompe = [] { DmRelatorios->interrompe(); };
        const int sinal = com_andamento(andamento, [&] {
            result = definicao->executa(parametros, com_ipi);
            // A refused result writes nothing; its message is told below, after the signal check,
            // with status 2.
            if (!result.ok())
                return;
            if (pdf) {
                QList<report::PreparedPage> pages;
                // For PDF the pages of every output are laid out and joined in order; the first
                // output goes with them to escreve_pdf, and value(0) yields a default Dados when
                // there are no outputs.
                for (const relatorio::Dados& d : result.saidas)
                    pages += relatorio::layout(d);
                const relatorio::Dados first = result.saidas.value(0);
                written = relatorio::escreve_pdf(pages, first, file, &error);
            } else {
                written = relatorio::escreve_xlsx(result.saidas, file, &error);
            }
        });
        if (sinal != 0) {
            // After an interruption DmRelatorios->libera() runs before the message, and the exit
            // status follows the 128 + signal rule.
            DmRelatorios->libera();
            say(stderr, interrompido(sinal));
            return 128 + sinal;
        }
        if (!result.ok()) {
            say(stderr, result.erro);
            return int(Uso);
        }
        if (!written) {
            say(stderr, error);
            return int(Falhou);
        }
        say(stdout, QStringLiteral("Relatório %1 gravado em %2").arg(numero).arg(file));
        return int(Feito);
    });
}

// A new database with data at a firm's scale, for measuring; progress goes to the error
// output.
int generateData(const Pedido& p)
{
    // The table limits --scale to S, M, L or XL in any case, and "S" is read when it is absent.
    // --seed was checked as a whole number of 0 or more and defaults to 1; the help promises the
    // same data for the same seed.
    db::Escala escala = db::Escala::S;
    db::le_escala(p.texto("--scale", QStringLiteral("S")), escala);
    const uint seed = p.texto("--seed", QStringLiteral("1")).toUInt();
    QElapsedTimer relogio;
    relogio.start();
    try {
        // Works directly on the new database named by the command's value, with credentials from
        // the environment, and not through withDataModules or config.ini.
        db::createDatabase(p.valor, db::Credentials::fromEnvironment(), [&](fb::Connection& conn) {
            db::gera_dados(conn, escala, seed, [&](const QString& etapa) {
                // Each step is told with the seconds since start to one decimal: a step reached
                // after 2340 ms prints "2.3 s: " followed by the step.
                say(stderr, QStringLiteral("%1 s: %2").arg(relogio.elapsed() / 1000.0, 0, 'f', 1).arg(etapa));
            });
        });
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        return Falhou;
    }
    say(stdout,
        QStringLiteral("Banco de dados criado: %1 (%2 s)").arg(p.valor).arg(relogio.elapsed() / 1000.0, 0, 'f', 1));
    return Feito;
}

int createDatabase(const Pedido& p)
{
    try {
        // The demonstration data is part of the build: the name appears only when all is in.
        std::function<void(fb::Connection&)> fill;
        // Without --demo, fill stays an empty std::function.
        if (p.tem("--demo"))
            fill = preencheDemo;
        db::createDatabase(p.valor, db::Credentials::fromEnvironment(), fill);
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        return Falhou;
    }
    say(stdout, QStringLiteral("Banco de dados criado: %1").arg(p.valor));
    return Feito;
}

// Declared ahead because the --help entry of comandos() calls it, while help itself, defined
// further down, reads comandos().
void help(const QString& programa);

// Shared by the order, product and report commands; as Alternativa, the parser requires exactly
// one of the two.
const Opcao kPdf{QStringLiteral("--pdf"), QStringLiteral("ARQUIVO"), Valor::Texto, Opcao::Alternativa};
const Opcao kXlsx{QStringLiteral("--xlsx"), QStringLiteral("ARQUIVO"), Valor::Texto, Opcao::Alternativa};

} // namespace

int withDataModules(const Pedido& pedido, const std::function<int()>& work)
{
    // Only an unset or empty platform is replaced, so a caller's QT_QPA_PLATFORM stands; offscreen
    // lets the application start without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv live in this frame for as long as the application object a, as Qt needs them
    // to stay valid.
    int argc = 1;
    QByteArray name = pedido.programa.toLocal8Bit();
    char* argv[] = {name.data(), nullptr};
    QGuiApplication a(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    QStringList config;
    QString error;
    const QString pasta = pastaDoConfig(QCoreApplication::applicationDirPath());
    // A config.ini that cannot be read ends the command with status 1 before any database is
    // opened.
    if (!carregaConfig(QDir(pasta).filePath("config.ini"), config, &error)) {
        say(stderr, error);
        return Falhou;
    }
    // The restore notice is only told; the command goes on.
    if (const AvisoRecuperacao aviso = recuperaRestauracao(config); !aviso.texto.isEmpty())
        say(stderr, aviso.texto); // a restore cut short, finished before the database opens
    int status = Falhou;
    try {
        // The database is the first line of config.ini, trimmed; config is captured by copy.
        createDataModules([config] { return linhaConfig(config, 1); });
        // work runs inside the try, so an fb::Error thrown by the handler also becomes status 1
        // and the modules are still destroyed.
        status = work();
    } catch (const fb::Error& e) {
        say(stderr, e.text());
        status = Falhou;
    }
    destroyDataModules();
    return status;
}

const QList<Comando>& comandos()
{
    // One entry per command. Handlers get values already checked against the entry.
    static const QList<Comando> table = QList<Comando>{
        {QStringLiteral("--help"), {}, Valor::Nenhum, {},
         QStringLiteral("Mostra esta ajuda; depois de um comando, a ajuda desse comando."),
         [](const Pedido& p) { help(p.programa); return int(Feito); }},
        {QStringLiteral("--version"), {}, Valor::Nenhum, {}, QStringLiteral("Mostra a versão do programa."),
         [](const Pedido&) { say(stdout, QStringLiteral("Merovix %1").arg(versao())); return int(Feito); }},
        {QStringLiteral("--create-database"), QStringLiteral("NOME"), Valor::Texto,
         {{QStringLiteral("--demo")}},
         QStringLiteral("Cria um banco de dados novo (arquivo local ou servidor:/caminho); --demo inclui "
                        "dados de demonstração."),
         createDatabase},
        {QStringLiteral("--upgrade-database"), QStringLiteral("NOME"), Valor::Texto, {},
         QStringLiteral("Atualiza um banco de dados de uma versão anterior do programa (arquivo local ou "
                        "servidor:/caminho)."),
         upgradeDatabase},
        {QStringLiteral("--generate-data"), QStringLiteral("NOME"), Valor::Texto,
         {{QStringLiteral("--scale"), QStringLiteral("S|M|L|XL"), Valor::Texto, Opcao::Opcional,
           {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")}},
          {QStringLiteral("--seed"), QStringLiteral("N"), Valor::Inteiro}},
         QStringLiteral("Cria um banco de dados novo com dados gerados no porte de uma empresa, para medições "
                        "(os mesmos para a mesma semente)."),
         generateData},
        {QStringLiteral("--print-invoice"), QStringLiteral("COD_NOTA"), Valor::Inteiro,
         {{QStringLiteral("--pdf"), QStringLiteral("ARQUIVO"), Valor::Texto, Opcao::Obrigatoria}},
         QStringLiteral("Grava a impressão de uma nota fiscal pelo modelo de impressão 0, em PDF."), printInvoice},
        {QStringLiteral("--danfe"), QStringLiteral("COD_NOTA"), Valor::Inteiro,
         {{QStringLiteral("--pdf"), QStringLiteral("ARQUIVO"), Valor::Texto, Opcao::Obrigatoria}},
         QStringLiteral("Grava em PDF o DANFE da NF-e guardada de uma nota fiscal."),
         [](const Pedido& p) { return withDataModules(p, [&] { return gravaDanfe(p.inteiro(), p.texto("--pdf")); }); }},
        {QStringLiteral("--nfe-xml"), QStringLiteral("COD_NOTA"), Valor::Inteiro,
         {{QStringLiteral("--out"), QStringLiteral("ARQUIVO"), Valor::Texto, Opcao::Obrigatoria}},
         QStringLiteral("Gera, assina e guarda a NF-e de uma nota fiscal e grava o seu XML; a senha do certificado "
                        "vem de MEROVIX_CERTIFICADO_SENHA."),
         [](const Pedido& p) {
             // The NF-e code receives a runner that wraps its work in withDataModules with this
             // same Pedido.
             return nfe::linha_de_comando(p.inteiro(), p.texto(QStringLiteral("--out")),
                                          [&p](const std::function<int()>& w) { return withDataModules(p, w); });
         }},
        {QStringLiteral("--print-order"), QStringLiteral("COD_PEDIDO"), Valor::Inteiro, {kPdf, kXlsx},
         QStringLiteral("Grava a impressão de um pedido de venda, em PDF ou planilha."), printOrder},
        {QStringLiteral("--print-order-margin"), QStringLiteral("COD_PEDIDO"), Valor::Inteiro, {kPdf, kXlsx},
         QStringLiteral("Grava a margem bruta de um pedido de venda, em PDF ou planilha."), printOrder},
        {QStringLiteral("--print-purchase-order"), QStringLiteral("COD_PEDIDO"), Valor::Inteiro, {kPdf, kXlsx},
         QStringLiteral("Grava a impressão de um pedido de compra, em PDF ou planilha."), printOrder},
        {QStringLiteral("--print-products"), {}, Valor::Nenhum, {kPdf, kXlsx},
         QStringLiteral("Grava a listagem de produtos, em PDF ou planilha."), printOrder},
        {QStringLiteral("--report"), QStringLiteral("N"), Valor::Inteiro,
         {{QStringLiteral("--param"), QStringLiteral("NOME=VALOR"), Valor::NomeValor, Opcao::Repetida}, kPdf, kXlsx},
         QStringLiteral("Grava um relatório do menu Relatórios, em PDF ou planilha; merovix --report --help lista "
                        "os relatórios e seus parâmetros."),
         runReport, reportsHelp},
    } + comandosNfe();
    return table;
}

QStringList Pedido::todos(const QString& opcao) const
{
    QStringList values = opcoes.values(opcao);
    // For "--param a=1 --param b=2", values gives ["b=2", "a=1"] and the reversal gives ["a=1",
    // "b=2"].
    std::reverse(values.begin(), values.end()); // QMultiMap gives the last inserted first
    return values;
}

// For --report this gives "--report N [--param NOME=VALOR]... (--pdf ARQUIVO | --xlsx ARQUIVO)":
// alternatives are gathered and added last, whatever their place in the list.
QString sinopse(const Comando& c)
{
    QString text = c.nome;
    if (!c.rotulo.isEmpty())
        text += QLatin1Char(' ') + c.rotulo;
    QStringList alternativas;
    for (const Opcao& o : c.opcoes) {
        const QString opcao = o.rotulo.isEmpty() ? o.nome : o.nome + QLatin1Char(' ') + o.rotulo;
        switch (o.presenca) {
        case Opcao::Obrigatoria:
            text += QLatin1Char(' ') + opcao;
            break;
        case Opcao::Opcional:
            text += QStringLiteral(" [%1]").arg(opcao);
            break;
        case Opcao::Repetida:
            text += QStringLiteral(" [%1]...").arg(opcao);
            break;
        case Opcao::Alternativa:
            alternativas << opcao;
            break;
        }
    }
    if (!alternativas.isEmpty())
        text += QStringLiteral(" (%1)").arg(alternativas.join(QStringLiteral(" | ")));
    return text;
}

namespace {

void help(const QString& programa)
{
    // Only the file name of argv[0] is shown, without its folder.
    say(stdout, QStringLiteral("Uso: %1 [COMANDO [OPÇÕES]]").arg(QFileInfo(programa).fileName()));
    say(stdout, QStringLiteral("Sem comando, abre a janela do programa. Os comandos abaixo trabalham sem janela e sem "
                               "tela, com o banco de dados do config.ini, e terminam com o status 0 (feito), "
                               "1 (falhou, a mensagem diz por quê) ou 2 (uso errado)."));
    say(stdout, QString());
    for (const Comando& c : comandos()) {
        say(stdout, QStringLiteral("  %1").arg(sinopse(c)));
        say(stdout, QStringLiteral("      %1").arg(c.ajuda));
    }
}

const Comando* comando(const QString& nome)
{
    // Exact, case-sensitive match; the first entry with that name wins.
    for (const Comando& c : comandos())
        if (c.nome == nome)
            return &c;
    return nullptr;
}

const Opcao* opcao(const QString& nome)
{
    // Searches the options of every command, since the command may not be known yet; the first
    // entry with the name decides the option's kind, label and choices. Options of the same name
    // in two commands are therefore read by the first one's rules.
    for (const Comando& c : comandos())
        for (const Opcao& o : c.opcoes)
            if (o.nome == nome)
                return &o;
    return nullptr;
}

bool bemFormado(Valor valor, const QStringList& escolhas, const QString& texto)
{
    // Choices replace the kind's check and compare without case, so "xl" passes for --scale.
    if (!escolhas.isEmpty())
        return escolhas.contains(texto, Qt::CaseInsensitive);
    switch (valor) {
    case Valor::Nenhum:
        return true;
    case Valor::Texto:
        return !texto.trimmed().isEmpty();
    case Valor::Inteiro: {
        bool ok = false;
        const int n = texto.toInt(&ok);
        // "+5", "-1" and values beyond int's range are refused; "007" passes as 7.
        return ok && n >= 0 && !texto.startsWith(QLatin1Char('+'));
    }
    case Valor::NomeValor:
        // The '=' must follow at least one character: "=x" fails, "a=" passes with an empty value.
        return texto.indexOf(QLatin1Char('=')) > 0;
    }
    return false;
}

// A usage mistake: one line naming the option, and the command's form when one is known.
int uso(const QString& text, const Comando* c)
{
    // With a command known, the message ends with its synopsis; otherwise it points to merovix
    // --help. Returning Uso lets callers write return uso(...).
    say(stderr, c ? QStringLiteral("merovix: %1. Uso: merovix %2").arg(text, sinopse(*c))
                  : QStringLiteral("merovix: %1. Os comandos estão em merovix --help").arg(text));
    return Uso;
}

} // namespace

std::optional<int> runCommandLine(const QStringList& args)
{
    // No argument past the program's name returns nothing, so the window opens.
    if (args.size() <= 1)
        return std::nullopt;
    Pedido pedido;
    pedido.programa = args.value(0);
    const Comando* escolhido = nullptr;
    bool ajuda = false;
    // Options read before their command is known are checked once the line is read.
    QList<std::pair<QString, QString>> dadas;
    for (int i = 1; i < args.size(); ++i) {
        QString nome = args[i];
        std::optional<QString> junto; // "--pdf=x"
        // "--pdf=out.pdf" becomes the name "--pdf" with the joined value "out.pdf"; eq > 2 leaves
        // "--=x" and "-a=b" unsplit, and "--pdf=" yields an empty joined value that the Texto
        // check then refuses.
        if (const qsizetype eq = nome.indexOf(QLatin1Char('=')); nome.startsWith(QLatin1String("--")) && eq > 2) {
            junto = nome.mid(eq + 1);
            nome.truncate(eq);
        }
        // The value that follows an option, unless it is missing or another option.
        const auto valor = [&](Valor tipo, const QString& rotulo, const QStringList& escolhas,
                               const Comando* c) -> std::optional<QString> {
            QString v;
            if (junto) {
                v = *junto;
            } else if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                v = args[++i];
            } else {
                uso(QStringLiteral("falta o valor de %1 (%2)").arg(nome, rotulo), c);
                return std::nullopt;
            }
            if (!bemFormado(tipo, escolhas, v)) {
                uso(QStringLiteral("valor inválido para %1: \"%2\"").arg(nome, v), c);
                return std::nullopt;
            }
            return v;
        };
        // Only a bare --help sets the flag; "--help=x" reaches the command branch and fails there
        // with "--help não leva valor".
        if (nome == QLatin1String("--help") && !junto) {
            ajuda = true;
        } else if (const Comando* c = comando(nome)) {
            if (escolhido)
                return uso(QStringLiteral("dois comandos de uma vez: %1 e %2").arg(escolhido->nome, nome), nullptr);
            escolhido = c;
            pedido.comando = nome;
            if (c->valor == Valor::Nenhum) {
                if (junto)
                    return uso(QStringLiteral("%1 não leva valor").arg(nome), c);
            } else if (!ajuda && !(i + 1 < args.size() && args[i + 1] == QLatin1String("--help"))) {
                const auto v = valor(c->valor, c->rotulo, {}, c);
                if (!v)
                    return Uso;
                pedido.valor = *v;
            }
        } else if (const Opcao* o = opcao(nome)) {
            QString v;
            if (o->valor != Valor::Nenhum) {
                // The value is read now, with whatever command is known so far, for the message's
                // synopsis; whether the option belongs to the command is checked after the loop.
                const auto lido = valor(o->valor, o->rotulo, o->escolhas, escolhido);
                if (!lido)
                    return Uso;
                v = *lido;
            } else if (junto) {
                return uso(QStringLiteral("%1 não leva valor").arg(nome), escolhido);
            }
            dadas.append({nome, v});
        } else {
            // "merovix --print-order 5 6" ends here with "argumento inesperado: 6".
            return uso(nome.startsWith(QLatin1Char('-')) ? QStringLiteral("opção desconhecida: %1").arg(nome)
                                                         : QStringLiteral("argumento inesperado: %1").arg(nome),
                       escolhido);
        }
    }
    // Options with no command name the first one given.
    if (!escolhido && !dadas.isEmpty())
        return uso(QStringLiteral("%1 precisa de um comando").arg(dadas.first().first), nullptr);
    // "COMANDO --help" prints the command's synopsis, its help line and its ajudaPropria
    // (reportsHelp for --report) with status 0; the other options are not checked.
    if (ajuda && escolhido && escolhido->nome != QLatin1String("--help")) {
        say(stdout, QStringLiteral("Uso: merovix %1").arg(sinopse(*escolhido)));
        say(stdout, QStringLiteral("  %1").arg(escolhido->ajuda));
        if (escolhido->ajudaPropria)
            escolhido->ajudaPropria();
        return Feito;
    }
    // Otherwise the general help runs through the table's own --help entry.
    if (ajuda || !escolhido)
        return comando(QStringLiteral("--help"))->executa(pedido);
    // Every option given must be the command's, once unless it repeats, and the
    // command's obligations met.
    int alternativas = 0;
    QStringList nomesAlternativas;
    for (const Opcao& o : escolhido->opcoes) {
        if (o.presenca == Opcao::Alternativa)
            nomesAlternativas << o.nome;
    }
    for (const auto& [nome, v] : dadas) {
        const auto it = std::find_if(escolhido->opcoes.cbegin(), escolhido->opcoes.cend(),
                                     [&](const Opcao& o) { return o.nome == nome; });
        // "--print-invoice 3 --xlsx f" fails here: --xlsx is not among that command's options.
        if (it == escolhido->opcoes.cend())
            return uso(QStringLiteral("a opção %1 não se aplica a %2").arg(nome, escolhido->nome), escolhido);
        // Checked against pedido.opcoes as it fills, so a second copy of any option that does not
        // repeat is refused.
        if (it->presenca != Opcao::Repetida && pedido.opcoes.contains(nome))
            return uso(QStringLiteral("a opção %1 foi dada duas vezes").arg(nome), escolhido);
        // The count rises only for alternatives, because && stops first; a second one gives "use
        // só uma de --pdf, --xlsx".
        if (it->presenca == Opcao::Alternativa && ++alternativas > 1)
            return uso(QStringLiteral("use só uma de %1").arg(nomesAlternativas.join(QStringLiteral(", "))),
                       escolhido);
        // A flag is stored with an empty value, so tem() finds it.
        pedido.opcoes.insert(nome, v);
    }
    for (const Opcao& o : escolhido->opcoes) {
        if (o.presenca == Opcao::Obrigatoria && !pedido.opcoes.contains(o.nome))
            return uso(QStringLiteral("falta a opção %1 %2").arg(o.nome, o.rotulo).trimmed(), escolhido);
    }
    // Options given may all be valid and still leave out every alternative: "falta uma de --pdf,
    // --xlsx".
    if (!nomesAlternativas.isEmpty() && alternativas == 0)
        return uso(QStringLiteral("falta uma de %1").arg(nomesAlternativas.join(QStringLiteral(", "))), escolhido);
    // The handler runs only after every check above has passed.
    return escolhido->executa(pedido);
}

} // namespace app
