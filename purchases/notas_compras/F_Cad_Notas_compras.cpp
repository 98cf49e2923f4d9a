/*
 * Builds the purchase invoice entry window on the shared purchase document window, adding the exit
 * date that the purchase order window lacks. The constructor hands the base the invoice's
 * document, texts and flags. It then takes the base's number and total boxes under invoice names
 * and lays out the header rows. DATA_SAIDA joins the base's column-to-widget map, and valida_datas
 * checks that box when the base validates.
 */
#include "purchases/notas_compras/F_Cad_Notas_compras.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/NumberEdit.h"
#include "purchases/notas_compras/F_Cad_Itens_compras.h"
#include "purchases/notas_compras/dm_notas_compras.h"

#include <QLineEdit>

using documento::cria;

// numeroInvalidoVaiAZero and faturaPaga are true here and false for purchase orders. cria_item
// makes the item window a TFCad_Itens_compras, and itens() relies on that when it casts.
TFCad_Notas_compras::TFCad_Notas_compras(QWidget* parent)
    : TFCad_Compra(parent, dmnotas_compras->documento,
                   {.caption = QStringLiteral("Cadastro de Notas Fiscais de Compras"),
                    .grupoDados = QStringLiteral(" Dados da Nota Fiscal "),
                    .grupoProdutos = QStringLiteral(" Produtos da Nota Fiscal "),
                    .numeroObjectName = "EdNum_Nota",
                    .numeroColuna = QStringLiteral("NUM_NOTA"),
                    .numeroVazio = QStringLiteral("Você deve informar o número da nota."),
                    .numeroRepetido = QStringLiteral("O número de nota informado já está cadastrado."),
                    .parceiroVazio = QStringLiteral("Você deve informar o fornecedor."),
                    .mensagemInsercao = QStringLiteral("Nota cadastrada com sucesso."),
                    .perguntaExcluiItem =
                        QStringLiteral("Esta operação irá remover o produto selecionado da nota, deseja continuar?")},
                   // FRETE keeps the blank payer apart from none chosen: position plus one.
                   {.deslocamentoFrete = 1, .numeroInvalidoVaiAZero = true, .faturaPaga = true,
                    .cria_item = documento::janela_item<TFCad_Itens_compras>},
                   {.nomeTotal = "EdTotal_Nota", .legendaTotal = QStringLiteral("Valor Total da Nota:")})
{
    setObjectName(QStringLiteral("FCad_Notas_compras"));
    // EdNum_Nota and EdTotal_Nota are aliases of the base's boxes, not new widgets.
    EdNum_Nota = EdNum_Documento;
    EdNum_Nota->setMaximumWidth(120);
    EdData_Emissao->setMaximumWidth(140);
    // The exit date is created inside the base's data group GrDados, because the base has no such
    // box.
    EdData_Saida = cria<ui::DateEdit>(GrDados, "EdData_Saida");
    EdData_Saida->setMaximumWidth(140);
    EdTotal_Nota = EdTotal;
    dispoe_compra({{{QStringLiteral("Empresa:"), linha_empresa}, {QStringLiteral("Nº Nota:"), EdNum_Nota}},
                   {{QStringLiteral("Data Emissão:"), EdData_Emissao}, {QStringLiteral("Data Saída:"), EdData_Saida}},
                   {{QStringLiteral("Natureza:"), linha_natureza, 3}},
                   {{QStringLiteral("Fornecedor:"), linha_fornecedor, 3}}},
                  {edempresa, EdNum_Nota, EdData_Emissao, EdData_Saida, EdCFOP, EdNatureza, EdFornecedor});
    // Pairs column DATA_SAIDA with the exit date box, next to the header columns the base already
    // maps.
    campos.acrescenta({{QStringLiteral("DATA_SAIDA"), EdData_Saida}});
}

TFCad_Itens_compras& TFCad_Notas_compras::itens()
{
    // The static_cast holds only while cria_item above builds a TFCad_Itens_compras.
    return static_cast<TFCad_Itens_compras&>(janela_item());
}

// A blank exit date is none; a date half typed or impossible is refused.
bool TFCad_Notas_compras::valida_datas()
{
    // Three cases: an empty box passes, a complete real date passes, and 31/02 gives an invalid
    // date, so it fails with a message tied to the box.
    if (EdData_Saida->isBlank() || EdData_Saida->date().isValid())
        return true;
    falha(EdData_Saida, QStringLiteral("Você deve informar uma data de saída válida."));
    return false;
}
