#pragma once
// The fixture every report test shares: a started program's data modules over the small
// sales history of Dados.h, and helpers to read outputs.
#include "Dados.h"
#include "reports/Relatorio.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class RelatoriosTest : public ::testing::Test
{
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    static testsupport::AppFixture* fx;
    static const dados_teste::Base& b() { return dados_teste::base(); }

    // Runs report `numero`; a refusal fails the test.
    static QList<relatorio::Dados> roda(int numero, const relatorio::Parametros& p, bool com_ipi = true);
    // The message and field of a refused run.
    static relatorio::Resultado recusa(int numero, const relatorio::Parametros& p);
};

// Numbers compare to the cent's millionth, texts exactly.
void confere_linhas(const QList<QVariantList>& obtido, const QList<QVariantList>& esperado);

// A copy of the program in a folder of its own, over a fixture's database, run as a
// scheduled job would run it: without a display. The caller closes its own connection
// while the program runs.
class ProgramaTeste
{
public:
    explicit ProgramaTeste(const QString& database);
    QString arquivo(const QString& nome) const { return pasta_.filePath(nome); }
    // The exit status; the standard output, then the error output, in *saida.
    int executa(const QStringList& args, QString* saida) const;

private:
    QTemporaryDir pasta_;
};

// The sum of a column of rows.
double soma(const QList<QVariantList>& linhas, int coluna);

// The text of a PDF, page by page (pdftotext).
QStringList paginas_pdf(const QString& arquivo);
// The cells of the first sheet of an .xlsx, "A1" -> text or number as written.
QMap<QString, QString> celulas_xlsx(const QString& arquivo);
// The number format of a cell of the first sheet ("dd/mm/yyyy"); empty when it has none.
QString formato_xlsx(const QString& arquivo, const QString& celula);
