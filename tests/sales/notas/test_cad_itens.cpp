// The sales invoice's item window over the entry window, driven from the keyboard: the
// linked product lookups and their defaults, the price places, each line written with
// its stock movement, and what closing the invoice unconfirmed undoes.
#include "JanelaNotas.h"

namespace {

const QString kInserido = QStringLiteral("Item inserido com sucesso.");
const QString kPergunta = QStringLiteral("Esta operação irá remover o produto selecionado da nota, deseja continuar?");

void atalho(Qt::Key letra)
{
    press(nullptr, letra, Qt::AltModifier);
    QTest::qWait(150);
}

} // namespace

class CadItens : public JanelaNotas
{
protected:
    // The item window as "Incluir Novo Produto" shows it, active over the entry window.
    TFCad_Itens& abreItem()
    {
        TFCad_Itens& w = janela->itens();
        w.modo_insercao();
        EXPECT_TRUE(activate(&w));
        return w;
    }
    static int porca()
    {
        return insere("insert into produtos (codigo, nome, preco, ipi, st, cf, medida, insumos, quantidade) "
                      "values ('P-100', 'PORCA SEXTAVADA', 1.23456, 5, '010', '7318', 'PÇ', 0.4, 30) "
                      "returning cod_produto");
    }
};

TEST_F(CadItens, CaptionsOrderAndTheProductsDefaults)
{
    const int p = porca();
    FPrincipal->carrega_querys();
    abreInsercao();
    TFCad_Itens& w = abreItem();
    EXPECT_EQ(w.windowTitle(), "Cadastro de Produtos na Nota");
    EXPECT_EQ(w.GrDados->title(), " Dados do Produto ");
    QStringList vistas;
    for (QLabel* l : w.GrDados->findChildren<QLabel*>())
        vistas << l->text();
    vistas.sort();
    QStringList esperadas = {"Código:",  "Nome:", "Quantidade:", "Medida:",      "Preço:",
                             "IPI (%):", "ST:",   "CF:",         "Custos Ext.:", "Ordem de Compra:"};
    esperadas.sort();
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(w.BtNovo_Produto->toolTip(), "Inserir Produto");
    EXPECT_EQ(w.BtAltera_Produto->toolTip(), "Alterar Produto");
    EXPECT_EQ(w.BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(w.BtConfirmar->toolTip(), "Confirmar Dados Informados");
    EXPECT_EQ(w.BtVoltar->text(), "&Voltar");
    QStringList medidas;
    for (int i = 0; i < w.EdMedida->count(); ++i)
        medidas << w.EdMedida->itemText(i);
    EXPECT_EQ(medidas, QStringList({"", "M2", "UN", "KG", "MT", "PÇ"}));

    const QStringList ordem = {"EdCodigo", "EdNome", "EdQuantidade", "EdMedida",  "EdPreco",
                               "EdIPI",    "EdST",   "EdCF",         "EdInsumos", "EdOrdem_Compra"};
    ASSERT_EQ(focusName(), "EdCodigo");
    for (int i = 1; i < ordem.size(); ++i) {
        tecla(Qt::Key_Return);
        EXPECT_EQ(focusName(), ordem[i]);
    }
    tecla(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "BtConfirmar");
    tecla(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "BtVoltar");

    // Quantity and purchase order typed first stay; choosing by code brings the rest.
    digita(w.EdQuantidade, "3");
    digita(w.EdOrdem_Compra, "oc-9");
    digita(w.EdCodigo, "P");
    EXPECT_EQ(w.EdNome->key(), p);
    EXPECT_EQ(w.EdNome->displayText(), "PORCA SEXTAVADA");
    auto caixas = [&w] {
        return QStringList{
            w.EdQuantidade->text(), w.EdMedida->currentText(), w.EdPreco->text(),       w.EdIPI->text(), w.EdST->text(),
            w.EdCF->text(),         w.EdInsumos->text(),       w.EdOrdem_Compra->text()}
            .join(" | ");
    };
    EXPECT_EQ(caixas(), "3,00 | PÇ | 1,23 | 5,00 | 010 | 7318 | 0,40 | OC-9");
    // Delete empties both lookups; the name chooses too, here with four places of price.
    tecla(Qt::Key_Delete);
    EXPECT_EQ(w.EdNome->key(), -1);
    janela->EdCasas_Decimais->setValue(4);
    digita(w.EdNome, "P");
    EXPECT_EQ(w.EdCodigo->key(), p);
    EXPECT_EQ(w.EdPreco->text(), "1,2346");
    // Typed, a price takes no more places than the invoice's and a quantity no third one.
    digita(w.EdPreco, "2,34567");
    EXPECT_EQ(w.EdPreco->text(), "2,3456");
    digita(w.EdQuantidade, "1,255");
    EXPECT_EQ(w.EdQuantidade->text(), "1,25");
    // Written by the program, a quantity rounds half away from zero, and is stored so.
    w.EdQuantidade->setValue(1.255);
    ui::MsgHook hook;
    w.BtConfirmar->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{kInserido});
    EXPECT_EQ(itens_na_nota(documento::kChaveTrabalho), QStringList{linha(p, 1.26)});
    EXPECT_EQ(rows("select preco from produtos where cod_produto = " + QString::number(p)), QStringList{"1.23456"});
}

TEST_F(CadItens, InsertAlterAndDeleteMoveTheStockAndTheGrid)
{
    const int anel = produto("ANEL", 20);
    const int bucha = produto("BUCHA", 20);
    FPrincipal->carrega_querys();
    abreInsercao();
    tecla(Qt::Key_F2);
    ui::MsgHook hook;
    {
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            ASSERT_EQ(focusName(), "EdCodigo");
            type(nullptr, "A");
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            type(nullptr, "5");
            atalho(Qt::Key_I);
            EXPECT_TRUE(w->isVisible()) << "open for the next line";
            EXPECT_EQ(focusName(), "EdCodigo");
            EXPECT_EQ(janela->itens().EdCodigo->key(), -1) << "emptied";
            EXPECT_EQ(janela->LbTotal->text(), "1") << "the entry window shows the line at once";
            tecla(Qt::Key_Escape);
        });
        janela->BtIncluir->click();
    }
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(testsupport::messages(hook), QStringList{kInserido});
    EXPECT_EQ(grade(), QStringList{"ANEL|ANEL||5,00|10,00|50,00|0,00|0,00"});
    EXPECT_EQ(estoque_na_nota(anel), 15);
    EXPECT_EQ(estoque(anel), 20) << "nothing committed before the invoice is";

    // Altered from 5 to 8 of the same product: +5 then -8.
    {
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            EXPECT_EQ(janela->itens().BtConfirmar->text(), "&Alterar");
            EXPECT_EQ(janela->itens().EdQuantidade->text(), "5,00");
            digita(janela->itens().EdQuantidade, "8");
            atalho(Qt::Key_A);
            EXPECT_FALSE(w->isVisible()) << "an alteration closes";
        });
        // A double click on the line: the first press selects it, the second opens it.
        const QPoint linha0 = janela->LsProdutos->visualRect(janela->LsProdutos->model()->index(0, 1)).center();
        QTest::mouseClick(janela->LsProdutos->viewport(), Qt::LeftButton, {}, linha0);
        QTest::mouseDClick(janela->LsProdutos->viewport(), Qt::LeftButton, {}, linha0);
    }
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(estoque_na_nota(anel), 12);
    EXPECT_EQ(grade(), QStringList{"ANEL|ANEL||8,00|10,00|80,00|0,00|0,00"});

    // Altered to another product: the first gets its 8 back, the second gives 8.
    {
        WhenModal modal([&](QWidget* w) {
            ASSERT_TRUE(activate(w));
            janela->itens().EdNome->setFocus(Qt::TabFocusReason);
            tecla(Qt::Key_Delete);
            type(nullptr, "B");
            atalho(Qt::Key_A);
        });
        janela->BtEditar->click();
    }
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(estoque_na_nota(anel), 20);
    EXPECT_EQ(estoque_na_nota(bucha), 12);
    EXPECT_EQ(itens_na_nota(documento::kChaveTrabalho), QStringList{linha(bucha, 8)});

    // Delete on the grid asks; No keeps the line, Yes returns its stock.
    hook.shown.clear();
    hook.answers = {false, true};
    janela->LsProdutos->setFocus(Qt::TabFocusReason);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(grade().size(), 1);
    tecla(Qt::Key_Delete);
    EXPECT_EQ(testsupport::messages(hook), QStringList({kPergunta, kPergunta}));
    EXPECT_TRUE(grade().isEmpty());
    EXPECT_EQ(janela->LbTotal->text(), "0");
    EXPECT_EQ(estoque_na_nota(bucha), 20);
    EXPECT_TRUE(itens_na_nota(documento::kChaveTrabalho).isEmpty());
}

// "&Voltar" on a new invoice with two lines leaves no line and no stock moved; the same
// lines confirmed leave both.
TEST_F(CadItens, ClosingUnconfirmedUndoesTheLinesAndTheirStock)
{
    const int cabo = produto("CABO", 20);
    FPrincipal->carrega_querys();
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "confirmed" : "abandoned");
        abreInsercao();
        TFCad_Itens& w = abreItem();
        ui::MsgHook hook;
        for (const char* quantidade : {"2", "3"}) {
            digita(w.EdCodigo, "C");
            digita(w.EdQuantidade, quantidade);
            w.BtConfirmar->click();
        }
        w.reject();
        EXPECT_EQ(estoque_na_nota(cabo), 15);
        if (confirma) {
            cabecalho_valido(1);
            janela->BtConfirmar->click();
        }
        janela->BtVoltar->click();
        EXPECT_FALSE(janela->isVisible());
        EXPECT_TRUE(itens_na_nota(documento::kChaveTrabalho).isEmpty());
        EXPECT_EQ(estoque_na_nota(cabo), confirma ? 15 : 20);
        EXPECT_EQ(estoque(cabo), confirma ? 15 : 20);
    }
    EXPECT_EQ(rows("select i.quantidade from itens i join notas n on n.cod_nota = i.cod_nota order by i.cod_item"),
              QStringList({"2", "3"}));
}

// No product, or a product row another user holds: told, nothing of the line kept, and
// the window open with what was typed.
TEST_F(CadItens, RefusedLinesKeepTheWindowAndItsValues)
{
    const int elo = produto("ELO", 20);
    FPrincipal->carrega_querys();
    abreInsercao();
    TFCad_Itens& w = abreItem();
    ui::MsgHook hook;
    QString foco;
    hook.onShow = [&] { foco = focusName(); };
    digita(w.EdQuantidade, "5");
    w.BtConfirmar->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Você deve informar o código do produto."});
    EXPECT_EQ(foco, "EdCodigo");

    NotasTest::OutroUsuario outro;
    fb::Query dele(outro.notas, "dele", "update produtos set quantidade = quantidade - 1 where cod_produto = :c");
    dele.setInt("c", elo);
    dele.execute(); // the other user's invoice holds the row
    hook.shown.clear();
    digita(w.EdCodigo, "E");
    digita(w.EdQuantidade, "5");
    w.BtConfirmar->click();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("update conflicts with concurrent update"))
        << hook.shown[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.EdCodigo->key(), elo);
    EXPECT_EQ(w.EdQuantidade->value(), 5);
    EXPECT_TRUE(itens_na_nota(documento::kChaveTrabalho).isEmpty()) << "no line without its stock";
    EXPECT_EQ(estoque_na_nota(elo), 20);

    outro.notas.rollback();
    hook.shown.clear();
    w.BtConfirmar->click();
    EXPECT_EQ(testsupport::messages(hook), QStringList{kInserido});
    EXPECT_EQ(itens_na_nota(documento::kChaveTrabalho), QStringList{linha(elo, 5)});
}

// A line opened again shows what it holds, not the product's defaults.
TEST_F(CadItens, AlterationShowsTheLineAsStored)
{
    const int p = porca();
    FPrincipal->carrega_querys();
    abreInsercao();
    documento::Item linha = item(p, 4, 12.5, 3);
    linha.st = "020";
    linha.cf = "1234";
    linha.ordem_compra = "OC-1";
    const int cod = janela->itens().insere_item(documento::kChaveTrabalho, linha);
    TFCad_Itens& w = janela->itens();
    ASSERT_TRUE(w.modo_alteracao(cod));
    ASSERT_TRUE(activate(&w));
    EXPECT_EQ(w.EdCodigo->displayText(), "P-100");
    EXPECT_EQ(QStringList({w.EdQuantidade->text(), w.EdMedida->currentText(), w.EdPreco->text(), w.EdIPI->text(),
                           w.EdST->text(), w.EdCF->text(), w.EdInsumos->text(), w.EdOrdem_Compra->text()})
                  .join(" | "),
              "4,00 | UN | 12,50 | 3,00 | 020 | 1234 | 0,00 | OC-1");
}

// The products registry's own window, on the spot: a new product comes chosen with its
// defaults; altering one the invoice holds is refused with the database's text.
TEST_F(CadItens, ProductsInsertedOrAlteredOnTheSpot)
{
    FPrincipal->carrega_querys();
    abreInsercao();
    TFCad_Itens& w = abreItem();
    ui::MsgHook hook;
    {
        WhenModal modal([&](QWidget* f) {
            ASSERT_TRUE(activate(f));
            type(nullptr, "novo-1");
            tecla(Qt::Key_Return);
            type(nullptr, "pino novo");
            f->findChild<ui::NumberEdit*>("EdPreco_Venda")->setValue(7.5);
            f->findChild<QPushButton*>("BtConfirmar")->click();
        });
        w.BtNovo_Produto->click();
    }
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Produto cadastrado com sucesso."});
    const int novo = rows("select cod_produto from produtos where codigo = 'NOVO-1'").value(0).toInt();
    EXPECT_EQ(w.EdCodigo->key(), novo);
    EXPECT_EQ(w.EdNome->displayText(), "PINO NOVO");
    EXPECT_EQ(w.EdPreco->text(), "7,50");

    // The line holds the product's row until the invoice ends: its registry cannot write it.
    w.EdQuantidade->setValue(2);
    w.BtConfirmar->click();
    w.EdCodigo->setKey(novo);
    hook.shown.clear();
    {
        WhenModal modal([&](QWidget* f) {
            ASSERT_TRUE(activate(f));
            f->findChild<ui::NumberEdit*>("EdPreco_Venda")->setValue(8);
            f->findChild<QPushButton*>("BtConfirmar")->click();
            EXPECT_TRUE(f->isVisible()) << "the product form keeps its data";
            static_cast<QDialog*>(f)->reject();
        });
        w.BtAltera_Produto->click();
    }
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].kind, ui::MsgHook::Shown::Error);
    EXPECT_TRUE(hook.shown[0].text.contains("update conflicts with concurrent update"))
        << hook.shown[0].text.toStdString();
    EXPECT_EQ(rows("select preco from produtos where cod_produto = " + QString::number(novo)), QStringList{"7.5"});
}
