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
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

std::function<void(TPreviewRelatorio&)> TPreviewRelatorio::ao_mostrar;

namespace {
TFImp_Relatorio::Espera g_espera;
}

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
    AcHtml->setVisible(false);
    connect(AcHtml, &QAction::triggered, this, &TPreviewRelatorio::salvaHtmlComo);
}

void TPreviewRelatorio::setDados(const relatorio::Dados& dados)
{
    dados_ = dados;
    setWindowTitle(dados.titulo);
    setDocument(relatorio::layout(dados_), relatorio::pagina(dados_), relatorio::informacoes(dados_));
    fitToPage();
}

void TPreviewRelatorio::mostra(QWidget* parent, const relatorio::Dados& dados, bool html)
{
    TPreviewRelatorio preview(parent);
    preview.setObjectName("PreviewRelatorio");
    preview.setDados(dados);
    preview.AcHtml->setVisible(html);
    if (ao_mostrar) {
        ao_mostrar(preview);
        return;
    }
    preview.exibe();
}

bool TPreviewRelatorio::salvaPlanilha(const QString& arquivo)
{
    QString erro;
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
    if (!nome.endsWith(".html", Qt::CaseInsensitive) && !nome.endsWith(".htm", Qt::CaseInsensitive))
        nome += ".html";
    QString erro;
    if (!relatorio::escreve_html(dados_, nome, &erro))
        ui::error(this, erro);
}

TFImp_Relatorio::TFImp_Relatorio(int numero, QWidget* parent) : QDialog(parent), numero_(numero)
{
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
    QWidget* anterior = grade.fields().isEmpty() ? nullptr : grade.fields().last();
    if (anterior) {
        setTabOrder(anterior, BtImprimir);
        setTabOrder(BtImprimir, BtVoltar);
    }
}

ui::MaskEdit* TFImp_Relatorio::campo_mes(const char* nome)
{
    auto* e = new ui::MaskEdit(QStringLiteral("!99/9999;1; "), this);
    e->setObjectName(nome);
    e->setMaskedText(QDate::currentDate().toString(QStringLiteral("MM/yyyy")));
    return e;
}

ui::DateEdit* TFImp_Relatorio::campo_data(const char* nome, bool hoje)
{
    auto* e = new ui::DateEdit(this);
    e->setObjectName(nome);
    if (hoje)
        e->setDate(QDate::currentDate());
    return e;
}

ui::LookupBox* TFImp_Relatorio::campo_lista(const char* nome, fb::Query& q, const QString& chave)
{
    auto* e = new ui::LookupBox(this);
    e->setObjectName(nome);
    if (!q.isOpen())
        q.open(); // the shell opens the lookups at start; a window may come first
    e->setSource(&q, chave, QStringLiteral("NOME"));
    e->setKey(-1);
    return e;
}

ui::LookupBox* TFImp_Relatorio::campo_empresa(const char* nome)
{
    return campo_lista(nome, DmEmpresas->qy_empresas, QStringLiteral("COD_EMPRESA"));
}

ui::LookupBox* TFImp_Relatorio::campo_cliente(const char* nome)
{
    return campo_lista(nome, DmClientes->Qy_clientes, QStringLiteral("COD_CLIENTE"));
}

ui::LookupBox* TFImp_Relatorio::campo_representante(const char* nome)
{
    return campo_lista(nome, DmRepresentantes->Qy_representantes, QStringLiteral("COD_REPRESENTANTE"));
}

QSpinBox* TFImp_Relatorio::campo_anos(const char* nome)
{
    auto* e = new QSpinBox(this);
    e->setObjectName(nome);
    e->setRange(0, relatorio::kMaxAnosAnteriores);
    e->setValue(2);
    return e;
}

QString TFImp_Relatorio::chave(const ui::LookupBox* box)
{
    return box->key() < 0 ? QString() : QString::number(box->key());
}

bool TFImp_Relatorio::imprime()
{
    const relatorio::Definicao* d = relatorio::definicao(numero_);
    if (!d)
        return false;
    relatorio::Resultado r;
    QString falha;
    const relatorio::Parametros p = parametros();
    const bool com_ipi = documento::com_ipi(documento::Lado::Venda);
    relatorio::Andamento andamento;
    andamento.interrompe = [] { DmRelatorios->interrompe(); };
    const auto trabalho = [&] {
        relatorio::EmAndamento em(andamento);
        try {
            r = d->executa(p, com_ipi);
        } catch (const relatorio::Cancelado&) {
        } catch (const fb::Error& e) {
            // The statement the user cancelled fails with the server's own text.
            if (!andamento.cancelado())
                falha = e.text();
        }
    };
    if (g_espera)
        g_espera(
            trabalho, [&] { return andamento.texto(); }, [&] { andamento.cancela(); });
    else
        trabalho();
    if (andamento.cancelado()) {
        DmRelatorios->libera();
        return false;
    }
    if (!falha.isEmpty()) {
        ui::error(this, falha);
        return false;
    }
    if (!r.ok()) {
        ui::information(this, r.erro);
        if (QWidget* w = campos_.value(r.campo))
            w->setFocus();
        return false;
    }
    saidas_ = r.saidas;
    for (const relatorio::Dados& dados : saidas_)
        TPreviewRelatorio::mostra(this, dados);
    return true;
}
