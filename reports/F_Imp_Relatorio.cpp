/*
 * Builds the parameter window of a numbered report and the preview of its outputs. Each campo_*
 * method creates a widget for a parameter that the report's definition declares with a matching
 * type, and binds it through liga to a function giving the parameter's text. When imprime runs,
 * parametros collects those texts. imprime then executes the definition and lays out its outputs
 * inside em_espera, which uses the wait window installed by define_espera, and shows each output
 * in a TPreviewRelatorio that saves it as PDF, spreadsheet or HTML.
 */
#include "reports/F_Imp_Relatorio.h"

#include "patterns/Documento.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/representantes/Dm_Representantes.h"
#include "reports/Dm_Relatorios.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

std::function<void(TPreviewRelatorio&)> TPreviewRelatorio::ao_mostrar;

namespace {
// Shared by every report window; while empty, runs go straight through on the calling thread.
TFImp_Relatorio::Espera g_espera;

// Runs `trabalho` with its steps reporting to `andamento`, through the shell's wait window
// (at once without one); false when the user cancelled.
bool em_espera(relatorio::Andamento& andamento, const std::function<void()>& trabalho)
{
    const auto com_andamento = [&] { relatorio::em_andamento(andamento, trabalho); };
    if (g_espera)
        g_espera(
            com_andamento, [&] { return andamento.texto(); }, [&] { andamento.cancela(); });
    else
        com_andamento();
    // Success is judged by the cancellation flag alone, not by anything the work produced.
    return !andamento.cancelado();
}
} // namespace

void TFImp_Relatorio::define_espera(Espera espera)
{
    g_espera = std::move(espera);
}

TPreviewRelatorio::TPreviewRelatorio(QWidget* parent) : report::PreviewWindow(parent)
{
    AcPlanilha = Barra->addAction(QStringLiteral("Salvar planilha"));
    AcPlanilha->setObjectName("AcPlanilha");
    connect(AcPlanilha, &QAction::triggered, this, &TPreviewRelatorio::salvaPlanilhaComo);
    AcHtml = Barra->addAction(QStringLiteral("Salvar HTML"));
    AcHtml->setObjectName("AcHtml");
    // Hidden unless mostra's caller asks for HTML.
    AcHtml->setVisible(false);
    connect(AcHtml, &QAction::triggered, this, &TPreviewRelatorio::salvaHtmlComo);
}

void TPreviewRelatorio::setDados(const relatorio::Dados& dados, QList<report::PreparedPage> paginas)
{
    dados_ = dados;
    setWindowTitle(dados.titulo);
    // Page format and document information come from the stored copy dados_, which the save
    // actions read later too.
    setDocument(std::move(paginas), relatorio::pagina(dados_), relatorio::informacoes(dados_));
    fitToPage();
}

bool TPreviewRelatorio::writeDocument(const QString& fileName, QString* error)
{
    relatorio::Andamento andamento;
    bool ok = false;
    // ok stays false unless escreve_pdf returns true; em_espera's cancel result is not consulted.
    em_espera(andamento, [&] { ok = relatorio::escreve_pdf(pages(), dados_, fileName, error); });
    return ok;
}

void TPreviewRelatorio::mostra(QWidget* parent, const relatorio::Dados& dados, bool html)
{
    // Lays the pages out on the caller's thread, unlike imprime, which lays them out under the
    // wait window.
    mostra(parent, dados, relatorio::layout(dados), html);
}

void TPreviewRelatorio::mostra(QWidget* parent, const relatorio::Dados& dados, QList<report::PreparedPage> paginas,
                               bool html)
{
    // A local object, destroyed when mostra returns, so ao_mostrar may use it only during its
    // call.
    TPreviewRelatorio preview(parent);
    preview.setObjectName("PreviewRelatorio");
    preview.setDados(dados, std::move(paginas));
    preview.AcHtml->setVisible(html);
    // When the hook is set, it replaces exibe entirely.
    if (ao_mostrar) {
        ao_mostrar(preview);
        return;
    }
    preview.exibe();
}

bool TPreviewRelatorio::salvaPlanilha(const QString& arquivo)
{
    QString erro;
    // On failure the writer's error text is shown and the caller gets false.
    if (relatorio::escreve_xlsx(dados_, arquivo, &erro))
        return true;
    ui::error(this, erro);
    return false;
}

void TPreviewRelatorio::salvaPlanilhaComo()
{
    QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como planilha"), dados_.titulo + ".xlsx",
                                                QStringLiteral("Planilha (*.xlsx)"));
    if (nome.isEmpty())
        return;
    // A name typed without the extension gets it, so "vendas" becomes "vendas.xlsx"; "VENDAS.XLSX"
    // is kept as is.
    if (!nome.endsWith(".xlsx", Qt::CaseInsensitive))
        nome += ".xlsx";
    salvaPlanilha(nome);
}

void TPreviewRelatorio::salvaHtmlComo()
{
    QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar como HTML"), dados_.titulo + ".html",
                                                QStringLiteral("HTML (*.html *.htm)"));
    if (nome.isEmpty())
        return;
    // Either extension is accepted; anything else gets ".html", so "x.txt" becomes "x.txt.html".
    if (!nome.endsWith(".html", Qt::CaseInsensitive) && !nome.endsWith(".htm", Qt::CaseInsensitive))
        nome += ".html";
    QString erro;
    if (!relatorio::escreve_html(dados_, nome, &erro))
        ui::error(this, erro);
}

TFImp_Relatorio::TFImp_Relatorio(int numero, QWidget* parent) : QDialog(parent), numero_(numero)
{
    // An unknown report number leaves the title empty; imprime then returns false without running
    // anything.
    const relatorio::Definicao* d = relatorio::definicao(numero);
    setWindowTitle(d ? d->menu : QString());
    auto* layout = new QVBoxLayout(this);
    GrDados = new QGroupBox(QStringLiteral(" Dados do relatório "), this);
    GrDados->setObjectName("GrDados");
    layout->addWidget(GrDados);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtImprimir->setObjectName("BtImprimir");
    BtImprimir->setToolTip(QStringLiteral("Imprimir Relatório"));
    BtVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    BtVoltar->setObjectName("BtVoltar");
    BtVoltar->setToolTip(QStringLiteral("Voltar"));
    botoes->addWidget(BtImprimir);
    botoes->addWidget(BtVoltar);
    layout->addLayout(botoes);
    connect(BtImprimir, &QPushButton::clicked, this, [this] { imprime(); });
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this, {.deleteClearsLookups = true});
}

void TFImp_Relatorio::monta(const QList<QList<ui::Cell>>& linhas)
{
    ui::FormGrid grade(GrDados, linhas);
    // Tab order runs from the grid's last field to Imprimir, then Voltar; with no fields it is
    // left as Qt sets it.
    QWidget* anterior = grade.fields().isEmpty() ? nullptr : grade.fields().last();
    if (anterior) {
        setTabOrder(anterior, BtImprimir);
        setTabOrder(BtImprimir, BtVoltar);
    }
}

const relatorio::Parametro& TFImp_Relatorio::declarado(const char* parametro,
                                                       std::initializer_list<relatorio::Tipo> tipos) const
{
    // Every campo_* method passes through here, so a window can bind only parameters its report
    // declares, with one of the accepted types.
    const relatorio::Definicao* d = relatorio::definicao(numero_);
    const relatorio::Parametro* p = d ? d->parametro(QString::fromLatin1(parametro)) : nullptr;
    // A window's field for a parameter its report does not declare is a fault of the
    // program, found the first time the window opens.
    if (!p || std::find(tipos.begin(), tipos.end(), p->tipo) == tipos.end())
        qFatal("Relatório %d: o parâmetro %s não está declarado com esse tipo.", numero_, parametro);
    return *p;
}

void TFImp_Relatorio::liga(const QString& parametro, QWidget* campo, std::function<QString()> texto)
{
    // Bindings keep creation order; imprime also searches them to focus the field of a rejected
    // parameter.
    campos_.append({parametro, campo, std::move(texto)});
}

relatorio::Parametros TFImp_Relatorio::parametros() const
{
    relatorio::Parametros p;
    for (const Ligacao& l : campos_)
        p.insert(l.parametro, l.texto());
    return p;
}

ui::MaskEdit* TFImp_Relatorio::campo_mes(const char* parametro, const char* objeto)
{
    const relatorio::Parametro& p = declarado(parametro, {relatorio::Tipo::Mes});
    auto* e = new ui::MaskEdit(QStringLiteral("!99/9999;1; "), this);
    e->setObjectName(objeto);
    // Starts on the current month as MM/yyyy; the parameter is the masked text as shown.
    e->setMaskedText(QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
    liga(p.nome, e, [e] { return e->maskedText(); });
    return e;
}

ui::DateEdit* TFImp_Relatorio::campo_data(const char* parametro, const char* objeto, bool hoje)
{
    const relatorio::Parametro& p = declarado(parametro, {relatorio::Tipo::Data});
    auto* e = new ui::DateEdit(this);
    e->setObjectName(objeto);
    if (hoje)
        e->setDate(QDate::currentDate());
    // A blank date yields an empty parameter rather than a date.
    liga(p.nome, e, [e] { return e->isBlank() ? QString() : e->maskedText(); });
    return e;
}

ui::LookupBox* TFImp_Relatorio::campo_chave(const char* parametro, const char* objeto)
{
    using relatorio::Tipo;
    const relatorio::Parametro& p = declarado(parametro, {Tipo::Empresa, Tipo::Cliente, Tipo::Representante});
    // Companies are the default source; customers and representatives switch both the query and
    // its key column.
    fb::Query* q = &DmEmpresas->qy_empresas;
    QString chave = QStringLiteral("COD_EMPRESA");
    if (p.tipo == Tipo::Cliente)
        q = &DmClientes->Qy_clientes, chave = QStringLiteral("COD_CLIENTE");
    else if (p.tipo == Tipo::Representante)
        q = &DmRepresentantes->Qy_representantes, chave = QStringLiteral("COD_REPRESENTANTE");
    auto* e = new ui::LookupBox(this);
    e->setObjectName(objeto);
    if (!q->isOpen())
        q->open(); // the shell opens the lookups at start; a window may come first
    e->setSource(q, chave, QStringLiteral("NOME"));
    // A new field starts with no choice; any negative key counts as none.
    e->setKey(-1);
    // Nothing chosen is a blank parameter.
    liga(p.nome, e, [e] { return e->key() < 0 ? QString() : QString::number(e->key()); });
    return e;
}

QSpinBox* TFImp_Relatorio::campo_anos(const char* parametro, const char* objeto)
{
    auto* e = new QSpinBox(this);
    e->setObjectName(objeto);
    // From zero up to relatorio::kMaxAnosAnteriores, starting at 2.
    e->setRange(0, relatorio::kMaxAnosAnteriores);
    e->setValue(2);
    // Checked through campo_numero, so the parameter must be declared as Numero.
    campo_numero(parametro, e, [e] { return QString::number(e->value()); });
    return e;
}

void TFImp_Relatorio::campo_numero(const char* parametro, QWidget* campo, std::function<QString()> texto)
{
    liga(declarado(parametro, {relatorio::Tipo::Numero}).nome, campo, std::move(texto));
}

QCheckBox* TFImp_Relatorio::campo_marca(const char* parametro, const char* objeto, const QString& texto)
{
    const relatorio::Parametro& p = declarado(parametro, {relatorio::Tipo::Marca});
    auto* e = new QCheckBox(texto, this);
    e->setObjectName(objeto);
    // Always "S" or "N", never empty.
    liga(p.nome, e, [e] { return e->isChecked() ? QStringLiteral("S") : QStringLiteral("N"); });
    return e;
}

QList<QRadioButton*> TFImp_Relatorio::campo_escolha(const char* parametro, const QList<Botao>& botoes)
{
    const relatorio::Parametro& p = declarado(parametro, {relatorio::Tipo::Escolha});
    // The default is the first declared choice, or empty when the declaration lists none.
    const QString padrao = p.escolhas.value(0);
    QList<QRadioButton*> criados;
    QList<QPair<QRadioButton*, QString>> valores;
    for (const Botao& b : botoes) {
        // A button whose value the report does not declare aborts the program.
        if (!p.escolhas.contains(b.valor))
            qFatal("Relatório %d: %s não é um valor de %s.", numero_, qPrintable(b.valor), parametro);
        auto* r = new QRadioButton(b.texto, this);
        r->setObjectName(b.objeto);
        // Only the default's button starts checked; if none matches, all start unchecked and the
        // binding falls back to the default.
        r->setChecked(b.valor == padrao);
        criados.append(r);
        valores.append({r, b.valor});
    }
    // Bound to the first button, so a rejected parameter focuses it; with no buttons there is no
    // widget, and imprime skips the null field.
    liga(p.nome, criados.value(0), [valores, padrao] {
        for (const auto& [r, valor] : valores)
            if (r->isChecked())
                return valor;
        return padrao;
    });
    return criados;
}

bool TFImp_Relatorio::imprime()
{
    const relatorio::Definicao* d = relatorio::definicao(numero_);
    if (!d)
        return false;
    relatorio::Resultado r;
    QString falha;
    const relatorio::Parametros p = parametros();
    // The price basis, with or without IPI, is read once from the sale side's setting and passed
    // to the report.
    const bool com_ipi = documento::com_ipi(documento::Lado::Venda);
    QList<QList<report::PreparedPage>> paginas;
    relatorio::Andamento andamento;
    // Cancelling in the wait window cancels the statement running on the reports' connection.
    andamento.interrompe = [] { DmRelatorios->interrompe(); };
    const bool seguiu = em_espera(andamento, [&] {
        try {
            // Any other fb::Error becomes falha, and layout is skipped after an error.
            r = d->executa(p, com_ipi);
        } catch (const fb::Error& e) {
            // The statement the user cancelled fails with the server's own text.
            if (!andamento.cancelado())
                falha = e.text();
            return;
        }
        // A large report's pages take seconds too: laid out here, counted and cancellable.
        for (const relatorio::Dados& dados : r.saidas)
            paginas.append(relatorio::layout(dados));
    });
    // Cancelled: nothing is shown, and the next run starts with the connection's cancellation
    // cleared.
    if (!seguiu) {
        DmRelatorios->libera();
        return false;
    }
    if (!falha.isEmpty()) {
        ui::error(this, falha);
        return false;
    }
    // A failed result carries a message and the parameter to blame; the field bound to that
    // parameter gets the focus.
    if (!r.ok()) {
        ui::information(this, r.erro);
        for (const Ligacao& l : campos_)
            if (l.parametro == r.campo && l.campo)
                l.campo->setFocus();
        return false;
    }
    saidas_ = r.saidas;
    // Each output gets its own preview with the pages laid out for it at the same index.
    for (qsizetype i = 0; i < saidas_.size(); ++i)
        TPreviewRelatorio::mostra(this, saidas_[i], paginas.value(i));
    return true;
}
