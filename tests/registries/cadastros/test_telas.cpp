// What the clerk sees of each registry: the list frames' captions and columns, the edit
// forms' captions and fields, and Enter walking the fields in their order.
#include "Cadastros.h"

#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

// Checks what the clerk sees for each of four registries, driven by a table of cases per test. The
// first test opens each list frame and compares its group caption, grid column headers, button
// hints and captions, and its one search field. The second opens each edit form for insertion and
// checks its captions and labels. It then walks the focus through the expected order and closes
// with Escape, comparing the table's rows before and after. The third types into one field per
// case and compares what the field keeps, then rejects the form so the next case opens it afresh.
TEST_F(Cadastros, FramesShowTheirCaptionsColumnsAndHints)
{
    struct Case
    {
        // A reference to the registry's own description, from which titulo, tabela and form() are
        // read.
        const Cadastro& c;
        QString grupo;
        QStringList colunas, dicas;
    };
    // Captions are compared exactly, so the leading and trailing spaces in these strings, and the
    // space in "CFOP ", are part of what is checked.
    const QList<Case> cases = {
        {kNaturezas,
         " Lista de Naturezas de Operação ",
         {"CFOP ", "Natureza"},
         {"Inserir Natureza", "Alterar Natureza", "Excluir Natureza"}},
        {kIcms,
         " Lista de Alíquotas de ICMS",
         {"Nome", "ICMS (%)", "Base Reduzida (%)"},
         {"Inserir Empresa", "Alterar Empresa", "Excluir Empresa"}},
        {kFornecedores,
         " Lista de Fornecedores",
         {"Nome"},
         {"Inserir Fornecedor", "Alterar Fornecedor", "Excluir Fornecedor"}},
        {kTransportadoras,
         " Lista de Transportadoras ",
         {"Nome", "Telefone"},
         {"Inserir Transportadoras", "Alterar Transportadora", "Excluir Transportadora"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.titulo);
        // The frame is found by the registry's title, and opening it must also set the main
        // window's title to that same text.
        TFrRegistro* fr = frame(k.c.titulo);
        ASSERT_TRUE(fr);
        EXPECT_EQ(FPrincipal->titulo(), k.c.titulo);
        EXPECT_EQ(fr->GrLista->title(), k.grupo);
        QStringList colunas;
        // Headers come from the grid's model over every column it reports, so an extra model
        // column would show here as an extra entry.
        for (int i = 0; i < fr->Grid->model()->columnCount(); ++i)
            colunas << fr->Grid->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(colunas, k.colunas);
        // The three hints are packed in insert, alter, delete order, so one failure prints all of
        // them side by side.
        EXPECT_EQ(QStringList({fr->Btinserir->toolTip(), fr->BtAlterar->toolTip(), fr->BtExcluir->toolTip()}), k.dicas);
        EXPECT_EQ(QStringList({fr->Btinserir->text(), fr->BtAlterar->text(), fr->BtExcluir->text()}),
                  QStringList({"&Inserir", "&Alterar", "&Excluir"}));
        // One search field, "Nome:", in capitals and at most 50 long.
        const QList<QLineEdit*> pesquisa = fr->GrPesquisa->findChildren<QLineEdit*>();
        // ASSERT rather than EXPECT, so pesquisa[0] is never read when the group has no line edit.
        ASSERT_EQ(pesquisa.size(), 1);
        EXPECT_EQ(pesquisa[0]->objectName(), "EdNome");
        EXPECT_EQ(pesquisa[0]->maxLength(), 50);
        // Exactly one label is expected in the search group, so any second label fails the
        // comparison.
        QStringList legendas;
        for (QLabel* l : fr->GrPesquisa->findChildren<QLabel*>())
            legendas << l->text();
        EXPECT_EQ(legendas, QStringList({"Nome:"}));
    }
}

TEST_F(Cadastros, FormsShowTheirCaptionsAndEnterWalksTheFields)
{
    struct Case
    {
        const Cadastro& c;
        QString caption, grupo;
        QStringList botaoVoltar; // name, caption, hint
        QStringList legendas;
        QStringList ordem;
    };
    // The ICMS form's back button carries the object name btCancelar, a different caption and a
    // hint. The others use BtVoltar with an empty hint, so each case lists all three.
    const QList<Case> cases = {
        {kNaturezas,
         "Cadastro de Naturezas",
         " Dados da Natureza ",
         {"BtVoltar", "&Voltar", ""},
         {"CFOP:", "Natureza:"},
         {"EdCFOP", "EdNatureza", "CkVenda", "BtConfirmar", "BtVoltar"}},
        {kIcms,
         "Cadastro de alíquotas de ICMS",
         " Dados da Alíquota ",
         {"btCancelar", "&Cancelar", "Cancelar Operação"},
         {"Nome:", "ICMS (%):", "Base Reduzida ICMS (%):"},
         {"EdNome", "EdICMS", "EdBase_Reduzida_ICMS", "BtConfirmar", "btCancelar"}},
        {kFornecedores,
         "Cadastro de Fornecedores",
         " Dados do Fornecedor",
         {"BtVoltar", "&Voltar", ""},
         {"Nome:", "Resposável:", "Endereço:", "CEP:", "Bairro:", "Cidade:", "UF:", "CNPJ:", "Insc. Estadual:",
          "Telefone 1:", "Telefone 2:", "Telefone 3:", "E-mail:", "Obs:"},
         {"EdNome", "EdResponsavel", "EdEndereco", "EdCEP", "EdBairro", "EdCidade", "EdEstado", "EdCNPJ",
          "EdInsc_Estadual", "EdFone1", "EdFone2", "EdFone3", "EdEmail", "EdObs", "BtConfirmar", "BtVoltar"}},
        {kTransportadoras,
         "Cadastro de Transportadoras",
         " Dados da Transportadora ",
         {"BtVoltar", "&Voltar", ""},
         {"Nome:", "Endereço:", "CEP:", "Bairro:", "Cidade:", "UF:", "CNPJ:", "Insc. Estadual:", "Telefone:", "Placa:",
          "Estado Placa:", "E-mail:", "Obs:"},
         {"EdNome", "EdEndereco", "EdCEP", "EdBairro", "EdCidade", "EdEstado", "EdCNPJ", "EdInsc_Estadual", "EdFone",
          "EdPlaca", "EdEstado_Placa", "EdEmail", "EdObs", "BtConfirmar", "BtVoltar"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.titulo);
        // abreInsercao opens the form in insert mode, the mode in which the confirm button reads
        // "&Inserir".
        TFCad_Registro* f = k.c.form();
        ASSERT_TRUE(abreInsercao(f));
        EXPECT_EQ(f->windowTitle(), k.caption);
        EXPECT_EQ(f->GrDados->title(), k.grupo);
        EXPECT_EQ(f->BtConfirmar->text(), "&Inserir");
        EXPECT_EQ(f->BtConfirmar->toolTip(), "Confirmar Dados Informados");
        // The member BtVoltar is checked by its object name, so for the ICMS form it is the widget
        // named btCancelar.
        EXPECT_EQ(QStringList({f->BtVoltar->objectName(), f->BtVoltar->text(), f->BtVoltar->toolTip()}), k.botaoVoltar);
        QStringList legendas;
        for (QLabel* l : f->GrDados->findChildren<QLabel*>())
            legendas << l->text();
        EXPECT_EQ(legendas, k.legendas);

        // Enter moves on; in a memo it breaks the line and Tab leaves it, as it leaves a
        // button (where Enter would click).
        ASSERT_EQ(focusName(), k.ordem[0]);
        for (int i = 1; i < k.ordem.size(); ++i) {
            QWidget* w = QApplication::focusWidget();
            // The key is chosen from the widget focused now. For Naturezas: Return from EdCFOP,
            // EdNatureza and the CkVenda check box, then Tab from BtConfirmar to BtVoltar.
            const bool tab = qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QPushButton*>(w);
            pressAndSettle(tab ? Qt::Key_Tab : Qt::Key_Return);
            EXPECT_EQ(focusName(), k.ordem[i]);
        }
        // Escape closes without writing.
        const QStringList antes = rows(QString("select * from %1").arg(k.c.tabela));
        // Focus goes back to the first field, so Escape is pressed in an edit rather than on a
        // button.
        f->findChild<QWidget*>(k.ordem[0])->setFocus();
        press(nullptr, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(rows(QString("select * from %1").arg(k.c.tabela)), antes);
    }
    // Read through the TFCad_Naturezas instance, since the loop sees each form only as
    // TFCad_Registro, which has no CkVenda.
    EXPECT_EQ(TFCad_Naturezas::instancia()->CkVenda->text(), "Natureza de Venda");
}

// Each case types into one field and compares what the field keeps, after casing, length limits
// and masks have applied.
TEST_F(Cadastros, FieldsTakeOnlyWhatTheirColumnsHold)
{
    struct Case
    {
        const Cadastro& c;
        QString campo, digitado, fica;
    };
    // A CNPJ typed short fills only the first positions; the mask's remaining positions stay as
    // spaces between its punctuation, as in "11.444.777/    -  ".
    const QList<Case> cases = {
        {kNaturezas, "EdCFOP", "5101", "5101"},
        {kNaturezas, "EdCFOP", "51012", "5101"},    // no fifth digit
        {kNaturezas, "EdCFOP", "5a.1-0 1", "5101"}, // only digits
        {kNaturezas, "EdNatureza", "devolução", "DEVOLUÇÃO"},
        {kIcms, "EdNome", "abcdefghijk", "ABCDEFGHIJ"}, // eleven characters: the eleventh is not taken
        {kFornecedores, "EdCNPJ", "11444777000161", "11.444.777/0001-61"},
        {kFornecedores, "EdEmail", "Compras@Alfa.COM", "compras@alfa.com"},
        {kTransportadoras, "EdPlaca", "abc1234", "ABC-1234"},
        {kTransportadoras, "EdCNPJ", "11444777", "11.444.777/    -  "},
        {kTransportadoras, "EdEstado_Placa", "rsx", "RS"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.campo.toStdString() + " <- " + k.digitado.toStdString());
        TFCad_Registro* f = k.c.form();
        ASSERT_TRUE(abreInsercao(f));
        preenche(f, k.campo, k.digitado);
        auto* e = f->findChild<QLineEdit*>(k.campo);
        // qobject_cast yields null for a plain QLineEdit, so only mask edits are compared by
        // maskedText, which keeps the literal characters.
        auto* mascara = qobject_cast<ui::MaskEdit*>(e);
        EXPECT_EQ(mascara ? mascara->maskedText() : e->text(), k.fica);
        // The form is closed without saving after each case, so the next case opens it in insert
        // mode again.
        f->reject();
    }
}
