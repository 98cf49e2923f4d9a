#pragma once
// The headless commands: one table (comandos()) names each command, its value, its
// options, its help line and its handler; one parser reads every command line against it.
// Adding a command is one entry in that table.
#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace app {

// Exit statuses, the same for every command.
enum Status { Feito = 0, Falhou = 1, Uso = 2 };

// What a value must look like.
enum class Valor {
    Nenhum,   // a flag, or a command without a value
    Texto,    // any non-empty text (a name, a file)
    Inteiro,  // a whole number, 0 or more
    NomeValor // NOME=VALOR
};

struct Opcao
{
    enum Presenca {
        Opcional,
        Obrigatoria,
        Repetida,   // optional, may be given more than once
        Alternativa // exactly one of the command's alternatives is given
    };
    QString nome;       // "--pdf"
    QString rotulo{};   // the value's name in the help ("ARQUIVO"); empty for a flag
    Valor valor = Valor::Nenhum;
    Presenca presenca = Opcional;
    QStringList escolhas{}; // when not empty, the only values allowed
};

// A command line as the parser read it, for the command's handler: every value is
// present and well formed as the table asks.
struct Pedido
{
    QString programa; // argv[0]
    QString comando;  // "--report"
    QString valor;    // the command's own value, empty when it takes none
    QMultiMap<QString, QString> opcoes;

    bool tem(const QString& opcao) const { return opcoes.contains(opcao); }
    QString texto(const QString& opcao, const QString& padrao = {}) const { return opcoes.value(opcao, padrao); }
    QStringList todos(const QString& opcao) const; // in the order given
    int inteiro() const { return valor.toInt(); }
};

struct Comando
{
    QString nome;      // "--print-invoice"
    QString rotulo;    // the command's value in the help ("COD_NOTA"); empty for none
    Valor valor;       // its kind, Valor::Nenhum for none
    QList<Opcao> opcoes;
    QString ajuda;     // one line, in Portuguese
    std::function<int(const Pedido&)> executa;
    // What "merovix COMANDO --help" prints after the command's own line (may be empty).
    std::function<void()> ajudaPropria{};
};

// Every command, in the order --help lists them.
const QList<Comando>& comandos();

// "--print-invoice COD_NOTA --pdf ARQUIVO": the command with its options as typed.
QString sinopse(const Comando& c);

// For handlers that work on the program's database: starts what they need (no display,
// the Brazilian locale, the database named in the program's config.ini, the data
// modules), runs work, and takes it all down again. A missing config.ini or a database
// error is told on the error output, with status 1.
int withDataModules(const Pedido& pedido, const std::function<int()>& work);

// Reads args (argv, the program first) against the table and runs the command named.
// Returns the exit status when the line held a command, --help or a mistake (a one-line
// message on the error output, status 2); nothing when it holds no argument at all, so
// the window opens.
std::optional<int> runCommandLine(const QStringList& args);

} // namespace app
