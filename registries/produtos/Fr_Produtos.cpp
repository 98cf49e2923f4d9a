/*
 * The product list sets up TFrRegistro with DmProdutos' list and count queries, four columns, and
 * a deletion check against invoice items. It then adds a name search, ordering by code or by name,
 * and a print button. The quantity column has no field: quantidade builds its text for each row.
 * Printing goes through the static imprime hook, which the shell must set before this frame is
 * built. formulario hands the product form to the base for insertion and alteration.
 */
#include "registries/produtos/Fr_Produtos.h"

#include "core/Format.h"
#include "platform/fb/Fb.h"
#include "platform/grid/QueryGrid.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/produtos/F_Cad_Produtos.h"

#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The alignment used by the numeric columns.
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

QString TFrProdutos::quantidade(fb::Query& q, int linha)
{
    // Field indexes are looked up by name on each call. For example, 1234.5 with MEDIDA "KG" gives
    // the number in #,##0.00 form, a space, and "KG".
    const int quant = q.fieldIndex("QUANTIDADE");
    const int medida = q.fieldIndex("MEDIDA");
    return core::formatNumber(q.cell(linha, quant).toDouble(), "#,##0.00") + ' ' + q.cell(linha, medida).toString();
}

TFrProdutos::TFrProdutos(QWidget* parent)
    : TFrRegistro(
        parent, {.titulo = " Lista de Produtos ",
                 .lista = &DmProdutos->Qy_lista,
                 .contagem = &DmProdutos->Qy_conta,
                 .chave = "COD_PRODUTO",
                 .campoNome = "NOME",
                 .colunas = {{.title = "Código ", .field = "CODIGO", .width = 90},
                             {.title = "Nome", .field = "NOME", .width = 300},
                             {.title = "Preço", .field = "PRECO", .format = "#,##0.00", .align = kDireita, .width = 90},
                             {.title = "Quant. ", .align = kDireita, .compute = quantidade}},
                 .dicaInserir = "Inserir Produto",
                 .dicaAlterar = "Alterar Produto",
                 .dicaExcluir = "Exclui Produto",
                 // Only sales invoice items hold a product back; orders and purchases do not.
                 .exclusao = {.verifica = &DmProdutos->Qy_associacoes,
                              .emUso = "Não é possível excluir o produto selecionado, pois há notas fiscais "
                                       "associadas ao mesmo.",
                              .pergunta = "Você realmente deseja excluir este produto?",
                              .apaga = &DmProdutos->Qy_del,
                              .reabre = "produtos"}})
{
    EdNome = adiciona_pesquisa_nome();
    const QList<QRadioButton*> ordens =
        adiciona_ordem({{"RbCodigo", "Código", "order by codigo"}, {"RbNome", "Nome", "order by nome"}});
    RbCodigo = ordens[0];
    RbNome = ordens[1];

    BtImprimir = new QPushButton("Imprimir", GrOpcoes);
    BtImprimir->setObjectName("BtImprimir");
    BtImprimir->setToolTip("Imprimir Listagem de Produtos");
    // The button is enabled only if imprime is already set when the frame is built; a hook set
    // later leaves it disabled.
    BtImprimir->setEnabled(bool(imprime));
    GrOpcoes->layout()->addWidget(BtImprimir);
    connect(BtImprimir, &QPushButton::clicked, this, &TFrProdutos::BtImprimirClick);
}

// The listing runs over the list from its first row; afterwards the list is back on the
// row the user was on.
void TFrProdutos::BtImprimirClick()
{
    if (!imprime)
        return;
    fb::Query& lista = DmProdutos->Qy_lista;
    // -1 when the list is closed, in which case no row is restored.
    const int linha = lista.isOpen() ? lista.currentRow() : -1;
    imprime(this, lista);
    // The row is restored only if the listing moved the cursor and moveTo succeeds; for example, a
    // user on row 7 whose listing ends on the last row is put back on row 7, and the grid follows.
    if (linha >= 0 && lista.isOpen() && lista.currentRow() != linha && lista.moveTo(linha))
        Grid->syncFromQuery();
}

TFCad_Registro* TFrProdutos::formulario()
{
    return TFCad_Produtos::instancia();
}
