// The sales invoice entry window driven from the keyboard: captions and order, keys,
// the checks with their messages, the number proposal, the amount boxes, saving and
// altering, and the rows the window leaves in the database.
#include "JanelaNotas.h"

namespace {

// The message each successful insertion shows; an alteration closes with no message at all, so the
// tests only expect this one after inserting.
const QString kSucesso = QStringLiteral("Nota cadastrada com sucesso.");
// The same text comes from two places: the check before saving, when the company already has the
// number, and the database refusing a number another user took meanwhile.
const QString kRepetido = QStringLiteral("O número de nota informado já está cadastrado.");

} // namespace

// The tests use the window and helpers of the fixture this derives from; the two statics add the
// rows and counts only this file needs.
class CadNotas : public JanelaNotas
{
protected:
    // Adds a nature flagged as a sale and returns its new cod_natureza, so tests can compare a
    // lookup's key with it.
    static int natureza(int cfop, const QString& nome)
    {
        return insere(QStringLiteral("insert into naturezas (cfop, natureza, venda) values (%1, '%2', 'S') "
                                     "returning cod_natureza")
                          .arg(cfop)
                          .arg(nome));
    }
    // Counts every invoice row, whatever its company; the tests use it to prove a closed window or
    // a failed check wrote nothing.
    static int notas() { return rows("select count(*) from notas").value(0).toInt(); }
};

TEST_F(CadNotas, CaptionsHintsAndTheKeyboardOrderOfBothPages)
{
    abreInsercao();
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Notas Fiscais");
    EXPECT_EQ(janela->PageControl1->tabText(0), "F1 - Dados Gerais");
    EXPECT_EQ(janela->PageControl1->tabText(1), "F2 - Produtos e Valores");
    // Each pair is an object name and its expected title; the leading and trailing spaces are part
    // of the titles and are compared exactly.
    const QList<std::pair<const char*, const char*>> grupos = {
        {"GrDados", " Dados da Nota Fiscal "},
        {"GrTransporte", " Transportadora / Volumes Transportados "},
        {"GrAdicionais", " Dados Adicionais "},
        {"GrProdutos", " Produtos da Nota Fiscal "},
        {"GrValores", " Valores da Nota Fiscal"},
        {"GrFaturas", " Faturas "},
        {"GrFatura1", " Fatura 1 "},
        {"GrFatura3", " Fatura 3 "}};
    confere_textos(grupos, &QGroupBox::title);
    // The captions are collected once, and each expected caption only has to be among them, so
    // neither their order nor extra captions are checked.
    const QStringList vistas = legendas(janela);
    for (const char* legenda : {"Empresa:",
                                "Nº Nota:",
                                "Data Emissão:",
                                "Data Saída:",
                                "Natureza:",
                                "Cliente:",
                                "Comissão Representante(%):",
                                "Transportadora:",
                                "Placa:",
                                "UF:",
                                "Frete p/ Conta:",
                                "Quantidade:",
                                "Espécie:",
                                "Marca:",
                                "Número:",
                                "Peso Bruto:",
                                "Peso Líquido:",
                                "Casas Decimais:",
                                "Total:",
                                "Base de Cálculo do ICMS:",
                                "Valor do ICMS:",
                                "Alíquota ICMS (%):",
                                "Base Reduzida ICMS (%):",
                                "Valor Total dos Produtos:",
                                "Valor do Frete:",
                                "Valor do Seguro:",
                                "Outras Despesas:",
                                "Valor Total do IPI:",
                                "Valor Total da Nota:",
                                "Tributária",
                                "Base Calc.(%)",
                                "Tipo de Venda:",
                                "Faturas:",
                                "Nº:",
                                "Vencimento:",
                                "Valor:"})
        EXPECT_TRUE(vistas.contains(QString::fromUtf8(legenda))) << legenda;
    // Object names paired with tooltips, checked the same way as the group titles above but
    // through QWidget::toolTip.
    const QList<std::pair<const char*, const char*>> dicas = {{"BtNova_Empresa", "Inserir Nova Empresa"},
                                                              {"BtAltera_Empresa", "Alterar Empresa"},
                                                              {"BtNova_Natureza", "Inserir Natureza"},
                                                              {"BtAltera_Natureza", "Alterar Natureza"},
                                                              {"BtNovo_Cliente", "Inserir Cliente"},
                                                              {"BtAltera_Cliente", "Alterar Cliente"},
                                                              {"BtNova_Transportadora", "Inserir Transportadora"},
                                                              {"BtAltera_Transportadora", "Alterar Transportadora"},
                                                              {"BtConfirmar", "Confirmar Dados Informados"}};
    confere_textos(dicas, &QWidget::toolTip);
    // The ampersand marks the Alt mnemonic letter; an alteration shows "&Alterar" on the same
    // button instead.
    EXPECT_EQ(janela->BtConfirmar->text(), "&Inserir");
    EXPECT_EQ(janela->BtVoltar->text(), "&Voltar");
    EXPECT_EQ(janela->GrupoST->CkSt->text(), "Usar Subst.");
    EXPECT_EQ(janela->BtIncluir->text(), "Incluir Novo Produto");
    EXPECT_EQ(janela->BtEditar->text(), "Editar Produto Selecionado");
    EXPECT_EQ(janela->BtExcluir->text(), "Excluir Produto Selecionado");
    // The freight box has exactly three choices; the third, "Destinatário", is the one saved as 2
    // when the invoice is saved.
    EXPECT_EQ(janela->EdFrete->count(), 3);
    EXPECT_EQ(janela->EdFrete->itemText(2), "Destinatário");
    // Index 1 is REVENDA; the other tests choose it with setCurrentIndex(1), while an emptied
    // window shows CONSUMIDOR.
    EXPECT_EQ(janela->EdTipo_Cliente->itemText(1), "REVENDA");

    // The one company is chosen: the number is next. Enter walks page 1.
    ASSERT_EQ(focusName(), "EdNum_Nota");
    // The whole page-1 order, from the company box to the additional data; focus starts on the
    // number because the company is already chosen.
    const QStringList pagina1 = {"edempresa",        "EdNum_Nota",     "EdData_Emissao", "EdData_Saida",
                                 "EdCFOP",           "EdNatureza",     "EdCliente",      "EdComissao_Representante",
                                 "EdTransportadora", "EdPlaca",        "EdEstado",       "EdFrete",
                                 "EdQuantidade",     "EdEspecie",      "EdMarca",        "EdNumero",
                                 "EdPeso_Bruto",     "EdPeso_Liquido", "EdObs",          "EdDados_Adicionais"};
    // Enter is the key that advances on page 1; page 2 is walked with Tab below.
    percorre(Qt::Key_Return, pagina1);

    // F2 from any control; then Tab walks page 2, the result boxes and hidden panel skipped.
    tecla(Qt::Key_F2);
    // F2 switched to the second tab even though focus was on a page-1 control.
    EXPECT_EQ(janela->PageControl1->currentIndex(), 1);
    // With substitution unticked and no instalments, the ST fields and the instalment boxes are
    // absent from this order.
    QStringList pagina2 = {"LsProdutos",    "BtIncluir",        "BtEditar",
                           "BtExcluir",     "EdCasas_Decimais", "EdValor_ICMS",
                           "EdTipo_ICMS",   "EdICMS",           "EdBase_Reduzida_ICMS",
                           "EdValor_Frete", "EdValor_Seguro",   "EdOutras_Despesas",
                           "CkSt",          "EdTipo_Cliente",   "EdFaturas",
                           "BtConfirmar",   "BtVoltar"};
    // The result boxes (base, ICMS value, totals) are not in the order: they are never reached by
    // Tab.
    percorre(Qt::Key_Tab, pagina2);
    // The panel and the instalments in use join the order; "Pago" only takes a click.
    janela->GrupoST->CkSt->setChecked(true);
    janela->Faturas->EdFaturas->setValue(1);
    pagina2 = {"CkSt",      "EdPorcentagem",    "EdBase_Calculo_ST", "EdTipo_ICMS_ST",  "EdICMS_ST",  "EdTipo_Cliente",
               "EdFaturas", "EdFatura1_Numero", "EdFatura1_Venc",    "EdFatura1_Valor", "BtConfirmar"};
    // Only instalment 1's number, due date and value join the order; its "Pago" box stays out
    // because it only takes a click.
    percorre(Qt::Key_Tab, pagina2);
    tecla(Qt::Key_F1);
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);

    // Escape closes and writes nothing.
    janela->EdMarca->setFocus(Qt::TabFocusReason);
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
    // Zero rows proves that closing with Escape saved nothing, not even the header.
    EXPECT_EQ(notas(), 0);
}

TEST_F(CadNotas, KeysThatSkipAddOrEmpty)
{
    // CFOP 5102 is the only nature starting with 5, so typing "5" below picks it alone.
    const int nat = natureza(5102, "VENDA DE PRODUCAO");
    exec("insert into obs (nome, obs) values ('PADRAO', 'Mercadoria conferida.')");
    exec("insert into transportadoras (nome, placa, estado_placa) values ('RAPIDO SUL', 'IJK-4321', 'SC')");
    // The customer's stored commission is 2.5; the window shows it with a decimal comma and two
    // places, as "2,50".
    exec("update clientes set comissao_representante = 2.5 where cod_cliente = " + QString::number(s_cliente));
    // The first ICMS entry has rate 18 and reduced base 33.333 and its key is kept; the second,
    // "ST 12%", has rate 12 and no reduction.
    const int icms = entrada_icms("SP 18%", 18, 33.333);
    entrada_icms("ST 12%", 12, 0);
    // Called after every registry row is added and before the window opens, as the other tests do
    // whenever they add registry rows.
    FPrincipal->carrega_querys();
    abreInsercao();
    // The hook records every message box the window shows; it must stay empty until the captions
    // are clicked.
    ui::MsgHook hook;

    // A nature chosen by its CFOP shows in both lookups, and Enter goes on to the customer.
    janela->EdCFOP->setFocus(Qt::TabFocusReason);
    // Typing into the CFOP lookup fills the nature description too, because both lookups share the
    // same key.
    type(nullptr, "5");
    EXPECT_EQ(janela->EdNatureza->key(), nat);
    EXPECT_EQ(janela->EdNatureza->displayText(), "VENDA DE PRODUCAO");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focusName(), "EdCliente");
    // Choosing the customer brings its commission.
    type(nullptr, "C");
    EXPECT_EQ(janela->EdComissao_Representante->text(), "2,50");
    // Delete on the description empties both.
    janela->EdNatureza->setFocus(Qt::TabFocusReason);
    // Delete in the description clears the key of both the description and the CFOP; -1 is the
    // "nothing chosen" key.
    tecla(Qt::Key_Delete);
    EXPECT_EQ(janela->EdNatureza->key(), -1);
    EXPECT_EQ(janela->EdCFOP->key(), -1);

    // A carrier brings its plate and state.
    janela->EdTransportadora->setFocus(Qt::TabFocusReason);
    // Choosing the carrier copies its plate and plate state into the window's own boxes, which can
    // still be edited afterwards.
    type(nullptr, "R");
    EXPECT_EQ(janela->EdPlaca->maskedText(), "IJK-4321");
    EXPECT_EQ(janela->EdEstado->text(), "SC");
    janela->EdFrete->setFocus(Qt::TabFocusReason);
    janela->EdFrete->setCurrentIndex(1);
    // Backspace on the freight box leaves no choice at all (index -1), instead of going back to
    // the first choice.
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(janela->EdFrete->currentIndex(), -1);

    // The species typed and Enter: in "Marca:" it is what was typed, in capitals.
    janela->EdEspecie->setFocus(Qt::TabFocusReason);
    // Typed in lower case; the capitals come from the window, which the saving test confirms when
    // it writes "CAIXA".
    type(nullptr, "fardo");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focusName(), "EdMarca");
    EXPECT_EQ(janela->EdEspecie->currentText(), "FARDO");

    // Enter in the observation with one chosen appends its text, each time on a line of its own.
    janela->EdObs->setFocus(Qt::TabFocusReason);
    // "P" selects the observation named PADRAO; Enter then appends its text and keeps focus in the
    // observation box.
    type(nullptr, "P");
    tecla(Qt::Key_Return);
    EXPECT_EQ(focusName(), "EdObs");
    // A second append, by the button this time, starts on a new line instead of repeating the text
    // on the same line.
    janela->BtIns_Obs->click();
    EXPECT_EQ(janela->EdDados_Adicionais->toPlainText(), "Mercadoria conferida.\nMercadoria conferida.");

    // Page 2: Delete on the ICMS entry also empties its rate and base, and the totals follow.
    tecla(Qt::Key_F2);
    janela->GrupoICMS->EdTipo_ICMS->setFocus(Qt::TabFocusReason);
    // Both ICMS entries start with S; the first "S" lands on the first one, "SP 18%".
    type(nullptr, "S");
    ASSERT_EQ(janela->GrupoICMS->EdTipo_ICMS->key(), icms);
    EXPECT_EQ(janela->GrupoICMS->EdICMS->text(), "18,00");
    EXPECT_EQ(janela->GrupoICMS->EdBase_Reduzida_ICMS->text(), "33,333");
    // Clearing the entry also clears the rate and the base it had filled, so the totals no longer
    // use them.
    tecla(Qt::Key_Delete);
    EXPECT_EQ(janela->GrupoICMS->EdTipo_ICMS->key(), -1);
    EXPECT_EQ(janela->GrupoICMS->EdICMS->text(), "");
    EXPECT_EQ(janela->GrupoICMS->EdBase_Reduzida_ICMS->text(), "");
    // Typing the numbers of an entry selects it.
    digita(janela->GrupoICMS->EdICMS, "18");
    digita(janela->GrupoICMS->EdBase_Reduzida_ICMS, "33,333");
    sai();
    EXPECT_EQ(janela->GrupoICMS->EdTipo_ICMS->key(), icms);

    janela->GrupoST->CkSt->setChecked(true);
    janela->GrupoST->EdTipo_ICMS_ST->setFocus(Qt::TabFocusReason);
    type(nullptr, "S");
    // Repeating the same letter moves on to the next entry starting with it, here "ST 12%" with
    // rate 12.
    type(nullptr, "S"); // the second entry with S
    EXPECT_EQ(janela->GrupoST->EdICMS_ST->text(), "12,00");
    tecla(Qt::Key_Backspace);
    EXPECT_EQ(janela->GrupoST->EdTipo_ICMS_ST->key(), -1);
    EXPECT_EQ(janela->GrupoST->EdICMS_ST->text(), "");
    // None of the keys above opened a message; only the caption clicks below do.
    EXPECT_TRUE(hook.shown.isEmpty());

    // The clickable captions explain, under their own titles.
    QTest::mouseClick(janela->LbTipo_Venda, Qt::LeftButton);
    QTest::mouseClick(janela->GrupoST->LbBase_ST, Qt::LeftButton);
    QTest::mouseClick(janela->GrupoST->LbValor_ST, Qt::LeftButton);
    ASSERT_EQ(hook.shown.size(), 3);
    EXPECT_EQ(hook.shown[0].title, "Tipos de Venda");
    EXPECT_EQ(hook.shown[0].text,
              "A diferença é o cálculo do ICMS.\n\n"
              "REVENDA:        (Valor dos produto  * Base Reduzida do ICMS / 100) * alíquota do ICMS / 100\n"
              "CONSUMIDOR:(Valor total da nota * Base Reduzida do ICMS / 100) * alíquota do ICMS / 100");
    EXPECT_EQ(hook.shown[1].title, "Base de cálculo da Substituição Tributária");
    EXPECT_EQ(hook.shown[1].text, "A base de cálculo deve ser o total da nota fiscal de revenda.");
    EXPECT_EQ(hook.shown[2].title, "Valor do ICMS da Substituição Tributária");
    EXPECT_EQ(hook.shown[2].text, "(Base de cálculo da Substituição Tributária * alíquota do ICMS de substituição "
                                  "tributária / 100) - Valor ICMS");
}

// Each check in order, on a header that passes the ones before it: its message, its
// page and its field; nothing is written.
TEST_F(CadNotas, ChecksInOrderWithMessagePageAndFocus)
{
    // Seeds invoice number 5 for the same company, so that typing 5 hits the repeated-number
    // check.
    nota(cod_empresa, 5);
    abreInsercao();
    // A valid due date, so the instalment cases fail only on the field each one breaks.
    const QDate venc(2024, 6, 10);
    // The trailing space matters: each instalment-1 message is this prefix followed directly by
    // the missing item.
    const QString primeira = "A primeira fatura é obrigatória. ";
    const QList<Checagem> casos = {
        {"a text the database cannot hold", [&] { janela->EdMarca->setText("ACME €"); },
         "O campo \"Marca (Transportadora / Volumes Transportados)\" contém o caractere \"€\", que não pode ser "
         "gravado.",
         0, "EdMarca"},
        {"no company", [&] { janela->edempresa->setKey(-1); },
         "Você deve informar a empresa. Caso não haja nenhuma empresa cadastrada, você pode cadastrá-la clicando no "
         "botão \"novo\" ao lado do campo da empresa.",
         0, "edempresa"},
        {"no number", [&] { janela->EdNum_Nota->setText("  "); }, "Você deve informar o número da nota.", 0,
         "EdNum_Nota"},
        {"a number the company has", [&] { janela->EdNum_Nota->setText("5"); }, kRepetido, 0, "EdNum_Nota"},
        {"no issue date", [&] { janela->EdData_Emissao->clear(); }, "Você deve informar uma data de emissão válida.", 0,
         "EdData_Emissao"},
        {"an impossible issue date", [&] { janela->EdData_Emissao->setMaskedText("31022024"); },
         "Você deve informar uma data de emissão válida.", 0, "EdData_Emissao"},
        {"a half-typed exit time", [&] { janela->EdData_Saida->setMaskedText("030520241"); },
         "Você deve informar uma data de saída válida.", 0, "EdData_Saida"},
        {"an exit time without a date", [&] { janela->EdData_Saida->setMaskedText("  /  /     10:30"); },
         "Você deve informar uma data de saída válida.", 0, "EdData_Saida"},
        {"no customer", [&] { janela->EdCliente->setKey(-1); }, "Você deve informar o cliente.", 0, "EdCliente"},
        {"instalment 1 without number",
         [&] {
             janela->Faturas->EdFaturas->setValue(1);
             fatura(0, "", venc, 10);
         },
         primeira + "Informe o seu número.", 1, "EdFatura1_Numero"},
        {"instalment 1 numbered \".\"",
         [&] {
             // A number made of only "." is refused like an empty one.
             janela->Faturas->EdFaturas->setValue(1);
             fatura(0, ".", venc, 10);
         },
         primeira + "Informe o seu número.", 1, "EdFatura1_Numero"},
        {"instalment 1 without due date",
         [&] {
             janela->Faturas->EdFaturas->setValue(1);
             fatura(0, "1", QDate(), 10);
         },
         primeira + "Informe a data de vencimento.", 1, "EdFatura1_Venc"},
        {"instalment 1 of 0",
         [&] {
             janela->Faturas->EdFaturas->setValue(1);
             // A value of 0 is refused; a negative value is not, as the third instalment case
             // shows.
             fatura(0, "1", venc, 0);
         },
         primeira + "Informe o seu valor.", 1, "EdFatura1_Valor"},
        {"instalment 2 of 0 after a whole first",
         [&] {
             janela->Faturas->EdFaturas->setValue(2);
             fatura(0, "1", venc, 10);
             // With the first instalment whole, the check moves on to the second and reports it by
             // its own ordinal word.
             fatura(1, "2", venc, 0);
         },
         "A segunda fatura é obrigatória. Informe o seu valor.", 1, "EdFatura2_Valor"},
        {"instalment 3 without number, the first two whole (one negative)",
         [&] {
             janela->Faturas->EdFaturas->setValue(3);
             fatura(0, "1", venc, 10);
             // A negative second instalment passes, so the check only refuses a zero value, not a
             // negative one.
             fatura(1, "2", venc, -3);
             fatura(2, "", venc, 5);
         },
         "A terceira fatura é obrigatória. Informe o seu número.", 1, "EdFatura3_Numero"},
    };
    // The lambda counts the invoice rows, so each case can show that nothing was written.
    confere(casos, 6, [] { return notas(); });
}

// With invoices 12, 13 and 7500, the proposal is 14; a company without invoices gets 0;
// in alteration the invoice's own company puts its number back.
TEST_F(CadNotas, TheNumberIsProposedPerCompany)
{
    // The numbers are deliberately not contiguous: the proposal that follows is 14, not 7501.
    for (int n : {12, 13, 7500})
        nota(cod_empresa, n);
    abreInsercao();
    EXPECT_EQ(janela->edempresa->key(), cod_empresa) << "the one company is chosen";
    // The proposal is filled in when the window opens, because the company is chosen without any
    // action from the clerk.
    EXPECT_EQ(janela->EdNum_Nota->text(), "14");
    EXPECT_EQ(focusName(), "EdNum_Nota");
    // Leaving the number with no integer in it leaves "0"; the proposal may be typed over.
    digita(janela->EdNum_Nota, "1.5");
    sai();
    EXPECT_EQ(janela->EdNum_Nota->text(), "0");
    janela->reject();

    // A second company without invoices removes the automatic choice of company.
    const int beta = empresa("BETA");
    FPrincipal->carrega_querys();
    abreInsercao();
    EXPECT_EQ(janela->edempresa->key(), -1) << "two companies: the clerk chooses";
    EXPECT_EQ(focusName(), "edempresa");
    // BETA has no invoices, so its proposal is "0".
    type(nullptr, "B");
    EXPECT_EQ(janela->EdNum_Nota->text(), "0");
    // Going back to the first company brings its proposal, 14, back again.
    janela->edempresa->setKey(cod_empresa);
    EXPECT_EQ(janela->EdNum_Nota->text(), "14");
    janela->reject();

    // The key of the row numbered 12, seeded by the loop above.
    const int doze = rows("select cod_nota from notas where num_nota = 12").value(0).toInt();
    abreAlteracao(doze);
    EXPECT_EQ(janela->EdNum_Nota->text(), "12");
    janela->edempresa->setKey(beta);
    // In alteration a foreign company still gets its own proposal, here BETA's "0".
    EXPECT_EQ(janela->EdNum_Nota->text(), "0");
    janela->edempresa->setKey(cod_empresa);
    EXPECT_EQ(janela->EdNum_Nota->text(), "12") << "its own company gives its own number back";
    // Confirming keeps its number: the check skips the invoice itself.
    EXPECT_TRUE(confirma().mensagens.isEmpty());
    EXPECT_FALSE(janela->isVisible());
}

// Every box is written to its column; instalments beyond the count and unticked
// substitution are written empty; the window empties for the next invoice.
TEST_F(CadNotas, SavingWritesEveryColumnAndEmptiesForTheNext)
{
    // CFOP 5102 again, the only nature starting with 5, for the "5" typed below.
    const int nat = natureza(5102, "VENDA");
    const int transp =
        insere("insert into transportadoras (nome, placa, estado_placa) values ('RAPIDO', 'ABC-1234', 'RS') "
               "returning cod_transportadora");
    // Stock 50; selling 2 leaves the 48 expected after saving.
    const int prod = produto("ROLHA", 50);
    FPrincipal->carrega_querys();
    abreInsercao();
    // Two units at 10 give products of 20.00, which the ICMS check below depends on.
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 2, 10));
    // Refreshes the list and the totals after the item was inserted directly, bypassing the
    // window.
    janela->atualiza_lista(true);

    digita(janela->EdNum_Nota, "101");
    digita(janela->EdData_Emissao, "02052024");
    // The mask is filled without a time, so the row stores midnight.
    digita(janela->EdData_Saida, "03052024"); // no time: 00:00
    digita(janela->EdCFOP, "5");
    digita(janela->EdCliente, "C");
    digita(janela->EdComissao_Representante, "3,5");
    digita(janela->EdTransportadora, "R"); // its plate and state come with it
    // "Destinatário", the third choice, stored as 2 in the frete column.
    janela->EdFrete->setCurrentIndex(2);
    digita(janela->EdQuantidade, "12");
    digita(janela->EdEspecie, "caixa");
    digita(janela->EdMarca, "acme");
    // Not an integer, so the numero column is stored as null and not rounded.
    digita(janela->EdNumero, "1.5"); // not an integer: null
    // Typed with a decimal comma; the database shows it as 10.5.
    digita(janela->EdPeso_Bruto, "10,5");
    digita(janela->EdPeso_Liquido, "9,25");
    digita(janela->EdDados_Adicionais, "linha 1");

    tecla(Qt::Key_F2);
    janela->EdCasas_Decimais->setFocus(Qt::TabFocusReason);
    // One Up press on the decimal-places box; the row stores 4 in casas_decimais.
    tecla(Qt::Key_Up);
    digita(janela->GrupoICMS->EdICMS, "18");
    digita(janela->EdValor_Frete, "5");
    digita(janela->EdValor_Seguro, "1");
    digita(janela->EdOutras_Despesas, "2");
    // REVENDA, so the ICMS is taken on the products only: 20.00 x 18 % = 3.60.
    janela->EdTipo_Cliente->setCurrentIndex(1);
    // Substitution filled in, then unticked: none is saved.
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdBase_Calculo_ST, "50");
    digita(janela->GrupoST->EdICMS_ST, "18");
    sai();
    janela->GrupoST->CkSt->setChecked(false);
    janela->Faturas->EdFaturas->setValue(3);
    // Each entry is number, due date and value; the second value is negative, which the checks
    // accept.
    const QStringList faturas[] = {{"1", "10062024", "10"}, {"2", "10072024", "-5"}, {"3", "10082024", "7"}};
    for (int k = 0; k < 3; ++k) {
        digita(janela->Faturas->numero[k], faturas[k][0]);
        digita(janela->Faturas->venc[k], faturas[k][1]);
        digita(janela->Faturas->valor[k], faturas[k][2]);
    }
    // The first and third are ticked paid; the third is dropped by the count below, so it is
    // stored as not paid.
    janela->Faturas->pago[0]->setChecked(true);
    janela->Faturas->pago[2]->setChecked(true);
    janela->Faturas->EdFaturas->setFocus(Qt::TabFocusReason);
    // Down lowers the count from 3 to 2, so the third instalment is written empty: null number,
    // null due date, 0 value and 'N'.
    tecla(Qt::Key_Down); // two in use: the third stays on screen, disabled
    sai();
    EXPECT_EQ(janela->EdValor_ICMS->text(), "3,60") << "REVENDA: 20.00 x 18 %";

    const Resposta r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{kSucesso});
    const int cod = rows("select cod_nota from notas").value(0).toInt();
    // -1 means no document is loaded: the window is ready for a new invoice.
    EXPECT_EQ(janela->cod_documento, -1) << "emptied for the next invoice";
    // gravou records that at least one save happened during this window's life.
    EXPECT_TRUE(janela->gravou);
    // Values in the column order of the query below; the commission was typed as "3,5" and is
    // stored as 3.5.
    const QStringList cabecalho = {QString::number(cod_empresa),
                                   "101",
                                   QString::number(s_cliente),
                                   "REVENDA",
                                   QString::number(nat),
                                   "3.5",
                                   "2024-05-02T00:00:00.000",
                                   "2024-05-03T00:00:00.000",
                                   QString::number(transp),
                                   "ABC-1234",
                                   "RS",
                                   "2",
                                   "12",
                                   "CAIXA",
                                   "ACME",
                                   "<null>",
                                   "10.5",
                                   "9.25",
                                   "linha 1"};
    EXPECT_EQ(rows("select cod_empresa, num_nota, cod_cliente, tipo_cliente, cod_natureza, comissao, data_emissao, "
                   "data_saida, cod_transportadora, placa, estado_placa, frete, quantidade, especie, marca, numero, "
                   "peso_bruto, peso_liquido, dados_adicionais from notas"),
              QStringList{cabecalho.join('|')});
    // ICMS 18, no base reduction, value 3.6, no substitution, the freight, insurance and other
    // costs typed above, 4 decimal places and 2 instalments.
    EXPECT_EQ(rows("select icms, base_reduzida_icms, valor_icms, st, icms_st, base_icms_st, valor_frete, "
                   "valor_seguro, outras_despesas, casas_decimais, faturas from notas"),
              QStringList{"18|0|3.6|N|0|0|5|1|2|4|2"});
    EXPECT_EQ(rows("select fatura1_numero, fatura1_venc, fatura1_valor, fatura1_pago, fatura2_numero, fatura2_venc, "
                   "fatura2_valor, fatura2_pago, fatura3_numero, fatura3_venc, fatura3_valor, fatura3_pago from notas"),
              QStringList{"1|2024-06-10T00:00:00.000|10|S|2|2024-07-10T00:00:00.000|-5|N|<null>|<null>|0|N"});
    // The one item is written with the invoice's new key.
    EXPECT_EQ(itens(cod), QStringList{linha(prod, 2)});
    // Saving takes the item out of stock: 50 - 2 = 48.
    EXPECT_EQ(estoque(prod), 48);
    // A species typed but not yet in the table is added there when the invoice is saved.
    EXPECT_EQ(rows("select nome from especies"), QStringList{"CAIXA"});

    // Emptied: today, the company and its next number, no items, the company box first.
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->PageControl1->currentIndex(), 0);
    EXPECT_EQ(focusName(), "edempresa");
    // The proposal follows the number just saved: 101 + 1 = 102.
    EXPECT_EQ(janela->EdNum_Nota->text(), "102");
    EXPECT_EQ(janela->EdData_Emissao->date(), QDate::currentDate());
    EXPECT_EQ(janela->EdCliente->key(), -1);
    EXPECT_EQ(janela->EdTipo_Cliente->currentText(), "CONSUMIDOR");
    EXPECT_EQ(janela->EdCasas_Decimais->value(), 2);
    EXPECT_EQ(janela->Faturas->EdFaturas->value(), 0);
    EXPECT_FALSE(janela->Faturas->pago[0]->isChecked());
    EXPECT_TRUE(grade().isEmpty());
    // No items, so the total label shows "0".
    EXPECT_EQ(janela->LbTotal->text(), "0");

    // The same species again is found, not added twice.
    cabecalho_valido(102);
    // Typed in capitals, it matches the row added above, so no second species row is created.
    janela->EdEspecie->setEditText("CAIXA");
    EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
    EXPECT_EQ(rows("select nome from especies"), QStringList{"CAIXA"});
    // The saved species was also added to the box's own list, as its first entry.
    EXPECT_EQ(janela->EdEspecie->findText("CAIXA"), 0) << "the window's list holds it";
}

// The exit date: blank is no date, a date without time is at 00:00.
TEST_F(CadNotas, ExitDateBlankOrWithoutTime)
{
    abreInsercao();
    // Each pair is the typed mask and the stored column: blank is null, a date alone is midnight,
    // and date plus time keeps the time.
    const std::pair<const char*, const char*> casos[] = {
        {"", "<null>"}, {"04052024", "2024-05-04T00:00:00.000"}, {"040520241430", "2024-05-04T14:30:00.000"}};
    // Each case saves its own invoice with its own number, so the numbers never repeat.
    int numero = 1;
    for (const auto& [digitado, gravado] : casos) {
        SCOPED_TRACE(digitado);
        cabecalho_valido(numero);
        janela->EdData_Saida->setMaskedText(QString::fromLatin1(digitado));
        EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
        EXPECT_EQ(rows(QStringLiteral("select data_saida from notas where num_nota = %1").arg(numero)),
                  QStringList{QString::fromLatin1(gravado)});
        ++numero;
    }
}

// The amounts of the worked examples, as the boxes show them while the clerk types.
TEST_F(CadNotas, AmountBoxesFollowEveryInput)
{
    // The six result boxes, in order: ICMS base, ICMS value, products, IPI, ST value and note
    // total.
    auto caixas = [this] {
        return QStringList{janela->EdBase_ICMS->text(),
                           janela->EdValor_ICMS->text(),
                           janela->EdTotal_Produtos->text(),
                           janela->EdValor_IPI->text(),
                           janela->GrupoST->EdValor_ICMS_ST->text(),
                           janela->EdTotal_Nota->text()}
            .join(" | ");
    };
    // Prices include IPI: 10 x 11.00 with IPI 10 % is 100.00 of products and 10.00 of IPI.
    s_com_ipi = true;
    abreInsercao();
    // Ten units at 11.00 with IPI 10 %, where the price already includes IPI: 110.00 / 1.10 gives
    // 100.00 of products and 10.00 of IPI.
    janela->itens().insere_item(documento::kChaveTrabalho, item(produto("VALVULA", 100), 10, 11, 10));
    janela->atualiza_lista(true);
    tecla(Qt::Key_F2);
    EXPECT_EQ(grade(), QStringList{"VALVULA|VALVULA|UN|10,00|10,00|100,00|10,00|1,00"});
    digita(janela->EdValor_Frete, "5");
    digita(janela->GrupoICMS->EdICMS, "18");
    sai();
    // CONSUMIDOR taxes the whole note: 100 + 10 IPI + 5 freight = 115.00, and 115 x 18 % = 20.70.
    EXPECT_EQ(caixas(), "115,00 | 20,70 | 100,00 | 10,00 | 0,00 | 115,00") << "CONSUMIDOR";
    janela->EdTipo_Cliente->setCurrentIndex(1);
    // REVENDA taxes the products only: 100 x 18 % = 18.00, while the total stays 115.00.
    EXPECT_EQ(caixas(), "100,00 | 18,00 | 100,00 | 10,00 | 0,00 | 115,00") << "REVENDA";
    digita(janela->GrupoICMS->EdBase_Reduzida_ICMS, "33,333");
    sai();
    // The base is 100 x 33.333 / 100 = 33.333, shown as 33,33, and 33.333 x 18 % = 5.99994, shown
    // as 6,00.
    EXPECT_EQ(caixas(), "33,33 | 6,00 | 100,00 | 10,00 | 0,00 | 115,00") << "reduced base";
    digita(janela->GrupoICMS->EdBase_Reduzida_ICMS, "0");
    digita(janela->GrupoICMS->EdICMS, "0");
    sai();
    // With both the rate and the reduction at zero, base and ICMS fall to zero; the other boxes
    // keep their values.
    EXPECT_EQ(caixas(), "0,00 | 0,00 | 100,00 | 10,00 | 0,00 | 115,00") << "no rate, no reduction";
    janela->reject();

    // Prices exclude IPI: 10 x 10.00 with IPI 10 %; REVENDA at 12 %, ST on 40 % at 18 %.
    s_com_ipi = false;
    abreInsercao();
    // Ten units at 10.00 plus IPI 10 %: 100.00 of products, 10.00 of IPI and 110.00 in total.
    janela->itens().insere_item(documento::kChaveTrabalho, item(produto("GRAXA", 100), 10, 10, 10));
    janela->atualiza_lista(true);
    tecla(Qt::Key_F2);
    janela->EdTipo_Cliente->setCurrentIndex(1);
    digita(janela->GrupoICMS->EdICMS, "12");
    janela->GrupoST->CkSt->setChecked(true);
    digita(janela->GrupoST->EdPorcentagem, "40");
    sai();
    // The ST base is the note total raised by the percentage: 110 x 1.40 = 154.00.
    EXPECT_EQ(janela->GrupoST->EdBase_Calculo_ST->text(), "154,00");
    digita(janela->GrupoST->EdICMS_ST, "18");
    sai();
    // 154 x 18 % = 27.72, minus the 12.00 of ICMS, gives 15.72; the total is 110 + 15.72 = 125.72.
    EXPECT_EQ(caixas(), "100,00 | 12,00 | 100,00 | 10,00 | 15,72 | 125,72");
    // Unticked, the substitution counts nothing; ticked again, its boxes are still there.
    janela->GrupoST->CkSt->setChecked(false);
    // Unticked, the ST value no longer counts: the total is the 110.00 of products and IPI.
    EXPECT_EQ(janela->EdTotal_Nota->text(), "110,00");
    janela->GrupoST->CkSt->setChecked(true);
    EXPECT_EQ(caixas(), "100,00 | 12,00 | 100,00 | 10,00 | 15,72 | 125,72");
    // A typed base gives the percentage; passing through the percentage keeps the base
    // (from 40.35 % it would be 154.39).
    digita(janela->GrupoST->EdBase_Calculo_ST, "154,38");
    sai();
    EXPECT_EQ(janela->GrupoST->EdPorcentagem->text(), "40,35");
    janela->GrupoST->EdPorcentagem->setFocus(Qt::TabFocusReason);
    // Leaving an unchanged percentage must not rebuild the base, or 110 x 1.4035 would give
    // 154.39.
    sai();
    EXPECT_EQ(janela->GrupoST->EdBase_Calculo_ST->text(), "154,38");
    digita(janela->GrupoST->EdPorcentagem, "50");
    sai();
    // A new percentage does rebuild the base: 110 x 1.50 = 165.00.
    EXPECT_EQ(janela->GrupoST->EdBase_Calculo_ST->text(), "165,00");
    // A value the ST base and rate cannot cover is 0, not negative.
    digita(janela->GrupoST->EdICMS_ST, "1");
    sai();
    // 165 x 1 % = 1.65, minus the 12.00 of ICMS, is negative; the box shows 0,00 instead.
    EXPECT_EQ(janela->GrupoST->EdValor_ICMS_ST->text(), "0,00");
}

// The ICMS value typed over is what is saved and what the invoice shows when opened
// again; its substitution percentage comes back from its base. The ST value and the total
// come from the ICMS the rate gives, before and after reopening, as on paper.
TEST_F(CadNotas, AlteringShowsTheInvoiceAsStored)
{
    const int prod = produto("ARRUELA", 100);
    abreInsercao();
    // Ten units at 10.00 with IPI 10 %, giving products of 100.00 and a total of 110.00 before
    // substitution.
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 10, 10, 10));
    cabecalho_valido(40);
    janela->EdData_Saida->setMaskedText("050520240930");
    janela->EdTipo_Cliente->setCurrentIndex(1);
    janela->GrupoICMS->EdICMS->setValue(12);
    janela->GrupoST->CkSt->setChecked(true);
    janela->GrupoST->EdICMS_ST->setValue(18);
    // Base 154 is 40 % over the 110.00, which is why the percentage comes back as 40,00 when the
    // invoice is reopened.
    janela->GrupoST->EdBase_Calculo_ST->setValue(154);
    janela->atualiza_lista(true);
    EXPECT_EQ(janela->EdValor_ICMS->text(), "12,00");
    // The ICMS value is typed over: 1 instead of the computed 12.00.
    digita(janela->EdValor_ICMS, "1");
    sai();
    EXPECT_EQ(janela->EdValor_ICMS->text(), "1,00") << "kept: the next input recomputes it";
    EXPECT_EQ(janela->GrupoST->EdValor_ICMS_ST->text(), "15,72") << "27.72 - 12.00, not 27.72 - 1.00";
    EXPECT_EQ(janela->EdTotal_Nota->text(), "125,72");
    janela->Faturas->EdFaturas->setValue(1);
    janela->Faturas->numero[0]->setText("7");
    janela->Faturas->venc[0]->setDate(QDate(2024, 6, 5));
    janela->Faturas->valor[0]->setValue(80);
    janela->Faturas->pago[0]->setChecked(true);
    // Four decimal places are saved and, once reopened, also become the precision of the items'
    // price box.
    janela->EdCasas_Decimais->setValue(4);
    // The confirmation saves the typed 1, not the computed 12.
    EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
    janela->reject();
    const int cod = rows("select cod_nota from notas where num_nota = 40").value(0).toInt();
    EXPECT_EQ(rows("select valor_icms from notas"), QStringList{"1"});

    abreAlteracao(cod);
    EXPECT_EQ(janela->BtConfirmar->text(), "&Alterar");
    EXPECT_EQ(focusName(), "EdNum_Nota");
    EXPECT_EQ(janela->EdNum_Nota->text(), "40");
    EXPECT_EQ(janela->EdCliente->key(), s_cliente);
    EXPECT_EQ(janela->EdData_Saida->maskedText(), "05/05/2024 09:30");
    EXPECT_EQ(janela->EdTipo_Cliente->currentText(), "REVENDA");
    // The ST panel shows because the row was saved with substitution ticked.
    EXPECT_FALSE(janela->GrupoST->PaSt->isHidden());
    EXPECT_EQ(janela->GrupoST->EdPorcentagem->text(), "40,00");
    EXPECT_EQ(janela->EdValor_ICMS->text(), "1,00");
    EXPECT_EQ(janela->GrupoST->EdValor_ICMS_ST->text(), "15,72");
    EXPECT_EQ(janela->EdTotal_Nota->text(), "125,72");
    EXPECT_EQ(janela->Faturas->numero[0]->text(), "7");
    EXPECT_TRUE(janela->Faturas->pago[0]->isChecked());
    // Only instalment 1 is in use, so only its group is enabled.
    EXPECT_TRUE(janela->Faturas->grupo[0]->isEnabled());
    EXPECT_FALSE(janela->Faturas->grupo[1]->isEnabled());
    EXPECT_EQ(janela->EdCasas_Decimais->value(), 4);
    EXPECT_EQ(janela->itens().EdPreco->decimals(), 4);
    EXPECT_EQ(grade().size(), 1);
    // A change of freight recomputes the ICMS; the alteration closes without a message.
    digita(janela->EdValor_Frete, "1");
    sai();
    EXPECT_EQ(janela->EdValor_ICMS->text(), "12,00");
    const Resposta r = confirma();
    EXPECT_TRUE(r.mensagens.isEmpty());
    EXPECT_FALSE(janela->isVisible());
    // The alteration stores both the new freight and the recomputed ICMS.
    EXPECT_EQ(rows("select valor_frete, valor_icms from notas"), QStringList{"1|12"});
}

// A stored ICMS below the computed one (a reduced base, freight, prices without IPI):
// reopened, the window shows the stored ICMS and the ST and total of the computed one.
TEST_F(CadNotas, ReopeningKeepsTheStoredIcmsOutOfTheSt)
{
    const int prod = produto("ANEL", 100);
    abreInsercao();
    // Eight units at 11.00 plus IPI 10 %: 88.00 of products and 8.80 of IPI.
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 8, 11, 10));
    cabecalho_valido(41);
    janela->EdTipo_Cliente->setCurrentIndex(1);
    janela->EdValor_Frete->setValue(5);
    janela->GrupoICMS->EdICMS->setValue(18);
    // Reduced base: 88 x 33.333 / 100 = 29.33, and 29.33 x 18 % = 5.28.
    janela->GrupoICMS->EdBase_Reduzida_ICMS->setValue(33.333);
    janela->GrupoST->CkSt->setChecked(true);
    janela->GrupoST->EdICMS_ST->setValue(18);
    // ST: 112 x 18 % = 20.16; the note total is 88 + 8.80 + 5 freight + 14.88 = 116.68.
    janela->GrupoST->EdBase_Calculo_ST->setValue(112);
    janela->atualiza_lista(true);
    EXPECT_EQ(janela->EdValor_ICMS->text(), "5,28") << "29.33 x 18 %";
    // Stored below the computed value: 4.80 instead of 5.28.
    janela->EdValor_ICMS->setValue(4.8);
    EXPECT_EQ(confirma().mensagens, QStringList{kSucesso});
    janela->reject();
    const int cod = rows("select cod_nota from notas where num_nota = 41").value(0).toInt();
    EXPECT_EQ(rows("select valor_icms from notas where cod_nota = " + QString::number(cod)), QStringList{"4.8"});

    abreAlteracao(cod);
    EXPECT_EQ(janela->EdValor_ICMS->text(), "4,80");
    // The ST subtracts the computed 5.28 and not the stored 4.80, which would give 15.36.
    EXPECT_EQ(janela->GrupoST->EdValor_ICMS_ST->text(), "14,88") << "20.16 - 5.28";
    EXPECT_EQ(janela->EdTotal_Nota->text(), "116,68");
    janela->reject();
}

// Another user saving the same number a moment before: the database refuses it, the
// window stays open with its data and its items still pending.
TEST_F(CadNotas, ANumberTakenMeanwhileKeepsTheWindowAndItsItems)
{
    // Stock 20; five units on the invoice leave 15 whether the sale is pending or saved.
    const int prod = produto("BUCHA", 20);
    abreInsercao();
    janela->itens().insere_item(documento::kChaveTrabalho, item(prod, 5));
    janela->atualiza_lista(true);
    cabecalho_valido(77);

    NotasTest::OutroUsuario outro;
    // The other user's insert goes through its own connection and claims the same company and
    // number 77.
    fb::Query dele(outro.notas, "dele", "insert into notas (cod_empresa, num_nota) values (:e, 77)");
    dele.setInt("e", cod_empresa);
    dele.execute(); // not committed: the check before saving cannot see it
    // The check before saving cannot see the uncommitted row, so the refusal comes from the
    // database while writing.
    Resposta r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{kRepetido});
    // The refusal leads the clerk back to the number box, as the pre-save check does.
    EXPECT_EQ(r.foco, "EdNum_Nota");
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->EdNum_Nota->text(), "77");
    EXPECT_EQ(janela->EdCliente->key(), s_cliente);
    EXPECT_EQ(grade().size(), 1);
    // The failed write leaves the item and its reserved stock in the window, ready for the next
    // attempt.
    EXPECT_EQ(estoque_na_nota(prod), 15) << "the item and its stock are still pending";
    EXPECT_EQ(notas(), 0);

    // The other user gives up: the same confirmation now goes through.
    outro.notas.rollback();
    // The same window, unchanged, now saves; the stock is taken out once, leaving 15.
    r = confirma();
    EXPECT_EQ(r.mensagens, QStringList{kSucesso});
    EXPECT_EQ(rows("select num_nota from notas"), QStringList{"77"});
    EXPECT_EQ(estoque(prod), 15);
}

// The registries' own windows, on the spot: a new nature comes chosen in both lookups;
// a customer altered brings its new commission.
TEST_F(CadNotas, RegistriesInsertedOrAlteredOnTheSpot)
{
    abreInsercao();
    ui::MsgHook hook;
    {
        // The watcher is set up before the click that opens the nature window; it fills that
        // window and confirms it.
        WhenModal modal([&](QWidget* f) {
            ASSERT_TRUE(activate(f));
            f->findChild<QLineEdit*>("EdCFOP")->setText("6101");
            f->findChild<QLineEdit*>("EdNatureza")->setText("VENDA INTERESTADUAL");
            f->findChild<QPushButton*>("BtConfirmar")->click();
        });
        // The click returns only after the nature window has closed, so everything checked below
        // comes after it.
        janela->BtNova_Natureza->click();
    }
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(testsupport::messages(hook), QStringList{"Natureza cadastrada com sucesso."});
    EXPECT_EQ(janela->EdCFOP->displayText(), "6101");
    EXPECT_EQ(janela->EdNatureza->displayText(), "VENDA INTERESTADUAL");
    // Focus returns to the nature description after the new nature is chosen.
    EXPECT_EQ(focusName(), "EdNatureza");

    janela->EdCliente->setKey(s_cliente);
    // Blanked first, so the "4,00" below can only have come from the altered customer.
    janela->EdComissao_Representante->setBlank();
    {
        WhenModal modal([&](QWidget* f) {
            ASSERT_TRUE(activate(f));
            // The customer window's own commission box; confirming it writes the new value to the
            // clientes row.
            f->findChild<ui::NumberEdit*>("EdComissao_Representante")->setValue(4);
            f->findChild<QPushButton*>("BtConfirmar")->click();
        });
        janela->BtAltera_Cliente->click();
    }
    ASSERT_TRUE(activate(janela));
    EXPECT_EQ(janela->EdCliente->key(), s_cliente);
    EXPECT_EQ(janela->EdComissao_Representante->text(), "4,00");
    // The customer row itself holds the new commission, not just the invoice window.
    EXPECT_EQ(rows("select comissao_representante from clientes where cod_cliente = " + QString::number(s_cliente)),
              QStringList{"4"});
}

// An invoice another user deleted: it does not open, and one deleted while open is
// told with the database's text, the window keeping its data.
TEST_F(CadNotas, AnInvoiceDeletedMeanwhile)
{
    const int cod = nota(cod_empresa, 90);
    abreAlteracao(cod);
    // Deleted behind the open window, as another user would do it.
    exec("delete from notas where cod_nota = " + QString::number(cod));
    const Resposta r = confirma();
    // The message is the database's text for a row that no longer exists, not a message of the
    // window's own.
    EXPECT_EQ(r.mensagens, QStringList{"O registro não existe mais."});
    EXPECT_TRUE(janela->isVisible());
    // The window stays open with its data, so nothing typed is lost.
    EXPECT_EQ(janela->EdNum_Nota->text(), "90");
    janela->reject();
    // Once the row is gone, the window refuses to open that invoice for alteration again.
    EXPECT_FALSE(janela->modo_alteracao(cod));
}
