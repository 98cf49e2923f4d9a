#pragma once
// What a management report is, apart from its drawing: a title, the parameter lines of
// its header, columns, groups of rows (each group may start a page and carry lines of
// its own in the page header) and total lines under the columns. Each report is a
// function from its parameters to one or more of these (reports printed in runs give
// one per run); layout() turns one into the banded report's pages, escreve_xlsx() into
// a spreadsheet, so the figures are tested without painting.
#include "core/Periods.h"
#include "core/Sum.h"
#include "platform/report/Output.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <optional>

namespace relatorio {

struct Coluna
{
    QString titulo;
    double largura = 80; // report pixels
    QString formato{};   // display format of numbers ("#,##0.00"); empty: as the value writes
    bool direita = false;
    // A heading on a line above the titles, centred over this column and those after it
    // up to the next heading (a period over its pair of columns).
    QString acima{};
};

struct Grupo
{
    QStringList cabecalho{}; // lines printed in the page header of the group's pages
    QList<QVariantList> linhas{};
};

struct Total
{
    QString rotulo;
    // One value per column; null under a column prints nothing. Numbers take the
    // column's format unless formato says otherwise.
    QVariantList valores{};
    QString formato{};
};

// A caption and its value in a block of a document's header or summary ("Nº:" 15).
struct Campo
{
    QString rotulo;
    QVariant valor{};
    QString formato{}; // of a number or date; empty: as the value writes
};

// Fields one under the other below an optional heading.
struct Secao
{
    QString titulo{};
    QList<Campo> campos{};
};

// A heading across the page, then its sections side by side, as wide as each other.
struct Bloco
{
    QString titulo{};
    QList<Secao> secoes{};
};

struct Dados
{
    QString titulo;
    QStringList parametros{}; // header lines below the title
    bool paisagem = false;
    bool carta = false; // Letter paper instead of A4
    QList<Coluna> colunas{};
    QList<Grupo> grupos{};         // a report without groups has one, without header lines
    bool pagina_por_grupo = false; // each group starts a page
    QList<Total> totais{};
    QList<Bloco> blocos{}; // a document's header: in the page header, under the parameters
    QList<Bloco> resumo{}; // a document's summary: after the totals

    // The rows of every group, in order.
    QList<QVariantList> linhas() const;
};

// For each column with a heading above it, the last column that heading stands over (up
// to the next heading, or the last column); -1 for the others. Empty when no column has
// one. The pages and the spreadsheet place the headings alike.
QList<int> fins_acima(const Dados& dados);

// The page of a report: A4 or Letter, margins 10 mm.
report::PageSetup pagina(const Dados& dados);
// Pages as the preview, the printer and the PDF show them, numbered "Página n de m".
QList<report::PreparedPage> layout(const Dados& dados);
report::DocumentInfo informacoes(const Dados& dados);
// The pages (of `dados`, or of the runs it leads) as a PDF file. In a run with progress
// the layout and the writing tell each page, and a cancelled run throws Cancelado from
// them, leaving no file.
bool escreve_pdf(const QList<report::PreparedPage>& paginas, const Dados& dados, const QString& arquivo,
                 QString* erro);

// The report as a spreadsheet: the title and parameters, the column titles, one row per
// detail line (numbers as numbers with their display format, dates as dates), then the
// totals. False with the reason in *erro when the file cannot be written.
bool escreve_xlsx(const Dados& dados, const QString& arquivo, QString* erro);
// Several outputs (the runs of one report), a sheet each.
bool escreve_xlsx(const QList<Dados>& saidas, const QString& arquivo, QString* erro);

// The report as a web page (UTF-8): the title, the parameters, the blocks, a table of the
// columns, lines and totals, then the summary's blocks; amounts as printed.
bool escreve_html(const Dados& dados, const QString& arquivo, QString* erro);

// The pure rules the reports share live in core/: the column sum (core/Sum.h), the dates,
// months and period lists (core/Periods.h).
using core::data;
using core::fim_do_mes;
using core::kMaxAnosAnteriores;
using core::mes_ano;
using core::nomes_meses;
using core::partes;
using core::Periodo;
using core::periodos;
using core::Soma;
using core::texto_data;

// The parameters of a run by name, as the window or the command line gives them.
using Parametros = QMap<QString, QString>;

// What a report run gives: its outputs, or the window's message and the field it names.
struct Resultado
{
    QList<Dados> saidas{};
    QString erro{};
    QString campo{}; // the parameter whose field takes the focus
    bool ok() const { return erro.isEmpty(); }
};

Resultado falha(const QString& erro, const QString& campo);

// The most detail lines one run may give (tests lower it). Beyond it a report would hold
// gigabytes and fill tens of thousands of pages that no one reads: the run stops before
// reading more, with kGrandeDemais, and the user narrows the parameters.
inline qsizetype max_linhas = 250000;
inline const QString kGrandeDemais = QStringLiteral("O relatório passaria de 250.000 linhas. Restrinja os parâmetros.");

// The windows' messages.
inline const QString kDataInvalida = QStringLiteral("Você deve informar uma data válida.");
inline const QString kMesInvalido = QStringLiteral("Você deve informar um mês/ano válido.");
inline const QString kSemEmpresa = QStringLiteral("Você deve informar a empresa.");
inline const QString kSemRepresentante = QStringLiteral("Você deve informar o representante.");
// A key given that no row has; %1 is the text given.
inline const QString kEmpresaInexistente = QStringLiteral("A empresa %1 não está cadastrada.");
inline const QString kClienteInexistente = QStringLiteral("O cliente %1 não está cadastrado.");
inline const QString kRepresentanteInexistente = QStringLiteral("O representante %1 não está cadastrado.");
inline const QString kDatasInvertidas = QStringLiteral("A data inicial é posterior à data final.");

// What a report parameter holds, and so which field the window gives it and how its
// value is checked.
enum class Tipo
{
    Data,          // "dd/mm/aaaa"
    Mes,           // "mm/aaaa"
    Empresa,       // a company's key
    Cliente,       // a customer's key
    Representante, // a representative's key
    Marca,         // a flag: "S" or "1" ticked, anything else not; never refused
    Escolha,       // one of `escolhas`
    Numero,        // a whole number
};

// A parameter as its report declares it, once: the window's field, the command line's
// --param NOME=VALOR, --report --help and the checks of its value before the run, with
// their messages, all come from here.
struct Parametro
{
    QString nome;
    Tipo tipo;
    QString descricao;        // for --help
    bool obrigatorio = false; // a blank value is refused with `falta`
    QStringList escolhas{};   // Escolha: the values accepted, the default (blank) first
    // The message for a value that is not of its kind: not a date or month, a key no row
    // has (%1: the text given), a number out of bounds, not one of the choices.
    QString invalido{};
    QString falta{}; // the message for a blank required value
    int minimo = 0;  // Numero: the bounds, both included
    int maximo = 0;
    // Data, the last date of a span: the parameter of its first date, which must not come
    // after this one (kDatasInvertidas, on the first date's field).
    QString depois_de{};
};

// The parameters of a run once checked against their declaration (valida): what each
// holds. A blank optional parameter holds nothing (an invalid date, key -1).
class Valores
{
public:
    QString texto(const QString& nome) const { return textos_.value(nome).trimmed(); } // as given
    QDate data(const QString& nome) const { return lidos_.value(nome).toDate(); }     // Data; Mes: its first day
    int chave(const QString& nome) const { return lidos_.value(nome, -1).toInt(); }   // a registry's key
    QString nome(const QString& nome) const { return nomes_.value(nome); }          // the key's row's name
    int numero(const QString& nome, int padrao) const // Numero; `padrao` when blank
    {
        const QVariant v = lidos_.value(nome);
        return v.isValid() ? v.toInt() : padrao;
    }
    bool marca(const QString& nome) const { return lidos_.value(nome).toBool(); }
    QString escolha(const QString& nome) const { return lidos_.value(nome).toString(); } // lower case

private:
    friend std::optional<Resultado> valida(const QList<Parametro>&, const Parametros&, Valores&);
    Parametros textos_;
    QVariantHash lidos_;
    QHash<QString, QString> nomes_;
};

// Checks the parameters' texts against the declared parameters, one after the other in
// the declaration's order, and reads them into `valores`: the first refusal, with its
// message and the field to focus, or nothing. A key is looked up in the database.
std::optional<Resultado> valida(const QList<Parametro>& declarados, const Parametros& p, Valores& valores);

// One of the reports of the menu, registered once (definicoes()): its parameters and its
// run. Its window is the window side's (reports/F_Imp_Relatorio.h), attached by number.
struct Definicao
{
    int numero;
    QString menu;
    QList<Parametro> parametros; // in the order they are checked
    // The report over the database from its checked parameters; com_ipi: sale prices
    // include IPI.
    std::function<Resultado(const Valores&, bool com_ipi)> gera;

    // The run the window and the command line share: the parameters checked (valida),
    // then the report.
    Resultado executa(const Parametros& p, bool com_ipi) const;
    // The parameter declared under `nome`; null when there is none.
    const Parametro* parametro(const QString& nome) const;
};

// A run's progress, which the wait window (or the command line) reads from another
// thread while the statements run on a worker: the step under way and the rows read or
// the pages done in it, and whether the user cancelled.
class Andamento
{
public:
    // Stops the statement running on the reports' connection; asked at each cancela().
    std::function<void()> interrompe;

    void etapa(const QString& texto);
    void linha() { ++linhas_; }
    // Pages done in the step, of `total` (0 while the total is not known).
    void paginas(qint64 feitas, qint64 total);
    // "Lendo as vendas... 1.234 linhas", "Montando as páginas... 12",
    // "Gravando o PDF... página 12 de 1.163"
    QString texto() const;
    void cancela();
    bool cancelado() const { return cancelado_; }

    // What a reader needs to tell the progress in a few lines: which step it is (they
    // are numbered from 1 as they begin), its text, and its pages.
    struct Estado
    {
        qint64 etapa = 0;
        QString texto{};
        qint64 paginas = 0, total = 0;
    };
    Estado estado() const;

private:
    mutable QMutex mutex_;
    QString etapa_;
    qint64 numero_ = 0;
    std::atomic<qint64> linhas_{0};
    std::atomic<qint64> paginas_{0}, total_{0};
    std::atomic<bool> cancelado_{false};
};

// Thrown by the steps of a cancelled run.
struct Cancelado
{
};

// While it lives, the steps of the reports run on this thread report to `a`.
class EmAndamento
{
public:
    explicit EmAndamento(Andamento& a);
    ~EmAndamento();
    EmAndamento(const EmAndamento&) = delete;
    EmAndamento& operator=(const EmAndamento&) = delete;

private:
    Andamento* anterior_;
};

// Runs `trabalho` with the steps of this thread reporting to `a`; false when a step
// stopped it, cancelled.
bool em_andamento(Andamento& a, const std::function<void()>& trabalho);

// The steps of a report (no-ops outside a run with progress): a new step begins, a row
// was read, pages were done. They throw Cancelado once the run is cancelled.
void etapa(const QString& texto);
void linha();
void paginas(qint64 feitas, qint64 total);

// The reports built so far, by number.
const QList<Definicao>& definicoes();
const Definicao* definicao(int numero);

} // namespace relatorio
