#include "registries/produtos/F_Cad_Produtos.h"

#include "platform/fb/Fb.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/produtos/Dm_Produtos.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using registro::campo;
using registro::maiusculas;

ui::NumberEdit* numero(QWidget* parent, const QByteArray& nome, int casas = 2)
{
    auto* e = campo<ui::NumberEdit>(parent, nome.constData());
    e->setDecimals(casas);
    return e;
}

// The group of price, tax situation, fiscal classification and IPI, for the purchase
// or for the sale ("Compra", "Venda": the fields are named EdPreco_Compra...).
QGroupBox* grupo_fiscal(QWidget* parent, const char* titulo, const QByteArray& lado, ui::NumberEdit*& preco,
                        QLineEdit*& st, QLineEdit*& cf, ui::NumberEdit*& ipi)
{
    auto* g = new QGroupBox(titulo, parent);
    g->setObjectName(QString::fromLatin1("Gr" + lado));
    preco = numero(g, "EdPreco_" + lado);
    st = maiusculas(g, ("EdST_" + lado).constData(), 3);
    cf = maiusculas(g, ("EdCF_" + lado).constData(), 8);
    ipi = numero(g, "EdIPI_" + lado);
    auto* lay = new QGridLayout(g);
    const std::pair<const char*, QWidget*> linhas[] = {{"Preço:", preco}, {"ST:", st}, {"CF:", cf}, {"IPI (%):", ipi}};
    int linha = 0;
    for (const auto& [rotulo, w] : linhas) {
        lay->addWidget(new QLabel(rotulo, g), linha, 0);
        lay->addWidget(w, linha++, 1);
    }
    return g;
}

} // namespace

TFCad_Produtos::TFCad_Produtos(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Produtos", " Dados do Produto ", {"BtVoltar", "&Voltar", {}},
                     {.deleteClearsLookups = true})
{
    setObjectName("FCad_Produtos");
    QWidget* g = GrDados;

    EdCodigo = maiusculas(g, "EdCodigo", TamanhoCodigo);
    EdNome = maiusculas(g, "EdNome", 60);
    EdQuantidade = numero(g, "EdQuantidade");
    EdQuantidade->setAllowNegative(true);  // stock goes below zero when sales outrun it
    EdPeso = numero(g, "EdPeso", 3);
    EdPeso->setDisplayFormat("#,###0.000");
    EdMedida = campo<QComboBox>(g, "EdMedida");
    EdMedida->addItems({"", "M2", "UN", "KG", "MT", "PÇ"});

    GrCompra = grupo_fiscal(g, " Dados para a Compra ", "Compra", EdPreco_Compra, EdST_Compra, EdCF_Compra,
                            EdIPI_Compra);
    GrVenda = grupo_fiscal(g, " Dados para a Venda ", "Venda", EdPreco_Venda, EdST_Venda, EdCF_Venda, EdIPI_Venda);
    EdInsumos = numero(g, "EdInsumos");

    auto* lay = new QGridLayout(g);
    auto rotulo = [g](const char* texto) { return new QLabel(texto, g); };
    lay->addWidget(rotulo("Código:"), 0, 0);
    lay->addWidget(EdCodigo, 0, 1);
    lay->addWidget(rotulo("Nome:"), 1, 0);
    lay->addWidget(EdNome, 1, 1, 1, 5);
    lay->addWidget(rotulo("Quantidade:"), 2, 0);
    lay->addWidget(EdQuantidade, 2, 1);
    lay->addWidget(rotulo("Peso:"), 2, 2);
    lay->addWidget(EdPeso, 2, 3);
    lay->addWidget(rotulo("Medida:"), 2, 4);
    lay->addWidget(EdMedida, 2, 5);
    lay->addWidget(GrCompra, 3, 0, 1, 3);
    lay->addWidget(GrVenda, 3, 3, 1, 3);
    lay->addWidget(rotulo("Custos Ext.:"), 4, 0);
    lay->addWidget(EdInsumos, 4, 1);
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);
    lay->setColumnStretch(5, 1);
    resize(560, 340);

    ordem_tab({EdCodigo, EdNome, EdQuantidade, EdPeso, EdMedida, EdPreco_Compra, EdST_Compra, EdCF_Compra,
               EdIPI_Compra, EdPreco_Venda, EdST_Venda, EdCF_Venda, EdIPI_Venda, EdInsumos});
}

// Insertion starts in the code, alteration in the name.
QWidget* TFCad_Produtos::campo_inicial() const
{
    return insercao() ? static_cast<QWidget*>(EdCodigo) : EdNome;
}

void TFCad_Produtos::carrega(fb::Query& r)
{
    codigo_anterior = r.asString("CODIGO");
    EdCodigo->setText(codigo_anterior);
    EdNome->setText(r.asString("NOME"));
    EdQuantidade->setValue(r.asDouble("QUANTIDADE"));
    EdPeso->setValue(r.asDouble("PESO"));
    EdMedida->setCurrentIndex(EdMedida->findText(r.asString("MEDIDA").trimmed()));
    EdInsumos->setValue(r.asDouble("INSUMOS"));
    EdPreco_Venda->setValue(r.asDouble("PRECO"));
    EdST_Venda->setText(r.asString("ST"));
    EdCF_Venda->setText(r.asString("CF"));
    EdIPI_Venda->setValue(r.asDouble("IPI"));
    EdPreco_Compra->setValue(r.asDouble("PRECO_COMPRA"));
    EdST_Compra->setText(r.asString("ST_COMPRA"));
    EdCF_Compra->setText(r.asString("CF_COMPRA"));
    EdIPI_Compra->setValue(r.asDouble("IPI_COMPRA"));
}

void TFCad_Produtos::preenche(fb::Query& q)
{
    q.setText("CF", EdCF_Venda->text());
    q.setText("CODIGO", EdCodigo->text().trimmed());
    q.setDouble("IPI", EdIPI_Venda->value());
    q.setText("MEDIDA", EdMedida->currentText().trimmed());
    q.setText("NOME", EdNome->text());
    q.setDouble("PESO", EdPeso->value());
    q.setDouble("PRECO", EdPreco_Venda->value());
    q.setDouble("QUANTIDADE", EdQuantidade->value());
    q.setText("ST", EdST_Venda->text());
    q.setDouble("INSUMOS", EdInsumos->value());
    q.setDouble("preco_compra", EdPreco_Compra->value());
    q.setDouble("IPI_COMPRA", EdIPI_Compra->value());
    q.setText("ST_COMPRA", EdST_Compra->text());
    q.setText("CF_COMPRA", EdCF_Compra->text());
}

void TFCad_Produtos::nova_insercao()
{
    reserva();
}

void TFCad_Produtos::reserva()
{
    cod_registro = -1;
    fb::Transaction& tr = DmConexao->Trans_Update;
    try {
        preenche(DmProdutos->Qy_ins);
        DmProdutos->Qy_ins.execute();
        // The key of this very row: the largest key could be another user's product
        // committed a moment later, which the confirm would then overwrite.
        cod_registro = DmProdutos->Qy_ins.asInt("COD_PRODUTO");
    } catch (const fb::Error& e) {
        cod_registro = -1;  // confirming then inserts the row whole (escrita)
        try {
            tr.rollback();
        } catch (const fb::Error&) {
        }
        ui::error(this, e.text());
    }
}

bool TFCad_Produtos::valida()
{
    const QString codigo = EdCodigo->text().trimmed();
    if (codigo.isEmpty()) {
        registro::falha(EdCodigo, "Você deve informar o código do produto.");
        return false;
    }
    // "like": "%" and "_" in a code act as wildcards, as they always have here.
    if (!valor_livre(EdCodigo, DmProdutos->Qy_existe_codigo, insercao() ? QStringLiteral("-10") : codigo_anterior,
                     codigo, "O código informado já está cadastrado."))
        return false;
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome do produto.");
        return false;
    }
    return nome_livre(EdNome, DmProdutos->Qy_existe);
}

fb::Query& TFCad_Produtos::escrita(bool insercao)
{
    if (insercao && cod_registro == -1) {
        // No reserved row (the database refused it when the form emptied): the product
        // goes in whole.
        preenche(DmProdutos->Qy_ins);
        return DmProdutos->Qy_ins;
    }
    fb::Query& q = DmProdutos->Qy_up;
    preenche(q);
    q.setInt("cod_produto", cod_registro);
    // The reserved row is filled in the transaction that holds it and both are committed
    // at once, so no one ever sees it blank. A failure rolls the reservation back with
    // the update; the next confirm then inserts the product whole.
    if (insercao)
        cod_registro = -1;
    return q;
}

QString TFCad_Produtos::mensagem_insercao() const
{
    return "Produto cadastrado com sucesso.";
}

// However the form closes: a reserved row not confirmed goes away.
void TFCad_Produtos::FormClose()
{
    try {
        DmConexao->Trans_Update.rollback();
    } catch (const fb::Error&) {
    }
    DmProdutos->abre_lookups();
}
