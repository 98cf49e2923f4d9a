#pragma once
// What a management report is, apart from its drawing: a title, the parameter lines of
// its header, columns, groups of rows (each group may start a page and carry lines of
// its own in the page header) and total lines under the columns. Each report is a
// function from its parameters to one or more of these (reports printed in runs give
// one per run); layout() turns one into the banded report's pages, escreve_xlsx() into
// a spreadsheet, so the figures are tested without painting.
#include "platform/report/Output.h"

#include <QDate>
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

// The page of a report: A4 or Letter, margins 10 mm.
report::PageSetup pagina(const Dados& dados);
// Pages as the preview, the printer and the PDF show them, numbered "Página n de m".
QList<report::PreparedPage> layout(const Dados& dados);
report::DocumentInfo informacoes(const Dados& dados);

// The report as a spreadsheet: the title and parameters, the column titles, one row per
// detail line (numbers as numbers with their display format, dates as dates), then the
// totals. False with the reason in *erro when the file cannot be written.
bool escreve_xlsx(const Dados& dados, const QString& arquivo, QString* erro);
// Several outputs (the runs of one report), a sheet each.
bool escreve_xlsx(const QList<Dados>& saidas, const QString& arquivo, QString* erro);

// The report as a web page (UTF-8): the title, the parameters, the blocks, a table of the
// columns, lines and totals, then the summary's blocks; amounts as printed.
bool escreve_html(const Dados& dados, const QString& arquivo, QString* erro);

// Sums money without losing the cents of small values beside large ones.
class Soma
{
public:
    void add(double v);
    double valor() const { return soma_ + compensacao_; }

private:
    double soma_ = 0, compensacao_ = 0;
};

// The month field "MM/AAAA": the first day of the month, or invalid when "01/" followed
// by the text is not a date.
QDate mes_ano(const QString& texto);
QDate fim_do_mes(const QDate& inicio);
// A date typed "dd/MM/yyyy"; invalid otherwise (also when blank).
QDate data(const QString& texto);
QString texto_data(const QDate& d);

// A span of the period lists: a whole year or a month.
struct Periodo
{
    QDate inicio, fim;
    bool ano_inteiro = false;
    QString titulo() const; // "2008", or "3/2009"
};
// The whole years ano - anteriores .. ano - 1, then the months 1 .. mes of ano.
QList<Periodo> periodos(int mes, int ano, int anteriores);
// The periods split in runs of at most `tamanho`.
QList<QList<Periodo>> partes(const QList<Periodo>& lista, int tamanho);
// The most previous years a report accepts.
inline constexpr int kMaxAnosAnteriores = 50;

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
// A key given that no row has; %1 is the text given.
inline const QString kEmpresaInexistente = QStringLiteral("A empresa %1 não está cadastrada.");
inline const QString kClienteInexistente = QStringLiteral("O cliente %1 não está cadastrado.");
inline const QString kRepresentanteInexistente = QStringLiteral("O representante %1 não está cadastrado.");
inline const QString kDatasInvertidas = QStringLiteral("A data inicial é posterior à data final.");

// A key parameter naming a registered row; nome_de gives the row's name, empty when there
// is none. Blank gives -1, refused with `falta` unless that is empty; anything else must
// be a row's key, or it is refused with `inexistente` (%1 the text given). The row's
// name goes to *nome.
std::optional<Resultado> registrado(const Parametros& p, const QString& parametro, const QString& falta,
                                    const QString& inexistente, const std::function<QString(int)>& nome_de, int& cod,
                                    QString* nome = nullptr);
// A span whose first date comes after its last: the refusal, naming the first date's
// parameter. Nothing when either date is not given.
std::optional<Resultado> datas_invertidas(const QDate& inicio, const QDate& fim, const QString& parametro);
// A whole number parameter ("anos"), `padrao` when blank; false when not a number in
// [minimo, maximo].
bool inteiro(const Parametros& p, const QString& nome, int padrao, int minimo, int maximo, int& valor);
// A check box parameter: "S" or "1" ticked, "N", "0" or blank not.
bool marcado(const Parametros& p, const QString& nome);

struct Parametro
{
    QString nome;
    QString descricao; // for --help
};

// One of the reports of the menu.
struct Definicao
{
    int numero;
    QString menu;
    QList<Parametro> parametros;
    // Runs the report over the database; com_ipi: sale prices include IPI.
    std::function<Resultado(const Parametros&, bool com_ipi)> executa;
};

// A run's progress, which the wait window reads from the window thread while the
// statements run on a worker: the step under way and the rows read in it, and whether
// the user cancelled.
class Andamento
{
public:
    // Stops the statement running on the reports' connection; asked at each cancela().
    std::function<void()> interrompe;

    void etapa(const QString& texto);
    void linha() { ++linhas_; }
    QString texto() const; // "Lendo as vendas... 1.234 linhas"
    void cancela();
    bool cancelado() const { return cancelado_; }

private:
    mutable QMutex mutex_;
    QString etapa_;
    std::atomic<qint64> linhas_{0};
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

// The steps of a report (no-ops outside a run with progress): a new step begins, a row
// was read. Both throw Cancelado once the run is cancelled.
void etapa(const QString& texto);
void linha();

// The reports built so far, by number.
const QList<Definicao>& definicoes();
const Definicao* definicao(int numero);

} // namespace relatorio
