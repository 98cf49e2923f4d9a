// The product registry driven from the keyboard: the list with its order choice, the
// edit form that reserves the new product's row, and the rows they leave.
#include "ProdutosTest.h"

#include "platform/grid/CellText.h"
#include "platform/grid/LookupModel.h"
#include "platform/grid/QueryModel.h"
#include "platform/grid/SearchText.h"
#include "platform/ui/NumberEdit.h"
#include "registries/produtos/F_Cad_Produtos.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace {

const QString kSucesso = QStringLiteral("Produto cadastrado com sucesso.");
const QString kSemCodigo = QStringLiteral("Você deve informar o código do produto.");
const QString kCodigoRepetido = QStringLiteral("O código informado já está cadastrado.");
const QString kSemNome = QStringLiteral("Você deve informar o nome do produto.");

const char* const kColunas = "select codigo, nome, quantidade, peso, medida, preco_compra, st_compra, cf_compra,"
                             " ipi_compra, preco, st, cf, ipi, insumos from produtos";

} // namespace

class Produtos : public ProdutosTest
{
protected:
    void SetUp() override
    {
        ProdutosTest::SetUp();
        form = TFCad_Produtos::instancia();
    }
    void TearDown() override { rejeita(form); }

    // The form as the list frame opens it on a stored product.
    [[nodiscard]] bool abreAlteracao(int cod)
    {
        return RegistryTest::abreAlteracao(form, "produtos", "cod_produto", cod);
    }
    // Rows of PRODUTOS as the update transaction sees them: with a reserved row.
    static int pendentes()
    {
        fb::Query q(DmConexao->Trans_Update, "pendentes", "select count(*) from produtos");
        q.open();
        return q.value(0).toInt();
    }

    TFCad_Produtos* form = nullptr;
};

TEST_F(Produtos, ListShowsPriceAndQuantityWithUnitInTheChosenOrder)
{
    const int alfa = insere("B2", "ALFA", 1234.5, 10, "PÇ");
    insere("A1", "CHARLIE", 0.5, -2.25, "UN");
    insere("C3", "BRAVO", 0, 1);
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->GrLista->title(), " Lista de Produtos ");
    EXPECT_EQ(fr->Btinserir->toolTip(), "Inserir Produto");
    EXPECT_EQ(fr->BtAlterar->toolTip(), "Alterar Produto");
    EXPECT_EQ(fr->BtExcluir->toolTip(), "Exclui Produto");
    EXPECT_EQ(fr->BtImprimir->text(), "Imprimir");
    EXPECT_EQ(fr->BtImprimir->toolTip(), "Imprimir Listagem de Produtos");
    EXPECT_TRUE(fr->BtImprimir->isEnabled()) << "the shell sets the product listing";

    ui::QueryModel* m = fr->Grid->queryModel();
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Código ", "Nome", "Preço", "Quant. "}));
    auto linha = [m](int r) {
        QStringList out;
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->index(r, c).data().toString();
        return out.join('|');
    };
    EXPECT_EQ(fr->RbCodigo->text(), "Código");
    EXPECT_EQ(fr->RbNome->text(), "Nome");
    ASSERT_TRUE(fr->RbCodigo->isChecked());
    EXPECT_EQ(shown(fr->Grid), QStringList({"A1", "B2", "C3"}));
    EXPECT_EQ(linha(0), "A1|CHARLIE|0,50|-2,25 UN");
    EXPECT_EQ(linha(1), "B2|ALFA|1.234,50|10,00 PÇ");
    EXPECT_EQ(linha(2), "C3|BRAVO|0,00|1,00 ");
    for (int c : {2, 3})
        EXPECT_EQ(m->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Choosing the order refreshes at once, on the same product.
    seleciona(fr, "CODIGO", "B2");
    fr->RbNome->click();
    EXPECT_EQ(shown(fr->Grid), QStringList({"B2", "C3", "A1"}));
    EXPECT_EQ(DmProdutos->Qy_lista.asInt("COD_PRODUTO"), alfa);
    EXPECT_EQ(fr->Grid->currentRow(), 0);
    fr->RbCodigo->click();
    EXPECT_EQ(shown(fr->Grid), QStringList({"A1", "B2", "C3"}));
    EXPECT_EQ(fr->Grid->currentRow(), 1);

    // The name search, with Enter.
    fr->EdNome->setFocus();
    type(nullptr, "r");
    press(nullptr, Qt::Key_Return);
    EXPECT_EQ(shown(fr->Grid), QStringList({"A1", "C3"}));
    EXPECT_EQ(fr->LbTotal->text(), "2");
}

TEST_F(Produtos, FormShowsItsCaptionsAndTheClerkMovesInTabOrder)
{
    ASSERT_TRUE(abreInsercao(form));
    EXPECT_EQ(form->windowTitle(), "Cadastro de Produtos");
    EXPECT_EQ(form->GrDados->title(), " Dados do Produto ");
    EXPECT_EQ(form->GrCompra->title(), " Dados para a Compra ");
    EXPECT_EQ(form->GrVenda->title(), " Dados para a Venda ");
    EXPECT_EQ(form->BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(form->BtVoltar->text(), "&Voltar");
    // The product's own fields keep their page; the NF-e data has a page of its own.
    QStringList labels;
    QWidget* dados = form->GrDados->findChild<QWidget*>("TabDados");
    ASSERT_TRUE(dados);
    for (QLabel* l : dados->findChildren<QLabel*>())
        labels << l->text();
    labels.sort();
    QStringList expected = {"Código:", "Nome:", "Quantidade:", "Peso:",  "Medida:", "Custos Ext.:", "Preço:",
                            "ST:",     "CF:",   "IPI (%):",    "Preço:", "ST:",     "CF:",          "IPI (%):"};
    expected.sort();
    EXPECT_EQ(labels, expected);
    QStringList medidas;
    for (int i = 0; i < form->EdMedida->count(); ++i)
        medidas << form->EdMedida->itemText(i);
    EXPECT_EQ(medidas, QStringList({"", "M2", "UN", "KG", "MT", "PÇ"}));
    EXPECT_EQ(form->EdMedida->currentIndex(), -1);
    EXPECT_FALSE(form->EdMedida->isEditable());

    const QStringList order = {"EdCodigo",       "EdNome",      "EdQuantidade", "EdPeso",       "EdMedida",
                               "EdPreco_Compra", "EdST_Compra", "EdCF_Compra",  "EdIPI_Compra", "EdPreco_Venda",
                               "EdST_Venda",     "EdCF_Venda",  "EdIPI_Venda",  "EdInsumos",    "BtConfirmar"};
    ASSERT_EQ(focusName(), "EdCodigo");
    for (int i = 1; i < order.size(); ++i) {
        pressAndSettle(Qt::Key_Return);
        EXPECT_EQ(focusName(), order[i]);
    }
    pressAndSettle(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "BtVoltar");

    // Typing stops where the columns end: the code column holds 10 characters.
    struct Limite
    {
        QLineEdit* campo;
        int tamanho;
    };
    for (const Limite& l : {Limite{form->EdCodigo, 10},
                            {form->EdNome, 60},
                            {form->EdST_Venda, 3},
                            {form->EdCF_Venda, 8},
                            {form->EdST_Compra, 3},
                            {form->EdCF_Compra, 8}}) {
        l.campo->setFocus();
        type(nullptr, QString(l.tamanho + 5, 'x'));
        EXPECT_EQ(l.campo->text(), QString(l.tamanho, 'X')) << l.campo->objectName().toStdString();
    }
}

// "&Voltar", Escape and the close box write nothing: the reserved row goes away.
TEST_F(Produtos, LeavingTheInsertionFormLeavesNoNewRow)
{
    insere("A1", "ALFA");
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    const QList<std::function<void(QWidget*)>> saidas = {
        [](QWidget* w) { atalho(w, Qt::Key_V); },
        [](QWidget*) { press(nullptr, Qt::Key_Escape); },
        [](QWidget* w) { w->close(); },
    };
    for (int i = 0; i < saidas.size(); ++i) {
        SCOPED_TRACE(i);
        int reservado = -1, vistoNaLeitura = -1, pendentesAbertos = -1;
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            reservado = form->cod_registro;
            pendentesAbertos = pendentes();
            vistoNaLeitura = number("select count(*) from produtos");
            type(nullptr, "B2");
            pressAndSettle(Qt::Key_Return);
            type(nullptr, "BETA");
            saidas[i](w);
        });
        fr->Btinserir->click();
        EXPECT_GT(reservado, number("select max(cod_produto) from produtos"));
        EXPECT_EQ(pendentesAbertos, 2) << "the reserved row, in the update transaction";
        EXPECT_EQ(vistoNaLeitura, 1) << "uncommitted, so no one else sees it";
        EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList({"A1|ALFA"}));
        EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());
        EXPECT_EQ(shown(fr->Grid), QStringList({"A1"}));
    }
}

TEST_F(Produtos, ThreeProductsInARowLeaveThreeRowsEachWithItsData)
{
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    ui::MsgHook hook;
    QStringList focusAfter, codeAfter;
    QList<int> reservados;
    // Code, name, quantity, weight, measure (first letters), purchase price, ST, CF,
    // IPI, sale price, ST, CF, IPI, external costs.
    const QList<QStringList> produtos = {
        {"p-01", "parafuso ção", "1234,5", "0,125", "P", "10,5", "ab1", "73181500", "5", "21,9", "010", "73181500",
         "10", "1,25"},
        {"  x2 ", "prego", "", "", "K", "", "", "", "", "", "", "", "", ""},
        {"z3", "zinco", "-3", "2", "M", "1", "", "", "", "2", "", "", "", ""},
    };
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        for (const QStringList& p : produtos) {
            reservados << form->cod_registro;
            for (const QString& valor : p) {
                // The measure list finds an entry by the letters typed in a short while.
                if (focusName() == "EdMedida")
                    QTest::qWait(QApplication::keyboardInputInterval() + 50);
                type(nullptr, valor);
                pressAndSettle(Qt::Key_Return);
            }
            ASSERT_EQ(focusName(), "BtConfirmar");
            atalho(w, Qt::Key_I); // "&Inserir"
            focusAfter << focusName();
            codeAfter << form->EdCodigo->text();
        }
        EXPECT_TRUE(w->isVisible()) << "the form stays open for the next product";
        press(nullptr, Qt::Key_Escape);
    });
    fr->Btinserir->click();

    EXPECT_EQ(texts(hook), QStringList(3, kSucesso));
    EXPECT_EQ(focusAfter, QStringList(3, "EdCodigo"));
    EXPECT_EQ(codeAfter, QStringList(3, ""));
    EXPECT_EQ(rows(QString(kColunas) + " order by cod_produto"),
              QStringList({"P-01|PARAFUSO ÇÃO|1234.5|0.125|PÇ|10.5|AB1|73181500|5|21.9|010|73181500|10|1.25",
                           "X2|PREGO|0|0|KG|0|||0|0|||0|0", "Z3|ZINCO|-3|2|M2|1|||0|2|||0|0"}));
    // Each product filled its own reserved row; the fourth reservation was discarded.
    QStringList chaves;
    for (int i = 0; i < 3; ++i)
        chaves << QString::number(reservados[i]);
    EXPECT_EQ(rows("select cod_produto from produtos order by cod_produto"), chaves);
    EXPECT_EQ(shown(fr->Grid), QStringList({"P-01", "X2", "Z3"}));
    EXPECT_EQ(fr->Grid->queryModel()->index(0, 3).data().toString(), "1.234,50 PÇ");
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());
}

TEST_F(Produtos, ConfirmChecksTheCodeThenTheName)
{
    const int alfa = insere("A1", "ALFA");
    const int beta = insere("B_2", "BETA");
    ui::MsgHook hook;
    QString focusAtMessage;
    hook.onShow = [&] { focusAtMessage = focusName(); };

    struct Case
    {
        int alterado;
        QString codigo, nome, message, campo;
    };
    const QList<Case> cases = {
        {0, "", "NOVO", kSemCodigo, "EdCodigo"},
        {0, "   ", "NOVO", kSemCodigo, "EdCodigo"},
        {0, "a1", "NOVO", kCodigoRepetido, "EdCodigo"}, // typed in capitals whatever the keys
        {0, "A1", "", kCodigoRepetido, "EdCodigo"},     // the code first
        {0, "A%", "NOVO", kCodigoRepetido, "EdCodigo"}, // "like": % and _ are wildcards
        {0, "C3", "  ", kSemNome, "EdNome"},
        {0, "C3", "alfa", kNomeRepetido, "EdNome"},
        {alfa, "B_2", "ALFA", kCodigoRepetido, "EdCodigo"},
        {alfa, "A1", "BETA", kNomeRepetido, "EdNome"},
        {alfa, "", "ALFA", kSemCodigo, "EdCodigo"},
        {beta, "B_2", "BETA", {}, {}}, // its own code and name pass
        {alfa, "A9", "ALFA NOVO", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.codigo + " / " + c.nome + (c.alterado ? " (alteração)" : " (inserção)")).toStdString());
        ASSERT_TRUE(c.alterado ? abreAlteracao(c.alterado) : abreInsercao(form));
        form->EdCodigo->clear();
        type(form->EdCodigo, c.codigo);
        form->EdNome->clear();
        type(form->EdNome, c.nome);
        form->EdInsumos->setFocus();
        hook.shown.clear();
        focusAtMessage.clear();
        const QStringList before = rows("select cod_produto, codigo, nome from produtos order by cod_produto");
        form->BtConfirmar->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(hook.shown.isEmpty());
            EXPECT_TRUE(form->gravou);
            EXPECT_FALSE(form->isVisible()) << "an alteration closes the form";
            EXPECT_EQ(rows(QString("select codigo, nome from produtos where cod_produto=%1").arg(c.alterado)),
                      QStringList({c.codigo + '|' + c.nome}));
        } else {
            EXPECT_EQ(texts(hook), QStringList({c.message}));
            EXPECT_EQ(focusAtMessage, c.campo);
            EXPECT_EQ(focusName(), c.campo);
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(form->gravou);
            EXPECT_EQ(rows("select cod_produto, codigo, nome from produtos order by cod_produto"), before);
            form->reject();
        }
    }
    EXPECT_EQ(number("select count(*) from produtos"), 2) << "no reserved row was left behind";
}

TEST_F(Produtos, AlterationInANameOrderedFilteredListKeepsTheProductSelected)
{
    const int m6 = insere("A1", "PORCA M6", 2, 5, "KG");
    insere("A2", "ARRUELA");
    insere("A3", "PORCA M8");
    insere("A4", "PORCA M10");
    insere("A5", "PREGO");
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    fr->RbNome->click();
    fr->EdNome->setFocus();
    type(nullptr, "porca");
    press(nullptr, Qt::Key_Return);
    ASSERT_EQ(shown(fr->Grid), QStringList({"A4", "A1", "A3"}));
    seleciona(fr, "CODIGO", "A3");
    press(nullptr, Qt::Key_Up);
    ASSERT_EQ(DmProdutos->Qy_lista.asInt("COD_PRODUTO"), m6);

    ui::MsgHook hook;
    QString codigo, nome, medida, modo, foco;
    double preco = 0;
    WhenModal modal([&](QWidget* w) {
        ASSERT_TRUE(activate(w));
        codigo = form->EdCodigo->text();
        nome = form->EdNome->text();
        medida = form->EdMedida->currentText();
        preco = form->EdPreco_Venda->value();
        modo = form->BtConfirmar->text();
        foco = focusName();
        form->EdNome->selectAll();
        type(nullptr, "PORCA A6"); // now first by name
        atalho(w, Qt::Key_A);      // "&Alterar" closes the form
    });
    press(nullptr, Qt::Key_Return); // Enter (or a double click) on the row alters it
    EXPECT_EQ(codigo, "A1");
    EXPECT_EQ(nome, "PORCA M6");
    EXPECT_EQ(medida, "KG");
    EXPECT_DOUBLE_EQ(preco, 2);
    EXPECT_EQ(modo, "&Alterar");
    EXPECT_EQ(foco, "EdNome");
    EXPECT_TRUE(hook.shown.isEmpty()) << "an alteration closes without a message";
    EXPECT_EQ(rows(QString(kColunas) + QString(" where cod_produto=%1").arg(m6)),
              QStringList({"A1|PORCA A6|5|0|KG|0|||0|2|||0|0"}));
    EXPECT_EQ(shown(fr->Grid), QStringList({"A1", "A4", "A3"}));
    EXPECT_EQ(fr->Grid->currentRow(), 0);
    EXPECT_EQ(DmProdutos->Qy_lista.asInt("COD_PRODUTO"), m6);
}

TEST_F(Produtos, OnlySalesInvoiceItemsPreventDeletion)
{
    const int vendido = insere("A1", "VENDIDO");
    const int outros = insere("B2", "EM PEDIDOS E COMPRAS");
    item("itens", vendido);
    for (const char* t : {"itens_pedidos", "itens_compras", "itens_pedidos_compras"})
        item(t, outros);
    FPrincipal->carrega_querys();
    TFrProdutos* fr = frame();
    ASSERT_TRUE(fr);
    ui::MsgHook hook;

    seleciona(fr, "CODIGO", "A1");
    press(nullptr, Qt::Key_Delete);
    EXPECT_EQ(texts(hook), QStringList({"Não é possível excluir o produto selecionado, pois há notas fiscais "
                                        "associadas ao mesmo."}));
    EXPECT_EQ(number(QString("select count(*) from produtos where cod_produto=%1").arg(vendido)), 1);

    seleciona(fr, "CODIGO", "B2");
    hook.shown.clear();
    hook.answers = {false, true};
    fr->BtExcluir->click();
    EXPECT_EQ(number(QString("select count(*) from produtos where cod_produto=%1").arg(outros)), 1);
    fr->BtExcluir->click();
    EXPECT_EQ(texts(hook), QStringList(2, "Você realmente deseja excluir este produto?"));
    EXPECT_EQ(number(QString("select count(*) from produtos where cod_produto=%1").arg(outros)), 0);
    EXPECT_EQ(shown(fr->Grid), QStringList({"A1"}));
    EXPECT_EQ(lista(DmProdutos->Qy_produtos, "CODIGO"), QStringList({"A1"}));
}

// A quick insertion closes the form; the product lookups are read again on every close.
TEST_F(Produtos, ClosingTheFormReopensTheProductLookups)
{
    insere("B2", "BRAVO");
    FPrincipal->carrega_querys();
    ui::MsgHook hook;
    form->modo_insercao(true);
    ASSERT_TRUE(activate(form));
    type(nullptr, "A1");
    pressAndSettle(Qt::Key_Return);
    type(nullptr, "ZULU");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({kSucesso}));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->gravou);
    const int zulu = form->cod_gravado;
    EXPECT_EQ(rows(QString("select codigo, nome from produtos where cod_produto=%1").arg(zulu)),
              QStringList({"A1|ZULU"}));
    EXPECT_EQ(lista(DmProdutos->Qy_produtos, "CODIGO"), QStringList({"A1", "B2"}));
    EXPECT_EQ(lista(DmProdutos->Qy_produtos2, "NOME"), QStringList({"BRAVO", "ZULU"}));

    ASSERT_TRUE(abreAlteracao(zulu));
    form->EdNome->selectAll();
    type(nullptr, "ALFA");
    form->BtConfirmar->click();
    EXPECT_EQ(lista(DmProdutos->Qy_produtos2, "NOME"), QStringList({"ALFA", "BRAVO"}));
}

// When the database refuses the reserved row, the clerk is told, and the typed product
// is inserted whole at confirm: nothing typed is lost.
TEST_F(Produtos, RefusedReservationStillInsertsOnConfirm)
{
    exec("create exception e_sem_codigo 'codigo vazio'");
    exec("create trigger t_sem_codigo for produtos before insert position 1 as "
         "begin if (new.codigo = '') then exception e_sem_codigo; end");
    const auto limpa = qScopeGuard([] {
        exec("drop trigger t_sem_codigo");
        exec("drop exception e_sem_codigo");
    });
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_EQ(form->cod_registro, -1);
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());

    type(nullptr, "A1");
    pressAndSettle(Qt::Key_Return);
    type(nullptr, "ALFA");
    hook.shown.clear();
    form->BtConfirmar->click();
    ASSERT_GE(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].text, kSucesso);
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList({"A1|ALFA"}));
    form->reject();
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList({"A1|ALFA"}));
}

// The reserved row and the data typed for it become visible together: when the database
// refuses the data, no blank product is left behind, and the typing stays for a retry.
TEST_F(Produtos, RefusedDataAtConfirmLeavesNoBlankProduct)
{
    exec("create exception e_nome_recusado 'nome recusado'");
    exec("create trigger t_nome_recusado for produtos before update position 1 as "
         "begin if (new.nome = 'RECUSADO') then exception e_nome_recusado; end");
    const auto limpa = qScopeGuard([] {
        exec("drop trigger t_nome_recusado");
        exec("drop exception e_nome_recusado");
    });
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    ASSERT_GT(form->cod_registro, 0);
    type(nullptr, "A1");
    pressAndSettle(Qt::Key_Return);
    type(nullptr, "RECUSADO");
    form->BtConfirmar->click();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("nome recusado")) << hook.shown[0].text.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->gravou);
    EXPECT_EQ(form->EdCodigo->text(), "A1");
    EXPECT_EQ(form->EdNome->text(), "RECUSADO");
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList()) << "no blank product committed";
    EXPECT_FALSE(DmConexao->Trans_Update.inTransaction());

    form->EdNome->selectAll();
    type(form->EdNome, "ACEITO");
    hook.shown.clear();
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList({kSucesso}));
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList({"A1|ACEITO"}));
    form->reject();
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList({"A1|ACEITO"}));
}

// An alteration of a product another user deleted meanwhile is refused, not taken as saved.
TEST_F(Produtos, AlteringAProductAnotherUserDeletedKeepsTheForm)
{
    const int alfa = insere("A1", "ALFA");
    ui::MsgHook hook;
    ASSERT_TRUE(abreAlteracao(alfa));
    form->EdNome->selectAll();
    type(form->EdNome, "ALFA NOVO");
    exec(QString("delete from produtos where cod_produto=%1").arg(alfa));
    form->BtConfirmar->click();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_EQ(hook.shown[0].text, QString::fromUtf8("O registro não existe mais."));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->EdNome->text(), "ALFA NOVO");
    EXPECT_EQ(rows("select codigo, nome from produtos"), QStringList());
}

// The code lookup over a long product list: whatever the clerk types (numeric codes,
// letters, lower case, accents, spaces, a prefix, a code no product has, one longer than
// a code can be) finds the product the whole list read in order finds, and the one the
// list as written before, with the code cast to a longer text, found; and it reads a few
// windows of the code's index, never the products before the code.
class CodigoProdutos : public ProdutosTest
{
protected:
    static constexpr int kProdutos = 3000;
    void SetUp() override
    {
        ProdutosTest::SetUp();
        // Inserted whole, by one statement: no row versions left for the readings to clean.
        exec(QString("insert into produtos (codigo, nome)\n"
                     "with recursive d(i) as (select 0 from rdb$database union all select i + 1 from d where i < 99),\n"
                     " seq(n) as (select cast(a.i * 100 + b.i as integer) from d a cross join d b"
                     " where a.i * 100 + b.i < %1)\n"
                     "select case mod(n, 7)\n"
                     "  when 0 then cast(n as varchar(10))\n"
                     "  when 1 then 'A' || n\n"
                     "  when 2 then 'ab-' || n\n"
                     "  when 3 then case when mod(n, 2) = 0 then n || ' X' else ' ' || n end\n"
                     "  when 4 then 'Ç' || n\n"
                     "  when 5 then lpad(n, 6, '0')\n"
                     "  else null end, 'P' || mod(n, 11)\n"
                     "from seq")
                 .arg(kProdutos));
        fb::Query todos(DmConexao->Transaction, "todos",
                        "select cod_produto, codigo from produtos order by codigo, nome, cod_produto");
        for (todos.open(); !todos.eof(); todos.next()) {
            chaves << todos.value(0).toInt();
            codigos << ui::cellText(todos.value(1));
        }
    }
    // The first row from `de` on, wrapping, whose code starts with what was typed, as a
    // clerk compares them (upper case, without accents); -1 when none.
    int primeira(const QString& digitado, int de) const
    {
        const QString agulha = ui::searchFold(digitado);
        const int n = int(codigos.size());
        for (int i = 0; i < n; ++i)
            if (const int row = (de + i) % n; ui::searchFold(codigos[row]).startsWith(agulha))
                return row;
        return -1;
    }
    // The key a model of `q`, read anew, finds for `digitado` from the row of `de`
    // (from the list's first row when negative); -1 when none.
    static int achada(fb::Query& q, const QString& digitado, int de_chave)
    {
        q.close();
        q.open();
        ui::LookupModel* m = ui::LookupModel::shared(&q, "COD_PRODUTO", "CODIGO");
        EXPECT_TRUE(m->windowed());
        const int de = de_chave < 0 ? -1 : m->rowOfKey(de_chave);
        const int row = m->findPrefix(digitado, de);
        return row < 0 ? -1 : m->key(row);
    }
    QList<int> chaves;
    QStringList codigos;
};

TEST_F(CodigoProdutos, TypedCodesFindWhatTheCastFoundThroughTheIndex)
{
    fb::Query antes(DmConexao->Transaction, "Qy_produtos_antes",
                    "select cast(codigo as varchar(20)) as codigo, CF, cod_produto, IPI, medida, nome, peso, "
                    "quantidade, ST, preco, insumos, preco_compra, st_compra, ipi_compra, cf_compra from produtos "
                    "order by produtos.codigo, nome");
    fb::Query& agora = DmProdutos->Qy_produtos;
    const QStringList digitados{"1",   "12",  "2999", "3000", "0",   "0001", "00299",      "a",  "A1",
                                "a29", "AB-", "ab-9", "AB-2", "2 x", "10 X", " ",          " 1", " 29",
                                "ç",   "c2",  "Ç299", "x",    "zz",  "9999", "ABCDEFGHIJK"};
    const int n = int(chaves.size());
    ASSERT_EQ(n, kProdutos);
    achada(agora, "1", -1); // the statements' metadata, read once per connection, is not counted
    for (const QString& d : digitados) {
        for (const int de : {-1, n / 2, n - 2}) {
            SCOPED_TRACE("'" + d.toStdString() + "' from " + std::to_string(de));
            const int esperada = primeira(d, qMax(0, de));
            const int chave = esperada < 0 ? -1 : chaves[esperada];
            const qint64 inicio = testsupport::recordsRead(DmConexao->Db);
            EXPECT_EQ(achada(agora, d, de < 0 ? -1 : chaves[de]), chave);
            const qint64 leitura = testsupport::recordsRead(DmConexao->Db) - inicio;
            EXPECT_EQ(achada(antes, d, de < 0 ? -1 : chaves[de]), chave);
            // Opening reads a whole list's worth to learn the list is long; the key and
            // the typing a few windows each (more at the codes just after the empty ones,
            // read apart). Bounds on the cast walked the index from its first entry: 3,450
            // to 21,000 records here.
            EXPECT_LT(leitura, ui::LookupModel::wholeRows + 8 * ui::LookupModel::kWindowRows);
        }
    }
    // Codes compare as texts, a space before the digits: "1" finds "10 X" before "1001".
    EXPECT_EQ(codigos.value(chaves.indexOf(achada(agora, "1", -1))), "10 X");
}
