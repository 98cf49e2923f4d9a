// Confirming an edit form: each registry's checks in their order, with the message and
// the field that has the focus when it appears, and what each confirm leaves stored.
#include "Cadastros.h"

#include "platform/ui/DocNumberEdit.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

// Each case starts over with limpa and semeia, opens the registry's form for insertion or for
// alteration of a named record, types over the listed fields and confirms. It then checks the one
// message expected (or none), which field had the focus when it appeared and afterwards, whether
// the form wrote and stayed open, and the stored rows.
TEST_F(Cadastros, ConfirmChecksInOrderAndTellsAtTheField)
{
    struct Case
    {
        // One of the four inline registry constants, held by reference; they outlive every case.
        const Cadastro& c;
        QString alterado;                      // the record opened for alteration; empty: insertion
        QList<QPair<QString, QString>> campos; // typed over what the form shows
        QString mensagem;                      // empty: written, without a message
        QString foco;                          // at the message; after an insertion, the first field
        // Compared with rows(consulta): one string per row in the query's order, columns joined by
        // '|', e.g. "5101|VENDA DE PRODUCAO|S".
        QString consulta;                      // what is stored afterwards
        QStringList guardado;
    };
    const QString naturezas = "select cfop, natureza, venda from naturezas order by cfop, natureza";
    const QString fornecedores = "select nome from fornecedores order by nome";
    const QString transportadoras = "select nome from transportadoras order by nome";
    // The two natures semeia stores; every refused natures case must leave exactly these.
    const QStringList naturezasAntes = {"5101|VENDA DE PRODUCAO|S", "5102|VENDA DE MERCADORIA|S"};
    // Names are stored in capitals and compared without case, so "venda de producao" collides with
    // "VENDA DE PRODUCAO". The inserted nature gets "N" because its sale box is left as the form
    // opens it. ICMS and supplier alterations may take another record's name, e.g. "SC 12" renamed
    // "RS 17" and "BETA" renamed "ALFA". Carriers refuse "GAMA" in both modes.
    const QList<Case> cases = {
        // Natures: CFOP, its uniqueness, the description, its uniqueness.
        {kNaturezas,
         "",
         {{"EdCFOP", ""}, {"EdNatureza", "NOVA"}},
         "Você deve informar o CFOP.",
         "EdCFOP",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "",
         {{"EdCFOP", "5101"}, {"EdNatureza", "NOVA"}},
         "O CFOP informado já está cadastrado.",
         "EdCFOP",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "",
         {{"EdCFOP", "6101"}, {"EdNatureza", "   "}},
         "Você deve informar a natureza.",
         "EdNatureza",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "",
         {{"EdCFOP", "6101"}, {"EdNatureza", "venda de producao"}},
         "A natureza informada já está cadastrada.",
         "EdNatureza",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "",
         {{"EdCFOP", "6101"}, {"EdNatureza", "venda fora do estado"}},
         "Natureza cadastrada com sucesso.",
         "EdCFOP",
         naturezas,
         {"5101|VENDA DE PRODUCAO|S", "5102|VENDA DE MERCADORIA|S", "6101|VENDA FORA DO ESTADO|N"}},
        {kNaturezas,
         "VENDA DE MERCADORIA",
         {{"EdCFOP", "5101"}},
         "O CFOP informado já está cadastrado.",
         "EdCFOP",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "VENDA DE MERCADORIA",
         {{"EdNatureza", "VENDA DE PRODUCAO"}},
         "A natureza informada já está cadastrada.",
         "EdNatureza",
         naturezas,
         naturezasAntes},
        {kNaturezas,
         "VENDA DE MERCADORIA",
         {{"EdCFOP", "5102"}, {"EdNatureza", "VENDA DE MERCADORIA"}},
         "",
         "",
         naturezas,
         naturezasAntes}, // its own CFOP and description pass
        {kNaturezas,
         "VENDA DE MERCADORIA",
         {{"EdCFOP", "5405"}},
         "",
         "",
         naturezas,
         {"5101|VENDA DE PRODUCAO|S", "5405|VENDA DE MERCADORIA|S"}},
        // ICMS rates: only the name is required; names may repeat.
        {kIcms,
         "",
         {{"EdNome", "  "}},
         "Você deve informar o nome da alíquota.",
         "EdNome",
         "select count(*) from icms",
         {"2"}},
        {kIcms,
         "",
         {{"EdNome", "rs 17"}, {"EdICMS", "18"}},
         "Alíquota cadastrada com sucesso.",
         "EdNome",
         "select nome, icms from icms where nome='RS 17' order by icms",
         {"RS 17|17", "RS 17|18"}},
        {kIcms, "SC 12", {{"EdNome", "RS 17"}}, "", "", "select nome from icms order by nome", {"RS 17", "RS 17"}},
        {kIcms,
         "SC 12",
         {{"EdNome", ""}},
         "Você deve informar o nome da alíquota.",
         "EdNome",
         "select nome from icms order by nome",
         {"RS 17", "SC 12"}},
        // Suppliers: a new one may not take a stored name; an altered one may.
        {kFornecedores,
         "",
         {{"EdNome", "  "}},
         "Você deve informar o nome do fornecedor.",
         "EdNome",
         fornecedores,
         {"ALFA", "BETA"}},
        {kFornecedores, "", {{"EdNome", "alfa"}}, kNomeRepetido, "EdNome", fornecedores, {"ALFA", "BETA"}},
        {kFornecedores,
         "",
         {{"EdNome", "alfa ltda"}},
         "Fornecedor cadastrado com sucesso.",
         "EdNome",
         fornecedores,
         {"ALFA", "ALFA LTDA", "BETA"}},
        {kFornecedores, "BETA", {{"EdNome", "ALFA"}}, "", "", fornecedores, {"ALFA", "ALFA"}},
        {kFornecedores,
         "BETA",
         {{"EdNome", " "}},
         "Você deve informar o nome do fornecedor.",
         "EdNome",
         fornecedores,
         {"ALFA", "BETA"}},
        // Carriers: no two may share a name, in either mode.
        {kTransportadoras,
         "",
         {{"EdNome", ""}},
         "Você deve informar o nome da transportadora.",
         "EdNome",
         transportadoras,
         {"DELTA", "GAMA"}},
        {kTransportadoras, "", {{"EdNome", "gama"}}, kNomeRepetido, "EdNome", transportadoras, {"DELTA", "GAMA"}},
        {kTransportadoras,
         "",
         {{"EdNome", "epsilon"}},
         "Transportadora cadastrada com sucesso.",
         "EdNome",
         transportadoras,
         {"DELTA", "EPSILON", "GAMA"}},
        {kTransportadoras, "DELTA", {{"EdNome", "GAMA"}}, kNomeRepetido, "EdNome", transportadoras, {"DELTA", "GAMA"}},
        {kTransportadoras, "DELTA", {{"EdNome", "DELTA"}}, "", "", transportadoras, {"DELTA", "GAMA"}},
        {kTransportadoras, "DELTA", {{"EdNome", "DELTA SUL"}}, "", "", transportadoras, {"DELTA SUL", "GAMA"}},
    };
    // onShow records the focused widget at the moment a message is shown, before the form can move
    // the focus after it closes.
    ui::MsgHook hook;
    QString focoNaMensagem;
    hook.onShow = [&] { focoNaMensagem = focusName(); };
    for (const Case& k : cases) {
        // Labels failures with the registry title, the altered record and the first typed text.
        SCOPED_TRACE(QString("%1 %2 %3").arg(k.c.titulo, k.alterado, k.campos.value(0).second).toStdString());
        // Reseeding per case keeps one case's writes, e.g. the added 6101 nature, from colliding
        // with the next.
        limpa();
        semeia();
        TFCad_Registro* f = k.c.form();
        // An empty alterado means insertion. Otherwise the named record is looked up by its name
        // column to get its key, and the form is opened on it.
        ASSERT_TRUE(k.alterado.isEmpty() ? abreInsercao(f) : abreAlteracao(k.c, k.alterado));
        for (const auto& [campo, texto] : k.campos)
            preenche(f, campo, texto);
        // Cleared after typing, so only what the confirm raises is compared.
        hook.shown.clear();
        focoNaMensagem.clear();
        atalho(f, k.alterado.isEmpty() ? Qt::Key_I : Qt::Key_A);

        EXPECT_EQ(texts(hook), k.mensagem.isEmpty() ? QStringList() : QStringList({k.mensagem}));
        // A write happened when no message was shown or the message is a success one. For example,
        // "Natureza cadastrada com sucesso." gives true and "O CFOP informado já está cadastrado."
        // gives false.
        const bool gravou = k.mensagem.isEmpty() || k.mensagem.endsWith("com sucesso.");
        EXPECT_EQ(f->gravou, gravou);
        if (k.mensagem.isEmpty()) {
            // An alteration that passes closes the form without a message.
            EXPECT_FALSE(f->isVisible()) << "an alteration closes the form";
        } else if (gravou) {
            // The frame's form stays open, emptied, for the next record.
            EXPECT_TRUE(f->isVisible());
            // After an insertion the focus returns to the first field, EdCFOP for natures and
            // EdNome elsewhere, and that field is empty.
            EXPECT_EQ(focusName(), k.foco);
            EXPECT_TRUE(f->findChild<QLineEdit*>(k.foco)->text().isEmpty());
        } else {
            // The field at fault already had the focus when the message showed and still has it
            // afterwards.
            EXPECT_EQ(focoNaMensagem, k.foco);
            EXPECT_EQ(focusName(), k.foco);
            EXPECT_TRUE(f->isVisible());
        }
        EXPECT_EQ(rows(k.consulta), k.guardado);
        // A form still open is closed before the next case reopens it.
        if (f->isVisible())
            f->reject();
    }
}

// Types one value per field, pressing Return between them to follow the tab order, then confirms.
// It inserts a second record with only a name and compares both stored rows. The expected rows
// show the stored forms: capitals, masks such as "90010000" stored as "90010-000", e-mail in lower
// case, and defaults such as PORTO ALEGRE/RS.
TEST_F(Cadastros, EveryColumnIsStoredAsShown)
{
    struct Case
    {
        const Cadastro& c;
        // A checkbox's entry is never typed; the box is clicked, so the natures' " " turns the
        // sale box on and stores "S".
        QStringList digitado; // field after field, in tab order from the name
        QString consulta;
        // The ICMS base "41,6678" is stored as 41.667. Empty masked fields keep their mask, e.g.
        // "(  )     -    ".
        QStringList guardado; // the typed record, then one with only a name
    };
    const QList<Case> cases = {
        {kNaturezas,
         {"5949", "outra saída", " "},
         "select cfop, natureza, venda from naturezas",
         {"5949|OUTRA SAÍDA|S", "1|SÓ NOME|N"}},
        {kIcms,
         {"rs reduz", "17,5", "41,6678"},
         "select nome, icms, base_reduzida from icms",
         {"RS REDUZ|17.5|41.667", "SÓ NOME|0|0"}},
        {kFornecedores,
         {"alfa comércio", "maria", "rua a, 10", "90010000", "centro", "canoas", "sc", "11444777000161", "123/456",
          "5133334444", "", "5199998888", "Contato@Alfa.COM.br"},
         "select nome, responsavel, endereco, cep, bairro, cidade, estado, cnpj, insc_estadual, fone1, fone2, fone3,"
         " email, obs from fornecedores",
         {"ALFA COMÉRCIO|MARIA|RUA A, 10|90010-000|CENTRO|CANOAS|SC|11.444.777/0001-61|123/456|(51) 3333-4444|"
          "(  )     -    |(51) 9999-8888|contato@alfa.com.br|linha 1\nlinha 2",
          "SÓ NOME|||     -   ||PORTO ALEGRE|RS|  .   .   /    -  ||(  )     -    |(  )     -    |(  )     -    ||"}},
        {kTransportadoras,
         {"rápido sul", "av. b, 20", "91000000", "sarandi", "porto alegre", "rs", "12abc34501de35", "", "5132221111",
          "abc1234", "sc", "Frete@Rapido.com"},
         "select nome, endereco, cep, bairro, cidade, estado, cnpj, insc_estadual, fone, placa, estado_placa, email,"
         " obs from transportadoras",
         {"RÁPIDO SUL|AV. B, 20|91000-000|SARANDI|PORTO ALEGRE|RS|12.ABC.345/01DE-35||(51) 3222-1111|ABC-1234|SC|"
          "frete@rapido.com|linha 1\nlinha 2",
          "SÓ NOME||     -   ||PORTO ALEGRE|RS|  .   .   /    -  ||(  )     -    |   -    |||"}},
    };
    // No answers are queued; the hook only counts what is shown.
    ui::MsgHook hook;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.c.titulo);
        TFCad_Registro* f = k.c.form();
        ASSERT_TRUE(abreInsercao(f));
        for (const QString& t : k.digitado) {
            if (auto* ck = qobject_cast<QCheckBox*>(QApplication::focusWidget()))
                ck->click(); // a space would do; the click is the same
            else
                type(nullptr, t);
            // Return moves to the next field in tab order. After the last entry the test expects
            // the focus on BtConfirmar.
            pressAndSettle(Qt::Key_Return);
        }
        // Inside the notes field Return breaks the line, so Tab is what leaves it. The stored obs
        // becomes "linha 1\nlinha 2". ICMS and natures have no such field.
        if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) {
            type(nullptr, "linha 1");
            press(nullptr, Qt::Key_Return);
            type(nullptr, "linha 2");
            pressAndSettle(Qt::Key_Tab);
        }
        // Reaching the button proves the digitado list covered every field in order.
        ASSERT_EQ(focusName(), "BtConfirmar");
        // The form stays open and emptied after this insertion, so the name-only record is typed
        // into the same form.
        pressAndSettle(Qt::Key_Return); // Enter on the button clicks it
        // Only a name: every other field as emptied.
        const QString primeiro = k.c.tabela == QLatin1String("naturezas") ? "EdNatureza" : "EdNome";
        if (primeiro == "EdNatureza")
            preenche(f, "EdCFOP", "1");
        preenche(f, primeiro, "só nome");
        f->BtConfirmar->click();
        f->reject();
        // The expected order puts the typed record before the name-only one.
        EXPECT_EQ(rows(k.consulta + " order by " + k.c.chave), k.guardado);
    }
    // Two success messages per registry, one for each of its two insertions: 4 × 2 = 8.
    EXPECT_EQ(hook.shown.size(), 8);
}

// For each registry with a CNPJ, types a value and presses Return to leave the field. A valid,
// incomplete or empty value moves on to EdInsc_Estadual. An invalid one shows kCnpjInvalido and
// keeps the focus, and a direct click on confirm is refused the same way.
TEST_F(Cadastros, AWrongCnpjKeepsTheClerkInTheField)
{
    struct Case
    {
        // fica is the masked text the field shows, e.g. "12abc34501de35" shown as
        // "12.ABC.345/01DE-35".
        QString digitado, fica, mensagem;
    };
    const QList<Case> cases = {
        {"11444777000161", "11.444.777/0001-61", ""},
        {"11444777000162", "11.444.777/0001-62", kCnpjInvalido},
        {"12abc34501de35", "12.ABC.345/01DE-35", ""}, // alphanumeric, letters in capitals
        {"12ABC34501DE53", "12.ABC.345/01DE-53", kCnpjInvalido},
        {"00000000000000", "00.000.000/0000-00", kCnpjInvalido}, // passes the check digits, yet no number
        {"1144477700016", "11.444.777/0001-6 ", ""},             // not a whole number: taken as not informed
        {"", "  .   .   /    -  ", ""},
    };
    ui::MsgHook hook;
    QString focoNaMensagem;
    hook.onShow = [&] { focoNaMensagem = focusName(); };
    for (const Cadastro* c : {&kFornecedores, &kTransportadoras}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(c->titulo, k.digitado).toStdString());
            TFCad_Registro* f = c->form();
            ASSERT_TRUE(abreInsercao(f));
            auto* cnpj = f->findChild<ui::DocNumberEdit*>("EdCNPJ");
            preenche(f, "EdCNPJ", k.digitado);
            hook.shown.clear();
            focoNaMensagem.clear();
            pressAndSettle(Qt::Key_Return);
            // docText keeps the mask's blanks, so 13 digits leave a trailing space:
            // "11.444.777/0001-6 ".
            EXPECT_EQ(cnpj->docText(), k.fica);
            if (k.mensagem.isEmpty()) {
                EXPECT_TRUE(hook.shown.isEmpty());
                EXPECT_EQ(focusName(), "EdInsc_Estadual");
            } else {
                EXPECT_EQ(texts(hook), QStringList({k.mensagem}));
                EXPECT_EQ(focoNaMensagem, "EdCNPJ");
                EXPECT_EQ(focusName(), "EdCNPJ") << "kept in the field until corrected or emptied";
                // Nor does a click straight on the confirm button write it.
                f->findChild<QLineEdit*>("EdNome")->setText("COM CNPJ ERRADO");
                hook.shown.clear();
                f->BtConfirmar->click();
                // Lets whatever the click queued run before the focus is read.
                QCoreApplication::processEvents();
                EXPECT_EQ(texts(hook).value(0), kCnpjInvalido);
                EXPECT_EQ(focusName(), "EdCNPJ");
                // SetUp emptied the tables and this test seeds none, so any row here would be the
                // refused record.
                EXPECT_EQ(number(QString("select count(*) from %1").arg(c->tabela)), 0);
            }
            f->reject();
        }
    }
}
