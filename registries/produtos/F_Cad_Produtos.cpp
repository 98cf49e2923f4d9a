/*
 * Builds the product form: code, name, stock, weight and unit, plus purchase and sale groups of
 * price, tax situation, classification and IPI, and a page of NF-e codes. Opening the form for
 * insertion reserves a row at once by running the insert, and confirming then updates that row in
 * the same transaction. Closing the form rolls back anything unconfirmed and reopens the product
 * lookups. Validation checks the code and the name against other rows and, with NF-e data, the
 * fixed lengths of the fiscal codes and the GTIN.
 */
#include "registries/produtos/F_Cad_Produtos.h"

#include "core/Fiscal.h"
#include "db/Dm_Conexao.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fiscal.h"
#include "registries/produtos/Dm_Produtos.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using registro::campo;
using registro::maiusculas;

// Number field with the given decimal places, two unless stated otherwise; it is used for prices,
// quantity, IPI and costs.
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
    // lado builds every object name. For "Venda" the group is GrVenda and its fields are
    // EdPreco_Venda, EdST_Venda (three characters), EdCF_Venda (eight) and EdIPI_Venda. The four
    // widgets are returned through the reference parameters.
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
    // Weight keeps three decimals, one more than the other number fields.
    EdPeso = numero(g, "EdPeso", 3);
    EdPeso->setDisplayFormat("#,###0.000");
    EdMedida = campo<QComboBox>(g, "EdMedida");
    // The empty first item lets a product have no unit.
    EdMedida->addItems({"", "M2", "UN", "KG", "MT", "PÇ"});

    GrCompra =
        grupo_fiscal(g, " Dados para a Compra ", "Compra", EdPreco_Compra, EdST_Compra, EdCF_Compra, EdIPI_Compra);
    GrVenda = grupo_fiscal(g, " Dados para a Venda ", "Venda", EdPreco_Venda, EdST_Venda, EdCF_Venda, EdIPI_Venda);
    EdInsumos = numero(g, "EdInsumos");

    // m_nfe comes from the same db::temNfe check that TDmProdutos applied to Qy_ins and Qy_up, so
    // the form binds the NF-e fields exactly when those queries have the columns. The NF-e widgets
    // are built either way, because padroes sets them without checking m_nfe.
    m_nfe = db::temNfe(DmConexao->Db);
    const fiscal::Paginas paginas = fiscal::cria_paginas(g, "Dados Gerais", {"NF-e"}, m_nfe);
    QWidget* n = paginas.nfe[0];
    EdNCM = maiusculas(n, "EdNCM", 8);
    EdCEST = maiusculas(n, "EdCEST", 7);
    EdGTIN = maiusculas(n, "EdGTIN", 14);
    EdOrigem = fiscal::combo_codigos(n, "EdOrigem", fiscal::kOrigem);
    EdIPI_CST = maiusculas(n, "EdIPI_CST", 2);
    EdIPI_Enquadramento = maiusculas(n, "EdIPI_Enquadramento", 3);
    EdPIS_CST = maiusculas(n, "EdPIS_CST", 2);
    EdCOFINS_CST = maiusculas(n, "EdCOFINS_CST", 2);
    EdIBSCBS_CST = maiusculas(n, "EdIBSCBS_CST", 3);
    EdIBSCBS_Class_Trib = maiusculas(n, "EdIBSCBS_Class_Trib", 6);
    const ui::FormGrid grade_nfe(n, {{{"NCM:", EdNCM}, {"CEST:", EdCEST}, {"GTIN:", EdGTIN}},
                                     {{"Origem:", EdOrigem, 5}},
                                     {{"CST IPI:", EdIPI_CST}, {"Enquadr. IPI:", EdIPI_Enquadramento}},
                                     {{"CST PIS:", EdPIS_CST}, {"CST COFINS:", EdCOFINS_CST}},
                                     {{"CST IBS/CBS:", EdIBSCBS_CST}, {"Classif. Tributária:", EdIBSCBS_Class_Trib}}});
    for (QLineEdit* e : {EdPIS_CST, EdCOFINS_CST, EdIBSCBS_CST, EdIBSCBS_Class_Trib})
        e->setToolTip("Em branco: o da empresa");

    const ui::FormGrid grade(
        paginas.principal, {{{"Código:", EdCodigo}},
            {{"Nome:", EdNome, 5}},
            {{"Quantidade:", EdQuantidade}, {"Peso:", EdPeso}, {"Medida:", EdMedida}},
            {{.field = GrCompra, .span = 3, .bare = true}, {.field = GrVenda, .span = 3, .bare = true}},
            {{"Custos Ext.:", EdInsumos}}});
    resize(560, 340);
    // Tab order runs through the general page first, then the NF-e page.
    ordem_tab(grade.fields() + grade_nfe.fields());

    gravacao = {&DmProdutos->Qy_ins, &DmProdutos->Qy_up, "cod_produto"};
    // Sale fields go to the unsuffixed PRECO, ST, CF and IPI columns, and purchase fields go to
    // the _COMPRA ones.
    campos.acrescenta({{"CODIGO", EdCodigo, campos::Regra::Aparado},
                       {"NOME", EdNome},
                       {"QUANTIDADE", EdQuantidade},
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
    if (m_nfe) {
        // These column names are exactly colunas_nfe, which TDmProdutos appended to the insert and
        // the update.
        campos.acrescenta({{"NCM", EdNCM, campos::Regra::Aparado},
                           {"CEST", EdCEST, campos::Regra::Aparado},
                           {"GTIN", EdGTIN, campos::Regra::Aparado},
                           {"ORIGEM", EdOrigem, campos::Regra::Codigo},
                           {"IPI_CST", EdIPI_CST, campos::Regra::Aparado},
                           {"IPI_ENQUADRAMENTO", EdIPI_Enquadramento, campos::Regra::Aparado},
                           {"PIS_CST", EdPIS_CST, campos::Regra::Aparado},
                           {"COFINS_CST", EdCOFINS_CST, campos::Regra::Aparado},
                           {"IBSCBS_CST", EdIBSCBS_CST, campos::Regra::Aparado},
                           {"IBSCBS_CLASS_TRIB", EdIBSCBS_Class_Trib, campos::Regra::Aparado}});
        // Only with NF-e data does leaving the sale CF suggest an NCM.
        connect(EdCF_Venda, &QLineEdit::editingFinished, this, &TFCad_Produtos::EdCF_VendaExit);
    }
}

void TFCad_Produtos::padroes()
{
    // Defaults for the NF-e fields of a new product.
    EdGTIN->setText("SEM GTIN");
    EdOrigem->setCurrentIndex(0);
    EdIPI_CST->setText("50");
    EdIPI_Enquadramento->setText("999");
}

void TFCad_Produtos::EdCF_VendaExit()
{
    // Fills a blank NCM from the sale CF when core::codigo_fiscal_valido accepts the CF with
    // length 8. For example, CF 84713012 with an empty NCM sets NCM to 84713012; a filled NCM is
    // never overwritten.
    const QString cf = EdCF_Venda->text().trimmed();
    if (EdNCM->text().trimmed().isEmpty() && core::codigo_fiscal_valido(cf, 8) && !cf.isEmpty())
        EdNCM->setText(cf);
}

// Insertion starts in the code, alteration in the name.
QWidget* TFCad_Produtos::campo_inicial() const
{
    // The cast gives both branches of the conditional the type QWidget*.
    return insercao() ? static_cast<QWidget*>(EdCodigo) : EdNome;
}

void TFCad_Produtos::carrega(fb::Query& r)
{
    TFCad_Registro::carrega(r);
    // The code as loaded is the old value that the code duplicate check excludes on alteration.
    codigo_anterior = r.asString("CODIGO");
}

void TFCad_Produtos::nova_insercao()
{
    // Each new insertion reserves a row before the user types anything.
    reserva();
}

void TFCad_Produtos::reserva()
{
    // -1 means no reserved row, and the value stays -1 if the insert fails.
    cod_registro = -1;
    fb::Transaction& tr = DmConexao->Trans_Update;
    try {
        // The insert runs with the fields as they stand when insertion starts, in Trans_Update.
        // Nothing here commits that transaction, so the row stays uncommitted until it is
        // confirmed or the form closes.
        campos.preenche(DmProdutos->Qy_ins);
        DmProdutos->Qy_ins.execute();
        // The key of this very row: the largest key could be another user's product
        // committed a moment later, which the confirm would then overwrite.
        cod_registro = DmProdutos->Qy_ins.asInt("COD_PRODUTO");
    } catch (const fb::Error& e) {
        cod_registro = -1; // confirming then inserts the row whole (escrita)
        try {
            // The rollback has its own try, so a second error cannot replace the first one, which
            // is shown below.
            tr.rollback();
        } catch (const fb::Error&) {
        }
        ui::error(this, e.text());
    }
}

bool TFCad_Produtos::valida()
{
    const QString codigo = EdCodigo->text().trimmed();
    // The code is trimmed before both checks, so a code made only of spaces counts as empty.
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
    // Qy_existe excludes rows with the old name (nome_ex), so a product that keeps its name
    // passes.
    if (!nome_livre(EdNome, DmProdutos->Qy_existe))
        return false;
    // The NF-e checks run only where the database has those columns; otherwise the page's contents
    // are neither bound nor checked.
    return !m_nfe || valida_nfe();
}

bool TFCad_Produtos::valida_nfe()
{
    // Codes of a fixed number of digits: blank, or all of them.
    if (!fiscal::valida_codigos({{EdNCM, 8, "O NCM deve ter 8 dígitos."},
                   {EdCEST, 7, "O CEST deve ter 7 dígitos."},
                   {EdIPI_CST, 2, "O CST do IPI deve ter 2 dígitos."},
                   {EdIPI_Enquadramento, 3, "O enquadramento do IPI deve ter 3 dígitos."},
                   {EdPIS_CST, 2, "O CST do PIS deve ter 2 dígitos."},
                   {EdCOFINS_CST, 2, "O CST da COFINS deve ter 2 dígitos."},
                   {EdIBSCBS_CST, 3, "O CST do IBS/CBS deve ter 3 dígitos."},
                   {EdIBSCBS_Class_Trib, 6, "A classificação tributária do IBS/CBS deve ter 6 dígitos."}}))
        return false;
    if (!core::gtin_valido(EdGTIN->text().trimmed())) {
        registro::falha(EdGTIN, "O GTIN deve ser \"SEM GTIN\" ou um código de barras de 8, 12, 13 ou 14 dígitos "
                                "com o dígito verificador correto.");
        return false;
    }
    return true;
}

fb::Query& TFCad_Produtos::escrita(bool insercao)
{
    // No reserved row (the database refused it when the form emptied): the product goes
    // in whole.
    if (insercao && cod_registro == -1)
        return TFCad_Registro::escrita(true);
    // With a reserved row, insertion goes through the update path under that key, so the reserved
    // row is filled instead of a second one being inserted. For example, if reserva got key 120,
    // the confirm updates row 120. The reset comes after the base call, so that call runs with
    // cod_registro still holding the reserved key.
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
        // Rolling back Trans_Update drops a reservation that was never confirmed. A failure here
        // is ignored so the lookups still reopen.
        DmConexao->Trans_Update.rollback();
    } catch (const fb::Error&) {
    }
    DmProdutos->abre_lookups();
}
