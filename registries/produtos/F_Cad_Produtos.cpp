#include "registries/produtos/F_Cad_Produtos.h"

#include "platform/fb/Fb.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/produtos/Dm_Produtos.h"

#include <QComboBox>
#include <QGroupBox>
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
    ui::FormGrid(g, {{{"Preço:", preco}}, {{"ST:", st}}, {{"CF:", cf}}, {{"IPI (%):", ipi}}});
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
    EdQuantidade->setAllowNegative(true); // stock goes below zero when sales outrun it
    EdPeso = numero(g, "EdPeso", 3);
    EdPeso->setDisplayFormat("#,###0.000");
    EdMedida = campo<QComboBox>(g, "EdMedida");
    EdMedida->addItems({"", "M2", "UN", "KG", "MT", "PÇ"});

    GrCompra =
        grupo_fiscal(g, " Dados para a Compra ", "Compra", EdPreco_Compra, EdST_Compra, EdCF_Compra, EdIPI_Compra);
    GrVenda = grupo_fiscal(g, " Dados para a Venda ", "Venda", EdPreco_Venda, EdST_Venda, EdCF_Venda, EdIPI_Venda);
    EdInsumos = numero(g, "EdInsumos");

    const ui::FormGrid grade(
        g, {{{"Código:", EdCodigo}},
            {{"Nome:", EdNome, 5}},
            {{"Quantidade:", EdQuantidade}, {"Peso:", EdPeso}, {"Medida:", EdMedida}},
            {{.field = GrCompra, .span = 3, .bare = true}, {.field = GrVenda, .span = 3, .bare = true}},
            {{"Custos Ext.:", EdInsumos}}});
    resize(560, 340);
    ordem_tab(grade.fields());

    gravacao = {&DmProdutos->Qy_ins, &DmProdutos->Qy_up, "cod_produto"};
    campos.acrescenta({{"CODIGO", EdCodigo, campos::Regra::Aparado},
                       {"NOME", EdNome},
                       {"QUANTIDADE", EdQuantidade, campos::Regra::Ajuste}, // documents move it too
                       {"PESO", EdPeso},
                       {"MEDIDA", EdMedida},
                       {"INSUMOS", EdInsumos},
                       {"PRECO", EdPreco_Venda},
                       {"ST", EdST_Venda},
                       {"CF", EdCF_Venda},
                       {"IPI", EdIPI_Venda},
                       {"PRECO_COMPRA", EdPreco_Compra},
                       {"ST_COMPRA", EdST_Compra},
                       {"CF_COMPRA", EdCF_Compra},
                       {"IPI_COMPRA", EdIPI_Compra}});
}

// Insertion starts in the code, alteration in the name.
QWidget* TFCad_Produtos::campo_inicial() const
{
    return insercao() ? static_cast<QWidget*>(EdCodigo) : EdNome;
}

void TFCad_Produtos::carrega(fb::Query& r)
{
    TFCad_Registro::carrega(r);
    codigo_anterior = r.asString("CODIGO");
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
        campos.preenche(DmProdutos->Qy_ins);
        DmProdutos->Qy_ins.execute();
        // The key of this very row: the largest key could be another user's product
        // committed a moment later, which the confirm would then overwrite.
        cod_registro = DmProdutos->Qy_ins.asInt("COD_PRODUTO");
    } catch (const fb::Error& e) {
        cod_registro = -1; // confirming then inserts the row whole (escrita)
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
    // No reserved row (the database refused it when the form emptied): the product goes
    // in whole.
    if (insercao && cod_registro == -1)
        return TFCad_Registro::escrita(true);
    fb::Query& q = TFCad_Registro::escrita(false);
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
