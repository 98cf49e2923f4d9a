// The report pattern: a report laid out into numbered pages with its header on each, its
// PDF and its spreadsheet read back, and the parameter window's shared rules.
#include "Relatorios.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Msg.h"
#include "app/F_Principal.h"
#include "app/F_Wait.h"
#include "db/Dm_Conexao.h"
#include "reports/Dm_Relatorios.h"
#include "platform/ui/MaskEdit.h"
#include "reports/contas_receber/F_Imp_Contas_Receber.h"
#include "reports/faturamento_dia/F_Imp_Faturamento_Dia.h"
#include "reports/faturamentos_clientes/F_Imp_Faturamentos_Clientes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <thread>
#include <QAction>

using namespace relatorio;

namespace {

// Builds two groups of `linhas` rows each, with a formatted Valor column and a single total line.
// Row i holds 1234.5 + i, and its day is 1 + i % 28, so every date stays valid in March. The total
// 999999.125 checks rounding: pages show 999.999,13, while the spreadsheet keeps the raw number.
Dados exemplo(int linhas, bool por_grupo = false)
{
    Dados d;
    d.titulo = "Relatório de exemplo";
    d.parametros = {"Mês: 03/2009"};
    d.colunas = {{"Nome", 200}, {"Valor", 90, "#,##0.00", true}, {"Dia", 70}};
    d.pagina_por_grupo = por_grupo;
    for (int g = 0; g < 2; ++g) {
        Grupo grupo{{QString("Grupo: G%1").arg(g)}};
        for (int i = 0; i < linhas; ++i)
            grupo.linhas.append({QString("NOME %1-%2").arg(g).arg(i), 1234.5 + i, QDate(2009, 3, 1 + i % 28)});
        d.grupos.append(grupo);
    }
    d.totais = {{"Total:", {QVariant(), 999999.125, QVariant()}}};
    return d;
}

// Gathers, in placement order, the texts of the placed items with the given name.
QStringList textos(const report::PreparedPage& p, const QString& nome)
{
    QStringList t;
    for (const report::PlacedText& x : p.texts)
        if (x.name == nome)
            t << x.text;
    return t;
}

} // namespace

TEST(Layout, HeaderOnEveryPageNumberedAndGroupsOnTheirOwnPages)
{
    struct Caso
    {
        int linhas;
        bool por_grupo;
        int paginas_minimas, paginas_maximas;
    };
    // 3 rows per group fit one page, or exactly two pages when each group gets its own. 200 rows
    // per group, 400 in all, must span between 5 and 12 pages.
    for (const Caso& c : QList<Caso>{{3, false, 1, 1}, {3, true, 2, 2}, {200, false, 5, 12}}) {
        const QList<report::PreparedPage> ps = layout(exemplo(c.linhas, c.por_grupo));
        ASSERT_GE(ps.size(), c.paginas_minimas);
        ASSERT_LE(ps.size(), c.paginas_maximas);
        int detalhes = 0;
        for (int i = 0; i < ps.size(); ++i) {
            EXPECT_EQ(textos(ps[i], "Titulo"), QStringList{"Relatório de exemplo"});
            EXPECT_EQ(textos(ps[i], "Coluna"), (QStringList{"Nome", "Valor", "Dia"}));
            // Every page carries "Página x de N", with N the final page count, so numbering needs
            // the whole layout first.
            EXPECT_EQ(textos(ps[i], "Pagina"), QStringList{QString("Página %1 de %2").arg(i + 1).arg(ps.size())});
            detalhes += int(textos(ps[i], "Detalhe").size());
        }
        // Three columns per row over two groups: for 200 rows that is 3 × 2 × 200 = 1200 detail
        // texts across all pages.
        EXPECT_EQ(detalhes, 3 * 2 * c.linhas);
        // Amounts use the Brazilian form, with a dot for thousands and a comma for decimals.
        EXPECT_TRUE(textos(ps.first(), "Detalhe").contains("1.234,50"));
        EXPECT_TRUE(textos(ps.last(), "Total").contains("999.999,13"));
        if (c.por_grupo) {
            EXPECT_TRUE(textos(ps[0], "Parametro").contains("Grupo: G0"));
            EXPECT_TRUE(textos(ps[1], "Parametro").contains("Grupo: G1"));
            EXPECT_TRUE(textos(ps[0], "Total").isEmpty()); // totals once, at the end
        }
    }
}

TEST(Saidas, PdfPagesAndSpreadsheetReadBack)
{
    QTemporaryDir dir;
    const Dados d = exemplo(150);
    QString erro;
    // The PDF is written from the laid-out pages with the report's page setup and document
    // information.
    ASSERT_TRUE(report::writePdf(layout(d), pagina(d), informacoes(d), dir.filePath("r.pdf"), &erro))
        << erro.toStdString();
    // The text read back per PDF page must match the layout's page count, with the header on each
    // page.
    const QStringList paginas = paginas_pdf(dir.filePath("r.pdf"));
    ASSERT_EQ(paginas.size(), layout(d).size());
    for (const QString& p : paginas) {
        EXPECT_TRUE(p.contains("Relatório de exemplo"));
        EXPECT_TRUE(p.contains("Mês: 03/2009"));
    }
    EXPECT_TRUE(paginas.first().contains("NOME 0-0"));
    EXPECT_TRUE(paginas.last().contains("999.999,13"));

    ASSERT_TRUE(escreve_xlsx(d, dir.filePath("r.xlsx"), &erro)) << erro.toStdString();
    // The spreadsheet puts the title in row 1, the parameter in row 2, the headings in row 3 and
    // the details from row 4. Its 2 × 150 rows run from row 4 to row 303, leaving no row for the
    // group headers, and the total follows in row 304.
    const QMap<QString, QString> c = celulas_xlsx(dir.filePath("r.xlsx"));
    EXPECT_EQ(c.value("A1"), "Relatório de exemplo");
    EXPECT_EQ(c.value("A2"), "Mês: 03/2009");
    EXPECT_EQ(c.value("B3"), "Valor");
    // One row per detail line, the amounts as numbers, the dates as date serials.
    EXPECT_EQ(c.value("A4"), "NOME 0-0");
    EXPECT_EQ(c.value("B4"), "1234.5");
    EXPECT_EQ(c.value("C4"), "39873"); // 01/03/2009
    EXPECT_EQ(c.value("A303"), "NOME 1-149");
    EXPECT_EQ(c.value("A304"), "Total:");
    EXPECT_EQ(c.value("B304"), "999999.125");
    // An unwritable path makes escreve_xlsx return false and fill the error text.
    EXPECT_FALSE(escreve_xlsx(d, dir.filePath("no/such/folder/r.xlsx"), &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(RelatoriosTest, ParameterWindowSharedRules)
{
    TFImp_Faturamento_Dia w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.GrDados->title(), " Dados do relatório ");
    EXPECT_EQ(w.BtImprimir->text(), "&Imprimir");
    EXPECT_EQ(w.BtImprimir->toolTip(), "Imprimir Relatório");
    EXPECT_EQ(w.BtVoltar->toolTip(), "Voltar");
    // The date starts at today and takes the first focus.
    EXPECT_EQ(w.EdData->date(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), w.EdData);

    // Enter moves on; Delete on the company clears it ("all").
    QTest::keyClick(w.EdData, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edempresa);
    w.edempresa->setKey(b().empresa_a);
    // Delete clears the lookup's key to -1, which stands for all companies.
    QTest::keyClick(w.edempresa, Qt::Key_Delete);
    EXPECT_EQ(w.edempresa->key(), -1);

    // A bad date is told and takes the focus back; the window stays.
    {
        // The hook captures messages, so none is shown and the test can read them.
        ui::MsgHook hook;
        // 31/02 is not a real date. Focus is moved away first, so the check shows that imprime
        // itself puts it back.
        w.EdData->setMaskedText("31/02/2009");
        w.BtVoltar->setFocus();
        EXPECT_FALSE(w.imprime());
        EXPECT_EQ(testsupport::messages(hook), QStringList{kDataInvalida});
        EXPECT_EQ(QApplication::focusWidget(), w.EdData);
        EXPECT_TRUE(w.isVisible());
    }

    // A good one shows the preview, maximised to the whole page, with the spreadsheet.
    QTemporaryDir dir;
    int previews = 0;
    // ao_mostrar is a static hook run when a preview is shown. It is reset to nullptr right after,
    // so later tests open no previews through it.
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio& p) {
        ++previews;
        EXPECT_GE(p.pageCount(), 1);
        EXPECT_TRUE(p.salvaPlanilha(dir.filePath("dia.xlsx")));
    };
    w.EdData->setDate(QDate(2009, 3, 5));
    w.edempresa->setKey(b().empresa_b);
    EXPECT_TRUE(w.imprime());
    TPreviewRelatorio::ao_mostrar = nullptr;
    EXPECT_EQ(previews, 1);
    const QMap<QString, QString> c = celulas_xlsx(dir.filePath("dia.xlsx"));
    // With the company as an extra parameter line, the first detail row is row 5.
    EXPECT_EQ(c.value("A3"), "Empresa: FIRMA B");
    EXPECT_EQ(c.value("A5"), "BRAVO SA");
    EXPECT_EQ(c.value("E5"), "100");
    // The values stay for the next run.
    EXPECT_EQ(w.EdData->date(), QDate(2009, 3, 5));
    EXPECT_EQ(w.edempresa->key(), b().empresa_b);

    // Esc closes.
    QTest::keyClick(w.EdData, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(RelatoriosTest, MenuEntriesOpenTheirWindowsOnce)
{
    // The fixture starts the real main window, with its menu actions.
    TFPrincipal* w = fx->startMainWindow();
    ASSERT_NE(w, nullptr);
    const QStringList janelas{"FImp_Faturamento_Dia",      "FImp_Faturamentos_Clientes", "FImp_Fichas_Clientes",
                              "FImp_Faturamento_Produtos", "FImp_Vendas_Produtos",       "FImp_Contas_Receber",
                              "FImp_Contas_Clientes",      "FImp_Pedidos",               "FImp_Margem_Pedidos",
                              "FImp_Margem_Notas",         "FImp_comissao_representante"};
    // Actions are looked up by object name, Relatorio1 to Relatorio11, and action n must open
    // janelas[n - 1].
    for (int n = 1; n <= 11; ++n) {
        QAction* a = w->findChild<QAction*>(QString("Relatorio%1").arg(n));
        ASSERT_NE(a, nullptr) << n;
        EXPECT_EQ(a->isEnabled(), n <= janelas.size()) << n;
        if (n > janelas.size())
            continue;
        QString aberta;
        // The window opens modally, so trigger blocks. This zero-delay timer runs inside the modal
        // loop, records the window's name and closes it so trigger can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                aberta = m->objectName();
                m->close();
            }
        });
        a->trigger();
        EXPECT_EQ(aberta, janelas[n - 1]);
        // Each report's window is created on first request and the same object is returned
        // afterwards.
        EXPECT_EQ(relatorio::janela(n), relatorio::janela(n)); // created once, kept
    }
    fx->closeMainWindow();
}

// A report's parameters are declared once: its window gives exactly those, each field's
// text of the declared kind.
TEST_F(RelatoriosTest, WindowsGiveTheDeclaredParameters)
{
    // Checked for every report definition, each against its own window.
    for (const relatorio::Definicao& d : relatorio::definicoes()) {
        SCOPED_TRACE(d.numero);
        auto* w = qobject_cast<TFImp_Relatorio*>(relatorio::janela(d.numero));
        ASSERT_NE(w, nullptr);
        const relatorio::Parametros p = w->parametros();
        QStringList declarados;
        for (const relatorio::Parametro& x : d.parametros) {
            declarados << x.nome;
            // parametro looks a name up and returns the address of the very element in
            // d.parametros.
            EXPECT_EQ(d.parametro(x.nome), &x);
            const QString v = p.value(x.nome);
            switch (x.tipo) {
            // A check mark gives "S" or "N", a choice gives one of its declared options, and a
            // code lookup gives an integer or nothing.
            case relatorio::Tipo::Marca:
                EXPECT_TRUE(v == "S" || v == "N") << x.nome.toStdString();
                break;
            case relatorio::Tipo::Escolha:
                EXPECT_TRUE(x.escolhas.contains(v)) << x.nome.toStdString();
                break;
            case relatorio::Tipo::Empresa:
            case relatorio::Tipo::Cliente:
            case relatorio::Tipo::Representante: {
                bool numero = false;
                v.toInt(&numero);
                EXPECT_TRUE(v.isEmpty() || numero) << x.nome.toStdString();
                break;
            }
            default:
                break;
            }
        }
        // Comparing against the sorted declared names means the window must give exactly the
        // declared set, with nothing extra and nothing missing.
        declarados.sort();
        EXPECT_EQ(p.keys(), declarados);
        // An undeclared name gives nullptr.
        EXPECT_EQ(d.parametro("nenhum"), nullptr);
    }
}

TEST_F(RelatoriosTest, ParameterWindowsTellTheirOwnMessages)
{
    TFImp_Faturamentos_Clientes clientes;
    TFImp_Contas_Receber contas;
    struct Caso
    {
        TFImp_Relatorio* janela;
        std::function<void()> preenche;
        QString mensagem;
        QWidget* foco;
    };
    // An empty month mask fails like month 13. A missing company gives kSemEmpresa, and a partly
    // filled date gives kDataInvalida, each sending focus back to its field.
    const QList<Caso> casos{
        {&clientes, [&] { clientes.EdMes->setMaskedText("13/2009"); }, kMesInvalido, clientes.EdMes},
        {&clientes, [&] { clientes.EdMes->setMaskedText("  /    "); }, kMesInvalido, clientes.EdMes},
        {&contas, [&] { contas.edempresa->setKey(-1); }, kSemEmpresa, contas.edempresa},
        {&contas,
         [&] {
             contas.edempresa->setKey(b().empresa_a);
             contas.EdData2->setMaskedText("12/  /    ");
         },
         kDataInvalida, contas.EdData2},
    };
    for (const Caso& c : casos) {
        c.janela->show();
        c.janela->activateWindow();
        // The window must be active for the check on which field holds focus to mean anything.
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.janela));
        c.preenche();
        // Focus is moved off first, so the check shows that imprime moves it back.
        c.janela->BtVoltar->setFocus();
        ui::MsgHook hook;
        EXPECT_FALSE(c.janela->imprime());
        EXPECT_EQ(testsupport::messages(hook), QStringList{c.mensagem});
        EXPECT_EQ(c.janela->focusWidget(), c.foco);
        c.janela->hide();
    }
    // The month field starts at this month; Delete clears the representative.
    TFImp_Faturamentos_Clientes nova;
    EXPECT_EQ(nova.EdMes->maskedText(), QDate::currentDate().toString("MM/yyyy"));
    nova.EdRepresentante->setKey(b().rep_ana);
    // Backspace clears the representative's key to -1 as well.
    QTest::keyClick(nova.EdRepresentante, Qt::Key_Backspace);
    EXPECT_EQ(nova.EdRepresentante->key(), -1);
    // Paid, not paid and all reach the report.
    int previews = 0;
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio& p) {
        ++previews;
        // The second parameter line carries the paid-status choice the user made.
        EXPECT_EQ(p.dados().parametros.value(1), "Contas: Não Pagas");
    };
    // An empty date mask is accepted here, unlike a partly filled one.
    contas.EdData2->setMaskedText("  /  /    ");
    contas.CkNao_Pagas->setChecked(true);
    EXPECT_TRUE(contas.imprime());
    TPreviewRelatorio::ao_mostrar = nullptr;
    EXPECT_EQ(previews, 1);
}

TEST_F(RelatoriosTest, StatementsRunThroughTheShellsWaitOffTheWindowThread)
{
    TFImp_Faturamento_Dia w;
    w.EdData->setDate(QDate(2009, 3, 5));
    int esperas = 0;
    bool fora = false;
    // define_espera replaces the wait runner with one taking the work, a progress-text getter and
    // a cancel action. This one runs the work on a plain std::thread, joins it, and records
    // whether the work ran off the GUI thread.
    TFImp_Relatorio::define_espera([&](const std::function<void()>& trabalho, const std::function<QString()>&,
                                       const std::function<void()>&) {
        ++esperas;
        std::thread t([&] {
            fora = QThread::currentThread() != qApp->thread();
            trabalho();
        });
        t.join();
    });
    // An empty hook lets the preview run without showing a window.
    TPreviewRelatorio::ao_mostrar = [](TPreviewRelatorio&) {};
    EXPECT_TRUE(w.imprime());
    TPreviewRelatorio::ao_mostrar = nullptr;
    TFImp_Relatorio::define_espera(nullptr);
    EXPECT_EQ(esperas, 1);
    EXPECT_TRUE(fora);
    ASSERT_EQ(w.saidas().size(), 1);
    // On 05/03/2009 the day report has three rows.
    EXPECT_EQ(w.saidas()[0].linhas().size(), 3);
}

// A run cancelled shows no preview and no message, and the window runs again; the wait
// window's text names the step under way and the rows read in it, at the end the pages
// laid out.
TEST_F(RelatoriosTest, CancelledRunShowsNothingAndTheWindowRunsAgain)
{
    TFImp_Faturamento_Dia w;
    w.EdData->setDate(QDate(2009, 3, 5));
    int previews = 0;
    TPreviewRelatorio::ao_mostrar = [&](TPreviewRelatorio&) { ++previews; };
    bool cancelar = true;
    QString texto;
    // When cancelar is set, this runner cancels before the work starts. It then runs the work and
    // reads the progress text once it ends.
    TFImp_Relatorio::define_espera([&](const std::function<void()>& trabalho,
                                       const std::function<QString()>& andamento,
                                       const std::function<void()>& cancela) {
        if (cancelar)
            cancela();
        std::thread t(trabalho);
        t.join();
        texto = andamento();
    });
    {
        ui::MsgHook hook;
        // A cancelled run returns false and shows neither a message nor a preview.
        EXPECT_FALSE(w.imprime());
        EXPECT_TRUE(testsupport::messages(hook).isEmpty());
        EXPECT_EQ(previews, 0);
    }
    cancelar = false;
    // The same window runs again normally after the cancellation.
    EXPECT_TRUE(w.imprime());
    TFImp_Relatorio::define_espera(nullptr);
    TPreviewRelatorio::ao_mostrar = nullptr;
    EXPECT_EQ(previews, 1);
    // The last progress text is the page count laid out; here the report fits one page.
    EXPECT_EQ(texto, QStringLiteral("Montando as páginas... 1"));
    Andamento leitura;
    {
        // While em is in scope, reading done under roda reports its progress into leitura.
        EmAndamento em(leitura);
        roda(1, {{"data", "05/03/2009"}});
    }
    EXPECT_EQ(leitura.texto(), QStringLiteral("Lendo as notas do mês... 4 linhas")); // the month up to the day
}

// A statement cancelled while the server runs it stops at once; the connection then
// runs the next statement and a report as before.
TEST_F(RelatoriosTest, RunningStatementIsCancelledAndTheConnectionStaysUsable)
{
    // A triple cross join of a system table gives a count long enough to still be running when
    // cancelled.
    fb::Query longa(DmConexao->Transaction, "longa",
                    "select count(*) from rdb$fields a cross join rdb$fields b cross join rdb$fields c");
    Andamento andamento;
    // Cancelling this Andamento interrupts the statement on the server through DmRelatorios.
    andamento.interrompe = [] { DmRelatorios->interrompe(); };
    std::atomic<bool> fim = false;
    QString erro;
    bool cancelado = false;
    QElapsedTimer relogio;
    // The worker opens the statement under the Andamento. The interruption must arrive as an
    // fb::Error, not as Cancelado.
    std::thread t([&] {
        EmAndamento em(andamento);
        try {
            TDmRelatorios::abre(longa, "Contando...");
            longa.first();
        } catch (const fb::Error& e) {
            erro = e.text();
        } catch (const Cancelado&) {
            cancelado = true;
        }
        fim = true;
    });
    // Once abre has set a progress text, the statement has been started.
    while (andamento.texto().isEmpty())
        QThread::msleep(10);
    QThread::msleep(300); // the statement is under way on the server
    relogio.start();
    andamento.cancela();
    // Waits up to 20 s, but the cancellation must end it within 5 s.
    while (!fim && relogio.elapsed() < 20000)
        QThread::msleep(10);
    t.join();
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_FALSE(cancelado);
    EXPECT_FALSE(erro.isEmpty());
    longa.close();
    // libera clears the interruption, so the connection accepts statements again.
    DmRelatorios->libera();

    // A cancellation that came after the statement ended does not stop the next one.
    DmRelatorios->interrompe();
    DmRelatorios->libera();
    fb::Query curta(DmConexao->Transaction, "curta", "select count(*) from rdb$database");
    curta.open();
    EXPECT_EQ(curta.value(0).toInt(), 1);
    curta.close();
    EXPECT_EQ(roda(1, {{"data", "05/03/2009"}})[0].linhas().size(), 3);
}

// A report's PDF is written through the wait window, off the window thread, telling its
// pages; cancelled, it stops with no file and no message. Laying the pages out under a
// run tells them too, and a cancelled run stops there.
TEST(PdfRelatorio, WritingTellsItsPagesAndACancelledOneLeavesNoFile)
{
    const Dados d = exemplo(150);
    Andamento montagem;
    QList<report::PreparedPage> paginas;
    {
        // Laying out under an Andamento reports the number of pages built.
        EmAndamento em(montagem);
        paginas = layout(d);
    }
    ASSERT_GE(paginas.size(), 4);
    EXPECT_EQ(montagem.texto(), QString("Montando as páginas... %1").arg(paginas.size()));

    QTemporaryDir dir;
    const QString arquivo = dir.filePath("r.pdf");
    TPreviewRelatorio preview;
    // The preview is given the data and the ready pages, so savePdf needs no new layout.
    preview.setDados(d, paginas);
    bool cancelar = true, fora = false;
    QStringList textos;
    TFImp_Relatorio::define_espera([&](const std::function<void()>& trabalho,
                                       const std::function<QString()>& andamento,
                                       const std::function<void()>& cancela) {
        if (cancelar)
            cancela();
        std::thread t([&] {
            fora = QThread::currentThread() != qApp->thread();
            trabalho();
        });
        t.join();
        textos << andamento();
    });
    {
        ui::MsgHook hook;
        // A cancelled save returns false, shows no message and leaves no file in the folder.
        EXPECT_FALSE(preview.savePdf(arquivo));
        EXPECT_TRUE(testsupport::messages(hook).isEmpty());
    }
    EXPECT_TRUE(fora);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    cancelar = false;
    EXPECT_TRUE(preview.savePdf(arquivo));
    TFImp_Relatorio::define_espera(nullptr);
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    // The second runner call, the first that was not cancelled, ends at the last page: "página N
    // de N".
    EXPECT_EQ(textos.value(1), QString("Gravando o PDF... página %1 de %1").arg(paginas.size()));

    Andamento cancelado;
    // An Andamento already cancelled makes layout throw Cancelado as soon as it runs under it.
    cancelado.cancela();
    EmAndamento em(cancelado);
    EXPECT_THROW(layout(d), Cancelado);
}

// The wait window shows the work's text as it changes and "Cancelar" asks the work to
// stop; without a cancellation it offers none.
TEST(EsperaRelatorio, ShowsProgressAndCancels)
{
    TFWait espera;
    std::atomic<bool> parar = false;
    std::atomic<int> pedidos = 0;
    QStringList vistos;
    QTimer clica;
    // Every 250 ms the label's text is sampled; at the third sample Cancelar is clicked.
    QObject::connect(&clica, &QTimer::timeout, [&] {
        vistos << espera.LbAndamento->text();
        if (vistos.size() == 3)
            espera.BtCancelar->click();
    });
    clica.start(250);
    // executa returns only once the work loop ends, and the timer keeps firing meanwhile. The loop
    // ends only through the cancel action setting parar.
    espera.executa(
        [&] {
            while (!parar)
                QThread::msleep(5);
        },
        [] { return QStringLiteral("Lendo..."); },
        [&] {
            ++pedidos;
            parar = true;
        });
    clica.stop();
    EXPECT_TRUE(parar);
    EXPECT_GE(pedidos, 1);
    ASSERT_GE(vistos.size(), 3);
    // By the third sample the label shows the work's own progress text.
    EXPECT_EQ(vistos[2], "Lendo...");
    EXPECT_FALSE(espera.isVisible());

    // Without a progress getter or a cancel action, the Cancelar button stays hidden and the label
    // keeps its default text.
    espera.executa([] {});
    EXPECT_FALSE(espera.BtCancelar->isVisible());
    EXPECT_EQ(espera.LbAndamento->text(), "Processando....");
}
