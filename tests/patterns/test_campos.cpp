/*
 * Exercises campos::Tabela, which binds table columns to form widgets under a Regra. preenche
 * fills an insert's parameters from the widgets, carrega loads a row back into them, and limpa
 * empties them. percorre drives each list of Caso through a fixed round: type into one set of
 * widgets and insert, read the row into a second set, load a row of defaults, then empty the first
 * set and insert again. Each stage compares the stored text from gravado and the shown text from
 * visto against the case's expected strings. Further tests cover padded values, emptying by widget
 * kind, and the bindings and statements Tabela refuses.
 */
#include "patterns/Campos.h"

#include "support/GridDb.h"

#include "platform/grid/LookupBox.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <stdexcept>

using campos::Regra;

namespace {

// What a field shows.
QString visto(QWidget* w)
{
    // The first cast that matches decides how a widget is rendered, so a widget that is more than
    // one of these kinds takes the earliest branch; any kind not listed renders as "?".
    if (auto* lookup = qobject_cast<ui::LookupBox*>(w))
        return lookup->displayText();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* masked = qobject_cast<ui::MaskEdit*>(w))
        return masked->maskedText(); // blanks as spaces, where the text drops them
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? "[x]" : "[ ]";
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    return "?";
}

// One column of a form: the widget that shows it, what the clerk enters, what is stored,
// and what the widget shows again from that row, from a row of nulls and emptied. The
// emptied form is then written too.
struct Caso
{
    QString coluna;
    // cria is called twice per case, once for the typed form and once for the read form, so the
    // two never share a widget.
    std::function<QWidget*()> cria;
    Regra regra;
    // Sets the value through the widget's own setter, as a clerk's entry would end up.
    std::function<void(QWidget*)> digita;
    QString gravado, mostrado, mostradoNulo, limpo, gravadoLimpo;
};

// Casts a case's widget to the kind its typing lambda needs; a mismatch is recorded by EXPECT_NE
// without stopping the test, and the null comes back to the caller.
template <typename W>
W* como(QWidget* w)
{
    auto* c = qobject_cast<W*>(w);
    EXPECT_NE(c, nullptr);
    return c;
}

class CamposTest : public GridDb
{
protected:
    // Two representatives give the lookup a real choice; BRUNO's generated key is read in SetUp
    // and used as the expected stored value.
    void seed() override
    {
        exec("insert into representantes (nome, comissao) values ('ANA', 3)");
        exec("insert into representantes (nome, comissao) values ('BRUNO', 5)");
    }

    void SetUp() override
    {
        // The base setup runs first, because reps reads through the fixture's reading transaction.
        GridDb::SetUp();
        reps.open();
        // Fatal if BRUNO is missing, since every later use of bruno would then compare against -1.
        ASSERT_TRUE(reps.locate("NOME", "BRUNO"));
        bruno = reps.asInt("COD_REPRESENTANTE");
    }

    // The column as stored, "<null>" for null; dates (timestamps in this dialect) as dd/MM/yyyy hh:mm.
    QString gravado(const QString& tabela, const QString& chave, int cod, const QString& coluna)
    {
        // The arguments fill %1, %2 and %3 in order, giving for example "select CEP from clientes
        // where cod_cliente = :cod".
        fb::Query q(reading, "le", QString("select %1 from %2 where %3 = :cod").arg(coluna, tabela, chave));
        q.setInt("cod", cod);
        q.open();
        EXPECT_FALSE(q.isEmpty());
        const QVariant v = q.value(coluna);
        // An invalid QVariant is how the query hands back a null, so the expectations can tell
        // null from an empty string.
        if (!v.isValid())
            return "<null>";
        // Dates arrive as timestamps, so a date of 17/05/2024 compares as "17/05/2024 00:00".
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().toString("dd/MM/yyyy hh:mm");
        return q.asString(coluna);
    }

    // Writes a row of `tabela` from the widgets; its key.
    int insere(const campos::Tabela& t, const QString& tabela, const QString& chave)
    {
        // Each parameter is named after its column. For columns NOME and CEP of clientes the
        // statement reads "insert into clientes (NOME, CEP) values (:NOME, :CEP) returning
        // cod_cliente".
        QStringList colunas;
        for (const campos::Vinculo& v : t.vinculos())
            colunas << v.coluna;
        fb::Query ins(update, "Qy_ins",
                      QString("insert into %1 (%2)\nvalues (:%3)\nreturning %4")
                          .arg(tabela, colunas.join(", "), colunas.join(", :"), chave));
        // preenche sets each bound parameter from its widget; a later test shows it throws
        // fb::Error when the statement lacks one of the columns.
        t.preenche(ins);
        ins.execute();
        const int cod = ins.value(chave).toInt();
        // The commit comes before the row is read back through the separate reading transaction.
        update.commit();
        return cod;
    }

    // The whole round over one table: the form as typed, written and read back into a
    // second form; a row of nulls; the form emptied, and written so.
    void percorre(const QString& tabela, const QString& chave, const QList<Caso>& casos)
    {
        // The hook collects any message shown during the round, and the final check requires that
        // none appeared.
        ui::MsgHook hook; // a field's check refusing a value would show here
        // The two parent widgets own every widget cria makes and delete them when percorre
        // returns.
        QWidget digitado, lido;
        campos::Tabela entrada, saida;
        for (const Caso& c : casos) {
            QWidget* w = c.cria();
            w->setParent(&digitado);
            c.digita(w);
            entrada.acrescenta({{c.coluna, w, c.regra}});
            QWidget* r = c.cria();
            r->setParent(&lido);
            saida.acrescenta({{.coluna = c.coluna, .campo = r, .regra = c.regra}});
        }

        // The insert key is fixed here; gravado and the Qy_registro select both look the row up by
        // it.
        const int cod = insere(entrada, tabela, chave);
        fb::Query registro(reading, "Qy_registro", QString("select * from %1 where %2 = :cod").arg(tabela, chave));
        registro.setInt("cod", cod);
        registro.open();
        saida.carrega(registro);
        // Index i of vinculos() is matched to casos[i], which relies on the bindings staying in
        // the order they were added.
        for (int i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(casos[i].coluna.toStdString());
            EXPECT_EQ(gravado(tabela, chave, cod, casos[i].coluna), casos[i].gravado);
            EXPECT_EQ(visto(saida.vinculos()[i].campo), casos[i].mostrado);
        }

        // A row of default values leaves the bound columns at their defaults, null here, and gives
        // the mostradoNulo expectations.
        fb::Query vazio(update, "Qy_vazio", QString("insert into %1 default values returning %2").arg(tabela, chave));
        vazio.execute();
        // The query is closed before its parameter changes, and the commit comes before the reopen
        // so the new row is visible.
        registro.close();
        registro.setInt("cod", vazio.value(chave).toInt());
        update.commit();
        registro.open();
        saida.carrega(registro);
        for (int i = 0; i < casos.size(); ++i)
            EXPECT_EQ(visto(saida.vinculos()[i].campo), casos[i].mostradoNulo) << casos[i].coluna.toStdString();

        // Emptying goes through the table's rules. In the customer case COMISSAO_REPRESENTANTE
        // then shows blank yet is stored as "0", and COD_REPRESENTANTE is stored as "-1".
        entrada.limpa();
        const int codLimpo = insere(entrada, tabela, chave);
        for (int i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(casos[i].coluna.toStdString());
            EXPECT_EQ(visto(entrada.vinculos()[i].campo), casos[i].limpo);
            EXPECT_EQ(gravado(tabela, chave, codLimpo, casos[i].coluna), casos[i].gravadoLimpo);
        }
        EXPECT_TRUE(hook.shown.isEmpty()) << hook.shown.value(0).text.toStdString();
    }

    // Ordered by name; it is both the lookup's source and the query SetUp searches for BRUNO.
    fb::Query reps{reading, "Qy_representantes", "select cod_representante, nome from representantes order by nome"};
    int bruno = -1;
};

// Each call of the returned factory makes a fresh widget of kind W.
template <typename W>
std::function<QWidget*()> cria()
{
    return [] { return new W; };
}

// The mask is captured by value, so every widget made later gets the same mask.
std::function<QWidget*()> mascara(const QString& mascara)
{
    return [mascara] { return new ui::MaskEdit(mascara); };
}

TEST_F(CamposTest, ACustomerRoundTripsThroughTheDatabase)
{
    auto representante = [this] {
        auto* box = new ui::LookupBox;
        // The lookup stores COD_REPRESENTANTE and shows NOME, so the stored key of bruno is shown
        // as "BRUNO".
        box->setSource(&reps, "COD_REPRESENTANTE", "NOME");
        return box;
    };
    auto cnpj = [] {
        auto* doc = new ui::DocNumberEdit;
        doc->setMode(core::DocMode::Cnpj);
        return doc;
    };
    const QString cnpjVazio = "  .   .   /    -  ";
    // clang-format off
    const QList<Caso> casos = {
        {"NOME", cria<QLineEdit>(), Regra::PorTipo,
         [](QWidget* w) { como<QLineEdit>(w)->setText("ÁGUA VIVA LTDA "); },
         "ÁGUA VIVA LTDA ", "ÁGUA VIVA LTDA ", "", "", ""},
        {"CEP", mascara("99999-999;1; "), Regra::PorTipo,
         [](QWidget* w) { como<ui::MaskEdit>(w)->setMaskedText("90010000"); },
         "90010-000", "90010-000", "     -   ", "     -   ", "     -   "},
        {"CNPJ", cnpj, Regra::PorTipo,
         [](QWidget* w) { como<ui::DocNumberEdit>(w)->setMaskedText("11444777000161"); },
         "11.444.777/0001-61", "11.444.777/0001-61", cnpjVazio, cnpjVazio, cnpjVazio},
        {"COD_REPRESENTANTE", representante, Regra::PorTipo,
         [this](QWidget* w) { como<ui::LookupBox>(w)->setKey(bruno); },
         QString::number(bruno), "BRUNO", "", "", "-1"},
        // Blank when null or emptied; written as 0 all the same.
        {"COMISSAO_REPRESENTANTE", cria<ui::NumberEdit>(), Regra::NuloEmBranco,
         [](QWidget* w) { como<ui::NumberEdit>(w)->setValue(5.5); },
         "5.5", "5,50", "", "", "0"},
        {"OBS", cria<QPlainTextEdit>(), Regra::PorTipo,
         [](QWidget* w) { como<QPlainTextEdit>(w)->setPlainText("linha 1\nlinha 2"); },
         "linha 1\nlinha 2", "linha 1\nlinha 2", "", "", ""},
    };
    // clang-format on
    percorre("clientes", "cod_cliente", casos);
}

TEST_F(CamposTest, AnInvoiceHeaderRoundTripsThroughTheDatabase)
{
    auto especie = [] {
        auto* combo = new QComboBox;
        combo->addItems({"", "CAIXA", "VOLUME"});
        return combo;
    };
    auto tipo = [] {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems({"CLIENTE", "FORNECEDOR"});
        return combo;
    };
    auto frete = [] {
        auto* spin = new QDoubleSpinBox;
        // The maximum is raised so 12.5 and larger values are not clamped by the default maximum.
        spin->setMaximum(1e6);
        return spin;
    };
    const QString dataVazia = "  /  /    ";
    // clang-format off
    const QList<Caso> casos = {
        {"NUM_NOTA", cria<QLineEdit>(), Regra::Inteiro,
         [](QWidget* w) { como<QLineEdit>(w)->setText("001234"); },
         "1234", "1234", "", "", "0"},
        // Volumes: a count or a number that is no integer is not stored as 0 but as null.
        {"NUMERO", cria<QLineEdit>(), Regra::InteiroOuNulo,
         [](QWidget* w) { como<QLineEdit>(w)->setText("42"); },
         "42", "42", "", "", "<null>"},
        {"QUANTIDADE", cria<QLineEdit>(), Regra::InteiroOuNulo,
         [](QWidget* w) { como<QLineEdit>(w)->setText("1.234"); },
         "<null>", "", "", "", "<null>"},
        {"MARCA", cria<QLineEdit>(), Regra::Aparado,
         [](QWidget* w) { como<QLineEdit>(w)->setText("  ACME  "); },
         "ACME", "ACME", "", "", ""},
        {"DATA_EMISSAO", cria<ui::DateEdit>(), Regra::PorTipo,
         [](QWidget* w) { como<ui::DateEdit>(w)->setDate(QDate(2024, 5, 17)); },
         "17/05/2024 00:00", "17/05/2024", dataVazia, dataVazia, "<null>"},
        {"PESO_BRUTO", cria<ui::NumberEdit>(), Regra::PorTipo,
         [](QWidget* w) { como<ui::NumberEdit>(w)->setValue(1234.5); },
         "1234.5", "1.234,50", "0,00", "0,00", "0"},
        {"FATURA1_PAGO", cria<QCheckBox>(), Regra::PorTipo,
         [](QWidget* w) { como<QCheckBox>(w)->setChecked(true); },
         "S", "[x]", "[ ]", "[ ]", "N"},
        {"ESPECIE", especie, Regra::PorTipo,
         [](QWidget* w) { como<QComboBox>(w)->setCurrentIndex(2); },
         "VOLUME", "VOLUME", "", "", ""},
        {"TIPO_CLIENTE", tipo, Regra::PorTipo,
         [](QWidget* w) { como<QComboBox>(w)->setEditText(" OUTRO "); },
         "OUTRO", "OUTRO", "", "", ""},
        {"FATURAS", cria<QSpinBox>(), Regra::PorTipo,
         [](QWidget* w) { como<QSpinBox>(w)->setValue(7); },
         "7", "7", "0", "0", "0"},
        {"VALOR_FRETE", frete, Regra::PorTipo,
         [](QWidget* w) { como<QDoubleSpinBox>(w)->setValue(12.5); },
         "12.5", "12,50", "0,00", "0,00", "0"},
        {"DADOS_ADICIONAIS", cria<QTextEdit>(), Regra::PorTipo,
         [](QWidget* w) { como<QTextEdit>(w)->setPlainText("texto\nlivre"); },
         "texto\nlivre", "texto\nlivre", "", "", ""},
    };
    // clang-format on
    percorre("notas", "cod_nota", casos);
}

// A combo box finds its entry though the column holds it padded, as fixed-width columns did.
TEST_F(CamposTest, ComboBoxesFindTheirEntryByTheTrimmedText)
{
    // The value is stored with trailing blanks, and "starting with" still finds it.
    exec("insert into notas (especie) values ('CAIXA   ')");
    fb::Query registro(reading, "Qy_registro", "select especie from notas where especie starting with 'CAIXA'");
    registro.open();
    QComboBox especie;
    especie.addItems({"", "CAIXA", "VOLUME"});
    // No rule is given, so the binding takes the table's default, and carrega must match the
    // padded value to the trimmed entry.
    campos::Tabela({{"ESPECIE", &especie}}).carrega(registro);
    // Index 1 is "CAIXA" in the list built above.
    EXPECT_EQ(especie.currentIndex(), 1);
}

// An "S" mark read padded (a CHAR column of a database carried over) still ticks its box.
TEST_F(CamposTest, CheckBoxesReadTheirMarkTrimmed)
{
    // Trailing padding from a CHAR, leading padding from a VARCHAR, and a padded "N"; rdb$database
    // is Firebird's single-row system table.
    fb::Query registro(reading, "Qy_registro",
                       "select cast('S  ' as char(3)) as a, cast(' S' as varchar(3)) as b, 'N ' as c from rdb$database");
    registro.open();
    QCheckBox a, b, c;
    // c starts checked, so the check below shows that loading "N " actually unticks it.
    c.setChecked(true);
    campos::Tabela({{"A", &a}, {"B", &b}, {"C", &c}}).carrega(registro);
    EXPECT_TRUE(a.isChecked());
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(c.isChecked());
}

TEST_F(CamposTest, EmptyingOneWidgetByItsKind)
{
    QWidget form;
    auto* amount = new ui::NumberEdit(&form);
    amount->setValue(3);
    auto* check = new QCheckBox(&form);
    check->setChecked(true);
    auto* label = new QLabel("Nome:", &form);
    // Inner editors belong to their owners: emptying one alone would leave a spin box
    // showing nothing while it holds 7.
    auto* spin = new QSpinBox(&form);
    spin->setValue(7);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setEditText("OUTRO");

    // Only the inner children of the form's widgets are emptied here, such as the spin box's and
    // the editable combo's line editors; their owners must keep showing 7 and OUTRO.
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w->parentWidget() != &form)
            campos::limpa(w);
    EXPECT_EQ(spin->text(), "7");
    EXPECT_EQ(spin->value(), 7);
    EXPECT_EQ(combo->currentText(), "OUTRO");

    // Emptying every widget clears spin and combo through their owners, leaves the label's
    // caption, and resets the NumberEdit to "0,00".
    for (QWidget* w : form.findChildren<QWidget*>())
        campos::limpa(w);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(combo->currentText(), "");
    EXPECT_EQ(amount->text(), "0,00") << "blank is a table's rule for its column, not the kind's";
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(label->text(), "Nome:");
}

TEST_F(CamposTest, MistakesInTheFormsCodeAreRefused)
{
    QWidget form;
    auto* label = new QLabel(&form);
    auto* amount = new ui::NumberEdit(&form);
    auto* text = new QLineEdit(&form);
    auto* doc = new ui::MaskEdit(&form);
    struct Caso
    {
        const char* porque;
        campos::Vinculo v;
    };
    // Each binding must be refused with invalid_argument, and the table must stay empty after the
    // refusal.
    const Caso casos[] = {
        {"no widget", {"NOME", nullptr}},
        {"a widget no rule knows", {"NOME", label}},
        {"trimming a number", {"PESO", amount, Regra::Aparado}},
        {"a blank text field", {"NOME", text, Regra::NuloEmBranco}},
        {"a masked field as an integer", {"CEP", doc, Regra::Inteiro}},
    };
    for (const Caso& c : casos) {
        campos::Tabela t;
        EXPECT_THROW(t.acrescenta({c.v}), std::invalid_argument) << c.porque;
        EXPECT_TRUE(t.vinculos().isEmpty()) << c.porque;
    }

    // A statement or a row without a bound column: the field would be lost, or never shown.
    campos::Tabela t({{"NOME", text}, {"COMISSAO", amount}});
    text->setText("ANA");
    fb::Query ins(update, "Qy_ins", "insert into representantes (nome) values (:nome)");
    try {
        t.preenche(ins);
        ADD_FAILURE() << "a column the statement lacks was dropped";
    } catch (const fb::Error& e) {
        // The error text names the statement and the missing parameter.
        EXPECT_EQ(e.text(), "A instrução Qy_ins não tem o parâmetro COMISSAO.");
    }
    fb::Query lista(reading, "Qy_lista", "select nome from representantes");
    lista.open();
    // The row has no COMISSAO column, so loading it into the widgets must fail.
    EXPECT_THROW(t.carrega(lista), fb::Error);
}

} // namespace
