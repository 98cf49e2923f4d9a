// The sales order window driven from the keyboard: captions and order, the checks with
// their messages, the number proposal, the amount boxes, saving and altering, and the
// rows the window leaves in the database (never a stock movement).
#include "JanelaPedidos.h"

namespace {

// Drives the sales order window through the JanelaPedidos fixture the way a clerk would, then
// checks what it shows and which rows it leaves in pedidos, itens_pedidos and especies. Each test
// opens the window with abreInsercao or abreAlteracao and acts on it with keys, typing and clicks.
// It then reads focus, boxes, the grid, the messages caught by ui::MsgHook or returned by
// confirma, and the database. CadPedidos::caixas joins the six result boxes into one string, so
// each worked amount example compares in a single line. After each save, stock is read again to
// show that an order leaves it as it was.
const QString kSucesso = QStringLiteral("Pedido cadastrado com sucesso.");
const QString kRepetido = QStringLiteral("O número do pedido informado já está cadastrado.");

} // namespace

// Adds one thing to the fixture, a reader of the result boxes.
class CadPedidos : public JanelaPedidos
{
protected:
    // Reads the boxes in a fixed order: ICMS base, ICMS value, products, IPI, substitution value,
    // order total. It joins them with " | ", the same layout as the strings in Caso::caixas and in
    // the later comparisons. The substitution value is read from GrupoST even when its panel is
    // unticked.
    QString caixas() const
    {
        return QStringList{janela->EdBase_ICMS->text(),
                           janela->EdValor_ICMS->text(),
                           janela->EdTotal_Produtos->text(),
                           janela->EdValor_IPI->text(),
                           janela->GrupoST->EdValor_ICMS_ST->text(),
                           janela->EdTotal_Pedido->text()}
            .join(" | ");
    }
};

// Checks the insertion window before anything is typed, then leaves with Escape and checks that no
// order row was written.
TEST_F(CadPedidos, CaptionsHintsAndTheKeyboardOrderOfBothPages)
{
    abreInsercao();
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Pedidos");
    EXPECT_EQ(janela->PageControl1->tabText(0), "F1 - Dados Gerais");
    EXPECT_EQ(janela->PageControl1->tabText(1), "F2 - Produtos e Valores");
    // Each pair is an object name and its expected group title; the leading and trailing spaces
    // are part of the text being compared.
    const QList<std::pair<const char*, const char*>> grupos = {
        {"GrDados", " Dados do Pedido "},
        {"GrTransporte", " Transportadora / Volumes Transportados "},
        {"GrAdicionais", " Dados Adicionais "},
        {"GrProdutos", " Produtos do Pedido "},
        {"GrValores", " Valores da Nota Fiscal"},
        {"GrFaturas", " Faturas "},
        {"GrFatura2", " Fatura 2 "}};
    // The member pointer lets the same helper compare group titles here and tooltips further down.
    confere_textos(grupos, &QGroupBox::title);
    const QStringList vistas = legendas(janela);
    // The two "Alíquota … ICMS (%):" captions differ only in their runs of spaces, and both must
    // be present, so the exact spacing in each string matters.
    for (const char* legenda : {"Empresa:",
                                "Nº Pedido:",
                                "Data Emissão:",
                                "Natureza:",
                                "Cliente:",
                                "Transportadora:",
                                "Frete p/ Conta:",
                                "Espécie:",
                                "Peso Líquido:",
                                "Casas Decimais:",
                                "Total:",
                                "Base de Cálculo do ICMS:",
                                "Valor do ICMS:",
                                "Alíquota            ICMS (%):",
                                "Alíquota           ICMS (%):", // the substitution's rate
                                "Base Reduzida ICMS (%):",
                                "Valor Total dos Produtos:",
                                "Valor Total do IPI:",
                                "Valor Total do Pedido:",
                                "Tributária",
                                "Base Calc.(%)",
                                "Tipo de Venda:",
                                "Faturas:",
                                "Nº:",
                                "Vencimento:",
                                "Valor:"})
        EXPECT_TRUE(vistas.contains(QString::fromUtf8(legenda))) << legenda;
    // These captions must be absent. The single-space "Alíquota ICMS (%):" is also listed here,
    // which is why the spaced forms above have to match exactly.
    for (const char* so_da_nota :
         {"Nº Nota:", "Data Saída:", "Comissão Representante(%):", "Valor Total da Nota:", "Alíquota ICMS (%):"})
        EXPECT_FALSE(vistas.contains(QString::fromUtf8(so_da_nota))) << so_da_nota;
    // Exactly one checkbox may exist in the whole window.
    EXPECT_EQ(janela->findChildren<QCheckBox*>().size(), 1) << "\"Usar Subst.\" only: no \"Pago\"";
    const QList<std::pair<const char*, const char*>> dicas = {{"BtNova_Empresa", "Inserir Nova Empresa"},
                                                              {"BtAltera_Natureza", "Alterar Natureza"},
                                                              {"BtNovo_Cliente", "Inserir Cliente"},
                                                              {"BtAltera_Cliente", "Alterar Cliente"},
                                                              {"BtNova_Transportadora", "Inserir Transportadora"},
                                                              {"BtConfirmar", "Confirmar Dados Informados"}};
    confere_textos(dicas, &QWidget::toolTip);
    EXPECT_EQ(janela->BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(janela->BtVoltar->text(), "&Voltar");
    // Every computed amount box must refuse typing.
    for (ui::NumberEdit* r : {janela->EdBase_ICMS, janela->EdValor_ICMS, janela->EdTotal_Produtos, janela->EdValor_IPI,
                              janela->EdTotal_Pedido, janela->GrupoST->EdValor_ICMS_ST})
        EXPECT_TRUE(r->isReadOnly()) << r->objectName().toStdString();

    // The one company is chosen: the number is next. Enter walks page 1.
    ASSERT_EQ(focusName(), "EdNum_Pedido");
    // The expected Enter order across page 1, company first.
    const QStringList pagina1 = {
        "edempresa",        "EdNum_Pedido", "EdData_Emissao", "EdCFOP",         "EdNatureza",   "EdCliente",
        "EdTransportadora", "EdPlaca",      "EdEstado",       "EdFrete",        "EdQuantidade", "EdEspecie",
        "EdMarca",          "EdNumero",     "EdPeso_Bruto",   "EdPeso_Liquido", "EdObs",        "EdDados_Adicionais"};
    percorre(Qt::Key_Return, pagina1);

    // F2 from any control; Tab walks page 2, the result boxes and the hidden panel skipped.
    tecla(Qt::Key_F2);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 1);
    // Page 2 as it is before substitution is ticked and while the instalment count is still 0, so
    // neither the panel nor any instalment row is in the Tab chain.
    QStringList pagina2 = {"LsProdutos",
                           "BtIncluir",
                           "BtEditar",
                           "BtExcluir",
                           "EdCasas_Decimais",
                           "EdTipo_ICMS",
                           "EdICMS",
                           "EdBase_Reduzida_ICMS",
                           "EdValor_Frete",
                           "EdValor_Seguro",
                           "EdOutras_Despesas",
                           "CkSt",
                           "EdTipo_Cliente",
                           "EdFaturas",
                           "BtConfirmar",
                           "BtVoltar"};
    percorre(Qt::Key_Tab, pagina2);
    // Ticking substitution and asking for one instalment brings the panel fields and the first
    // instalment row into the Tab order between CkSt and BtConfirmar.
    janela->GrupoST->CkSt->setChecked(true);
    janela->Faturas->EdFaturas->setValue(1);
    pagina2 = {"CkSt",      "EdPorcentagem",    "EdBase_Calculo_ST", "EdTipo_ICMS_ST",  "EdICMS_ST",  "EdTipo_Cliente",
               "EdFaturas", "EdFatura1_Numero", "EdFatura1_Venc",    "EdFatura1_Valor", "BtConfirmar"};
    percorre(Qt::Key_Tab, pagina2);
    tecla(Qt::Key_F1);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);

    // The sale types' caption explains them.
    {
        // The hook catches every message shown while it is in scope, so the label click must
        // produce exactly one dialog.
        ui::MsgHook hook;
        tecla(Qt::Key_F2);
        QTest::mouseClick(janela->LbTipo_Venda, Qt::LeftButton);
        ASSERT_EQ(hook.shown.size(), 1);
        EXPECT_EQ(hook.shown[0].title, "Tipos de Venda");
        EXPECT_TRUE(hook.shown[0].text.startsWith("A diferença é o cálculo do ICMS.\n\nREVENDA:"));
    }

    // Escape closes and writes nothing.
    janela->EdMarca->setFocus(Qt::TabFocusReason);
    // Escape is pressed with focus inside a page-1 field, and the order count must stay at 0.
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(pedidos(), 0);
}

// Each check in order, on a header that passes the ones before it: its message, its
// page and its field; nothing is written.
TEST_F(CadPedidos, ChecksInOrderWithMessagePageAndFocus)
{
    // Stores order number 5 for the company so that the duplicate-number case has something to
    // collide with.
    pedido(cod_empresa, 5);
    abreInsercao();
    // One fixed due date is shared by the instalment cases, so in each case only the deliberately
    // missing piece can fail.
    const QDate venc(2024, 6, 10);
    // Each case gives a description, the change that breaks the header, the expected message, the
    // page index and the field that should get focus. They are listed in the order the window
    // checks them, and each builds on a header that passes every earlier check.
    const QList<Checagem> casos = {
        // A field without a label of its own is named by its group, not by its control.
        {"a text the database cannot hold, alone in its group",
         [&] { janela->EdDados_Adicionais->setPlainText("ENTREGA €"); },
         "O campo \"Dados Adicionais\" contém o caractere \"€\", que não pode ser gravado.", 0, "EdDados_Adicionais"},
        {"no company", [&] { janela->edempresa->setKey(-1); },
         "Você deve informar a empresa. Caso não haja nenhuma empresa cadastrada, você pode cadastrá-la clicando no "
         "botão \"novo\" ao lado do campo da empresa.",
         0, "edempresa"},
        {"no number", [&] { janela->EdNum_Pedido->setText(" "); }, "Você deve informar o número do pedido.", 0,
         "EdNum_Pedido"},
        {"a number that is not whole", [&] { janela->EdNum_Pedido->setText("1.5"); },
         "O número informado não é um número inteiro.", 0, "EdNum_Pedido"},
        {"a number the company has", [&] { janela->EdNum_Pedido->setText("5"); }, kRepetido, 0, "EdNum_Pedido"},
        {"an impossible issue date", [&] { janela->EdData_Emissao->setMaskedText("30022024"); },
         "Você deve informar uma data de emissão válida.", 0, "EdData_Emissao"},
        {"no customer", [&] { janela->EdCliente->setKey(-1); }, "Você deve informar o cliente.", 0, "EdCliente"},
        {"instalment 1 without due date",
         [&] {
             // The count is set before the instalment is filled so that the first row exists; its
             // empty QDate is what this case trips on.
             janela->Faturas->EdFaturas->setValue(1);
             fatura(0, "1", QDate(), 10);
         },
         "A primeira fatura é obrigatória. Informe a data de vencimento.", 1, "EdFatura1_Venc"},
        {"instalment 2 without number after a whole first",
         [&] {
             // The first instalment is complete, so the check moves on to the second, whose only
             // gap is its number.
             janela->Faturas->EdFaturas->setValue(2);
             fatura(0, "1", venc, 10);
             fatura(1, "", venc, 4);
         },
         "A segunda fatura é obrigatória. Informe o seu número.", 1, "EdFatura2_Numero"},
        {"instalment 3 of 0, the second negative",
         [&] {
             // The second instalment's value is -3, yet the expected message names the third,
             // whose value is 0. So a negative second value gets past this check while a zero
             // third value does not.
             janela->Faturas->EdFaturas->setValue(3);
             fatura(0, "1", venc, 10);
             fatura(1, "2", venc, -3);
             fatura(2, "3", venc, 0);
         },
         "A terceira fatura é obrigatória. Informe o seu valor.", 1, "EdFatura3_Valor"},
    };
    // Runs every case and uses the lambda to count orders after each, showing that a rejected
    // header writes nothing.
    confere(casos, 6, [] { return pedidos(); });
}

// Orders have no reserved range: after 12 and 7500 comes 7501. A company without orders
// gets 0; in alteration the order's own company puts its number back.
TEST_F(CadPedidos, TheNumberIsProposedPerCompany)
{
    // Numbers 12 and 7500 exist; the proposal is 7501, one past the largest, not the next number
    // after 12.
    pedido(cod_empresa, 12);
    const int seteMil = pedido(cod_empresa, 7500);
    abreInsercao();
    EXPECT_EQ(janela->edempresa->key(), cod_empresa) << "the one company is chosen";
    EXPECT_EQ(janela->EdNum_Pedido->text(), "7501");
    EXPECT_EQ(focusName(), "EdNum_Pedido");
    janela->reject();

    // A second company makes the choice ambiguous, so no company is preselected and focus starts
    // on the company field. The query reload lets the new company appear in the list.
    const int beta = empresa("BETA");
    FPrincipal->carrega_querys();
    abreInsercao();
    EXPECT_EQ(janela->edempresa->key(), -1) << "two companies: the clerk chooses";
    EXPECT_EQ(focusName(), "edempresa");
    // Typing "B" picks BETA, which has no orders, so the proposal becomes "0".
    type(nullptr, "B");
    EXPECT_EQ(janela->EdNum_Pedido->text(), "0");
    janela->reject();

    // In alteration, switching to another company proposes that company's number. Switching back
    // restores 7500 rather than 7501, so an order does not collide with its own number. Confirming
    // unchanged shows nothing and closes the window.
    abreAlteracao(seteMil);
    EXPECT_EQ(janela->EdNum_Pedido->text(), "7500");
    janela->edempresa->setKey(beta);
    EXPECT_EQ(janela->EdNum_Pedido->text(), "0");
    janela->edempresa->setKey(cod_empresa);
    EXPECT_EQ(janela->EdNum_Pedido->text(), "7500") << "its own company gives its own number back";
    EXPECT_TRUE(confirma().mensagens.isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

// Every box to its column: the freight payer as its position plus one, no tax value,
// COD_NOTA -1; instalments beyond the count and unticked substitution written empty;
// the items, -1 until then, take the new key; no stock moves.
TEST_F(CadPedidos, SavingWritesEveryColumnAndEmptiesForTheNext)
{
    // The nature and the carrier are inserted directly, and their keys are read back for the
    // expected header row.
    exec("insert into naturezas (cfop, natureza, venda) values (5102, 'VENDA', 'S')");
    const int nat = rows("select cod_natureza from naturezas").value(0).toInt();
    const int transp =
        insere("insert into transportadoras (nome, placa, estado_placa) values ('RAPIDO', 'ABC-1234', 'RS') "
               "returning cod_transportadora");
    const int prod = produto("ROLHA", 50);
    FPrincipal->carrega_querys();
    abreInsercao();
    // Items are stored under the working key before the order has its own key; the invoice-item
    // query must see none of them.
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 2, 10));
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 3, 10));
    janela->atualiza_lista(true);
    EXPECT_EQ(itens_na_nota(documento::kChaveTrabalho, DmConexao->Trans_Notas).size(), 0)
        << "order items are not invoice items";

    digita(janela->EdNum_Pedido, "101");
    digita(janela->EdData_Emissao, "02052024");
    digita(janela->EdCFOP, "5");
    digita(janela->EdCliente, "C");
    digita(janela->EdTransportadora, "R");
    // Position 1 is stored as 2 in the frete column, the position plus one.
    janela->EdFrete->setCurrentIndex(1); // "Emitente"
    digita(janela->EdQuantidade, "12");
    digita(janela->EdEspecie, "caixa");
    digita(janela->EdMarca, "acme");
    // The comma-decimal entry "10,5" reaches the database as 10.5.
    digita(janela->EdPeso_Bruto, "10,5");
    digita(janela->EdDados_Adicionais, "linha 1");
    tecla(Qt::Key_F2);
    digita(janela->GrupoICMS->EdICMS, "18");
    digita(janela->EdValor_Frete, "5");
    janela->EdTipo_Cliente->setCurrentIndex(1);
    // Substitution is filled and then unticked, so st is stored as N with both of its amounts as
    // 0.
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdBase_Calculo_ST, "50");
    digita(janela->GrupoST->EdICMS_ST, "18");
    sai();
    janela->GrupoST->CkSt->setChecked(false);
    janela->Faturas->EdFaturas->setValue(2);
    for (int k = 0; k < 2; ++k) {
        janela->Faturas->numero[k]->setText(QString::number(k + 1));
        janela->Faturas->venc[k]->setDate(QDate(2024, 6 + k, 10));
        janela->Faturas->valor[k]->setValue(20);
    }
    // Only two instalments are counted, so this third number is dropped and fatura3_numero stays
    // null.
    janela->Faturas->numero[2]->setText("9"); // beyond the count: not saved

    const Resposta r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{kSucesso});
    const int cod = rows("select cod_pedido from pedidos").value(0).toInt();
    // Values follow the column order of the select below. Species and brand are typed in lower
    // case and expected upper case. numero was never typed, so it is null, and cod_nota is -1.
    const QStringList cabecalho = {QString::number(cod_empresa),
                                   "101",
                                   QString::number(s_cliente),
                                   "REVENDA",
                                   QString::number(nat),
                                   "2024-05-02T00:00:00.000",
                                   QString::number(transp),
                                   "ABC-1234",
                                   "RS",
                                   "2",
                                   "12",
                                   "CAIXA",
                                   "ACME",
                                   "<null>",
                                   "10.5",
                                   "linha 1",
                                   "-1"};
    EXPECT_EQ(rows("select cod_empresa, num_pedido, cod_cliente, tipo_cliente, cod_natureza, data_emissao, "
                   "cod_transportadora, placa, estado_placa, frete, quantidade, especie, marca, numero, peso_bruto, "
                   "dados_adicionais, cod_nota from pedidos"),
              QStringList{cabecalho.join('|')});
    // ICMS 18, no substitution, freight 5, two instalments with the second as number 2 and value
    // 20, and the third empty with a value of 0.
    EXPECT_EQ(rows("select icms, st, icms_st, base_icms_st, valor_frete, faturas, fatura2_numero, fatura2_valor, "
                   "fatura3_numero, fatura3_venc, fatura3_valor from pedidos"),
              QStringList{"18|N|0|0|5|2|2|20|<null>|<null>|0"});
    // Both items have moved from the working key to the new order key, leaving the working key
    // empty.
    EXPECT_EQ(itens_do_pedido(cod), (QStringList{linha(prod, 2), linha(prod, 3)}));
    EXPECT_TRUE(itens_do_pedido(documento::kChaveTrabalho).isEmpty());
    EXPECT_EQ(estoque(prod), 50) << "orders never move stock";
    EXPECT_EQ(rows("select nome from especies"), QStringList{"CAIXA"});

    // Emptied for the next order: today, the company and its next number, no items.
    EXPECT_TRUE(janela->isVisible());
    // After an insertion the window stays open and is reset. The next proposal is 102, which is
    // 101 plus one, and focus returns to the company field.
    EXPECT_EQ(focusName(), "edempresa");
    EXPECT_EQ(janela->cod_documento, documento::kChaveTrabalho);
    EXPECT_EQ(janela->EdNum_Pedido->text(), "102");
    EXPECT_EQ(janela->EdData_Emissao->date(), QDate::currentDate());
    EXPECT_EQ(janela->EdFrete->currentIndex(), 0);
    EXPECT_EQ(janela->EdTipo_Cliente->currentText(), "CONSUMIDOR");
    EXPECT_EQ(janela->LbTotal->text(), "0");
    EXPECT_TRUE(grade().isEmpty());

    // The same species again is not registered twice; nor is a blank freight payer "none".
    cabecalho_valido(102);
    // "Caixa" differs from the stored "CAIXA" only in case and must not add a second species row.
    // The reset freight position 0 is stored as 1.
    janela->EdEspecie->setEditText("Caixa");
    EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
    EXPECT_EQ(rows("select nome from especies"), QStringList{"CAIXA"});
    EXPECT_EQ(rows("select frete from pedidos where num_pedido = 102"), QStringList{"1"});
}

// The worked examples: each line is an item, the sale type and the tax inputs typed in
// the window; the boxes read base | ICMS | products | IPI | ST value | order total.
TEST_F(CadPedidos, AmountBoxesFollowEveryInput)
{
    // One worked example: item price, IPI rate and quantity, the sale type, the typed ICMS rate,
    // reduced base and freight, and the expected boxes and grid columns.
    struct Caso
    {
        const char* nome;
        bool com_ipi;
        double preco, ipi, quantidade;
        bool revenda;
        QString icms, reduzida, frete;
        QString caixas;
        QString linha; // the grid's "Valor Unitário|Valor Total|IPI (%)|Valor do IPI"
    };
    // Prices including IPI: 110 at 10 % gives a unit price of 100, so two items give products 200
    // and IPI 20. For CONSUMIDOR the base is 200+20+10 freight = 230 and ICMS 18 % is 41.40. For
    // REVENDA the base is 200 and ICMS is 36.00. With IPI on top: 220 products, 22 IPI, total 242.
    // A 33.333 % reduced base of 100 shows 33,33 and gives ICMS 6,00.
    const QList<Caso> casos = {
        {"prices with IPI, CONSUMIDOR", true, 110, 10, 2, false, "18", "", "10",
         "230,00 | 41,40 | 200,00 | 20,00 | 0,00 | 230,00", "100,00|200,00|10,00|10,00"},
        {"prices with IPI, REVENDA", true, 110, 10, 2, true, "18", "", "10",
         "200,00 | 36,00 | 200,00 | 20,00 | 0,00 | 230,00", "100,00|200,00|10,00|10,00"},
        {"IPI on top", false, 110, 10, 2, true, "18", "", "", "220,00 | 39,60 | 220,00 | 22,00 | 0,00 | 242,00",
         "110,00|220,00|10,00|11,00"},
        {"reduced base, rounded in its box", false, 50, 0, 2, true, "18", "33,333", "",
         "33,33 | 6,00 | 100,00 | 0,00 | 0,00 | 100,00", "50,00|100,00|0,00|0,00"},
        {"reduced base without a rate", false, 50, 0, 2, true, "", "50", "",
         "50,00 | 0,00 | 100,00 | 0,00 | 0,00 | 100,00", "50,00|100,00|0,00|0,00"},
        {"no items, CONSUMIDOR", false, 0, 0, 0, false, "18", "", "10", "10,00 | 1,80 | 0,00 | 0,00 | 0,00 | 10,00",
         ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Fixture switch that decides whether item prices already include IPI; each case sets it.
        s_com_ipi = c.com_ipi;
        abreInsercao();
        if (c.quantidade > 0)
            janela->itens().insere_item(documento::kChaveTrabalho,
                                        item(produto("PECA", 100), c.quantidade, c.preco, c.ipi));
        janela->atualiza_lista(true);
        tecla(Qt::Key_F2);
        janela->EdTipo_Cliente->setCurrentIndex(c.revenda ? 1 : 0);
        digita(janela->GrupoICMS->EdICMS, c.icms);
        digita(janela->GrupoICMS->EdBase_Reduzida_ICMS, c.reduzida);
        digita(janela->EdValor_Frete, c.frete);
        sai();
        EXPECT_EQ(caixas(), c.caixas);
        const QStringList linhas = grade();
        // Fields 4 to 7 of the first grid row are unit value, total, IPI % and IPI value; with no
        // items the expected text is empty.
        EXPECT_EQ(linhas.isEmpty() ? QString() : linhas[0].section('|', 4, 7), c.linha);
        // Closing and deleting PECA leaves the next case's produto("PECA") as the only product of
        // that name.
        janela->reject();
        exec("delete from produtos where nome = 'PECA'");
    }

    // The substitution: 40 % on products 100.00 and IPI 10.00 (IPI on top) is a base of
    // 154.00, which gives 40 % back; the value never goes below 0. The boxes count even
    // unticked, as an order stores none of them.
    s_com_ipi = false;
    abreInsercao();
    // Ten items at 10 with IPI 10 on top give products 100 and IPI 10. With 40 % the base is
    // (100+10)×1.4 = 154.
    janela->itens().insere_item(documento::kChaveTrabalho, item(produto("GRAXA", 100), 10, 10, 10));
    janela->atualiza_lista(true);
    tecla(Qt::Key_F2);
    janela->EdTipo_Cliente->setCurrentIndex(1);
    digita(janela->GrupoICMS->EdICMS, "12");
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdPorcentagem, "40");
    sai();
    EXPECT_EQ(janela->GrupoST->EdBase_Calculo_ST->text(), "154,00");
    digita(janela->GrupoST->EdICMS_ST, "18");
    sai();
    // Substitution value 154×18 % = 27.72, minus the ICMS of 12 % of 100 = 12.00, gives 15.72. The
    // total is 100+10+15.72 = 125.72.
    EXPECT_EQ(caixas(), "100,00 | 12,00 | 100,00 | 10,00 | 15,72 | 125,72");
    digita(janela->GrupoST->EdBase_Calculo_ST, "154");
    sai();
    // Typing the base 154 works back to 154/110−1 = 40 %.
    EXPECT_EQ(janela->GrupoST->EdPorcentagem->text(), "40,00");
    janela->GrupoST->CkSt->setChecked(false);
    // Unticking leaves the total unchanged, as the order stores none of the substitution amounts.
    EXPECT_EQ(janela->EdTotal_Pedido->text(), "125,72");
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdICMS_ST, "1");
    sai();
    // At 1 %, 154×1 % = 1.54 minus 12.00 is negative, and the box shows 0,00 instead.
    EXPECT_EQ(janela->GrupoST->EdValor_ICMS_ST->text(), "0,00");
    janela->reject();

    // With no products, a typed base gives the percentage 0, not a failure.
    abreInsercao();
    tecla(Qt::Key_F2);
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdBase_Calculo_ST, "80");
    sai();
    // With products at 0, a typed base of 80 gives a percentage of 0 rather than a division by
    // zero.
    EXPECT_EQ(janela->GrupoST->EdPorcentagem->text(), "0,00");
}

// Opened again: every box as stored, the freight payer from its encoding, the panel and
// its percentage; an item deleted and the window closed unconfirmed comes back.
TEST_F(CadPedidos, AlteringShowsTheOrderAsStoredAndClosingUndoes)
{
    // The stored order repeats the substitution example, so reopening it should show the same
    // boxes.
    const int prod = produto("ARRUELA", 100);
    abreInsercao();
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 10, 10, 10));
    cabecalho_valido(40);
    // Position 2 is stored as 3, which the row check below confirms.
    janela->EdFrete->setCurrentIndex(2); // "Destinatário"
    janela->EdTipo_Cliente->setCurrentIndex(1);
    janela->GrupoICMS->EdICMS->setValue(12);
    janela->GrupoST->CkSt->setChecked(true);
    janela->GrupoST->EdICMS_ST->setValue(18);
    janela->GrupoST->EdBase_Calculo_ST->setValue(154);
    janela->EdCasas_Decimais->setValue(4);
    EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
    janela->reject();
    const int cod = rows("select cod_pedido from pedidos").value(0).toInt();
    EXPECT_EQ(rows("select frete, st, icms_st, base_icms_st from pedidos"), QStringList{"3|S|18|154"});

    abreAlteracao(cod);
    // An opened order shows "&Alterar" in place of "&Inserir" and starts on the number field.
    EXPECT_EQ(janela->BtConfirmar->text(), "&Alterar");
    EXPECT_EQ(focusName(), "EdNum_Pedido");
    EXPECT_EQ(janela->EdNum_Pedido->text(), "40");
    EXPECT_EQ(janela->EdFrete->currentText(), "Destinatário");
    EXPECT_EQ(janela->EdTipo_Cliente->currentText(), "REVENDA");
    // The stored S shows the panel again, and the percentage is recomputed from the stored base
    // 154 as 40.
    EXPECT_FALSE(janela->GrupoST->PaSt->isHidden());
    EXPECT_EQ(janela->GrupoST->EdPorcentagem->text(), "40,00");
    EXPECT_EQ(caixas(), "100,00 | 12,00 | 100,00 | 10,00 | 15,72 | 125,72");
    EXPECT_EQ(janela->EdCasas_Decimais->value(), 4);
    EXPECT_EQ(janela->LbTotal->text(), "1");

    // Deleting the item asks; closing without confirming brings it back.
    tecla(Qt::Key_F2);
    {
        ui::MsgHook hook;
        // Answers yes to the delete confirmation, so the item leaves the grid and the products box
        // drops to 0,00.
        hook.answers = {true};
        janela->BtExcluir->click();
        EXPECT_EQ(testsupport::messages(hook),
                  QStringList{"Esta operação irá remover o produto selecionado do pedido, deseja continuar?"});
    }
    EXPECT_EQ(janela->LbTotal->text(), "0");
    EXPECT_EQ(janela->EdTotal_Produtos->text(), "0,00");
    // Closing without confirming brings back the deleted item line in itens_pedidos.
    janela->BtVoltar->click();
    EXPECT_EQ(itens_do_pedido(cod), QStringList{linha(prod, 10)});

    // A change saved closes the window without a message; COD_NOTA stays as it was.
    exec(QStringLiteral("update pedidos set cod_nota = 77 where cod_pedido = %1").arg(cod));
    abreAlteracao(cod);
    janela->EdFrete->setCurrentIndex(0);
    digita(janela->EdValor_Frete, "1");
    EXPECT_TRUE(confirma().mensagens.isEmpty());
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(rows("select frete, valor_frete, cod_nota from pedidos"), QStringList{"1|1|77"});
    EXPECT_EQ(estoque(prod), 100);
}
