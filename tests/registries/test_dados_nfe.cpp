// The NF-e data on the registry forms: the company's fiscal data and settings, the
// customer's address parts and municipality, the product's classification and taxes,
// each written and read back through its form, on pages beside the form's own fields;
// and the registries' statements on a database that has not been upgraded.
#include "RegistryTest.h"

#include "db/Database.h"
#include "db/Upgrade.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberEdit.h"
#include "registries/clientes/Dm_Clientes.h"
#include "registries/clientes/F_Cad_Clientes.h"
#include "registries/empresas/Dm_Empresas.h"
#include "registries/empresas/F_Cad_Empresas.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/produtos/F_Cad_Produtos.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Tests the NF-e fields of the company, customer and product forms. Each test inserts through its
// form and checks the defaults, and the refusal messages with their page and field. It then reads
// the saved row by SQL, reopens the record for alteration and checks the values shown. abas lists
// the visible titles of the tab widget PageControl1 and aba_atual names the current one; both give
// empty results when no such widget exists. escolhe selects the first combo item that starts with
// a prefix, and fails the test when none does. A last test builds a database with the schema alone
// and checks that the data modules' statements leave the NF-e columns out while an insert still
// works.
QStringList abas(QWidget* form)
{
    auto* t = form->findChild<QTabWidget*>("PageControl1");
    QStringList out;
    for (int i = 0; t && i < t->count(); ++i)
        if (t->isTabVisible(i))
            out << t->tabText(i);
    return out;
}

QString aba_atual(QWidget* form)
{
    auto* t = form->findChild<QTabWidget*>("PageControl1");
    return t ? t->tabText(t->currentIndex()) : QString();
}

void escolhe(QComboBox* c, const QString& inicio)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(inicio)) {
            c->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no item starts with " << inicio.toStdString();
}

} // namespace

class DadosNfe : public RegistryTest
{
protected:
    void SetUp() override
    {
        // Every test starts without rows in these tables, so the single-row selects and number()
        // below see only what the test wrote.
        limpa({"notas", "notas_compras", "pedidos", "pedidos_compras", "icms_ipi_empresa", "empresas", "clientes",
               "itens", "produtos"});
    }
};

TEST_F(DadosNfe, CompanyFiscalDataAndSettingsAreWrittenAndReadBack)
{
    TFCad_Empresas* form = TFCad_Empresas::instancia();
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    // A new company starts on its first page, with the fiscal and NF-e pages beside it.
    EXPECT_EQ(abas(form), QStringList({"Empresa", "Dados Fiscais", "NF-e"}));
    // A new company starts as a regular-regime firm in homologation.
    EXPECT_EQ(form->EdCRT->currentText(), "3 - Regime Normal");
    EXPECT_EQ(form->EdAmbiente->currentText(), "2 - Homologação");
    EXPECT_EQ(form->EdSerie->value(), 1);
    EXPECT_EQ(form->EdPIS_Aliquota->value(), 1.65);
    EXPECT_EQ(form->EdCOFINS_Aliquota->value(), 7.6);
    EXPECT_EQ(form->EdIBSCBS_Class_Trib->text(), "000001");

    // The name goes to the focused first field and is stored in uppercase.
    type(nullptr, "Metalúrgica Teste");
    form->EdRazao_Social->setText("METALÚRGICA TESTE INDÚSTRIA LTDA");
    form->EdCNPJ->setDocText("11.222.333/0001-81");
    form->EdInsc_Estadual->setText("0960012345");
    form->EdEndereco->setText("AV. ASSIS BRASIL");
    form->EdNumero->setText("1500");
    form->EdBairro->setText("SÃO SEBASTIÃO");
    form->EdEstado->setText("RS");
    // Only the municipality key is set here. The saved row shows cidade filled with "Porto
    // Alegre", the name the lookup later shows for it.
    form->EdMunicipio->setKey(4314902);
    form->EdCEP->setMaskedText("91010-000");
    // The trailing space keeps the prefix to one whole code, so "1 " matches "1 - ..." but not an
    // item whose code begins with 1 and goes on.
    escolhe(form->EdTipo_Pagamento, "17 ");
    form->EdCertificado->setText("/tmp/certificado.pfx");
    // A code of the wrong length is told at its field, on its page.
    form->EdPIS_CST->setText("1");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList{"O CST do PIS deve ter 2 dígitos."});
    EXPECT_EQ(aba_atual(form), "NF-e");
    EXPECT_EQ(focusName(), "EdPIS_CST");
    form->EdPIS_CST->setText("01");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook).last(), "Empresa cadastrada com sucesso.");
    rejeita(form);

    // Columns the test never set come from the form's defaults in the saved row: nfe_serie 1,
    // nfe_ambiente 2, ind_presenca 9, pis_aliquota 1.65 and cbs_aliquota 0.9.
    const QString colunas = "nome, razao_social, cnpj, insc_estadual, crt, endereco, numero, bairro, cod_municipio, "
                            "cidade, estado, cep, nfe_serie, nfe_ambiente, tipo_pagamento, ind_presenca, pis_cst, "
                            "pis_aliquota, cbs_aliquota, certificado";
    EXPECT_EQ(rows("select " + colunas + " from empresas"),
              QStringList{"METALÚRGICA TESTE|METALÚRGICA TESTE INDÚSTRIA LTDA|11.222.333/0001-81|0960012345|3|"
                          "AV. ASSIS BRASIL|1500|SÃO SEBASTIÃO|4314902|Porto Alegre|RS|91010-000|1|2|17|9|01|1.65|"
                          "0.9|/tmp/certificado.pfx"});

    // Opened again, the form shows what was written; the environment changes to production.
    const int cod = number("select cod_empresa from empresas");
    ASSERT_TRUE(abreAlteracao(form, "empresas", "cod_empresa", cod));
    EXPECT_EQ(form->EdMunicipio->displayText(), "Porto Alegre");
    EXPECT_EQ(form->EdTipo_Pagamento->currentText(), "17 - PIX");
    EXPECT_EQ(form->EdCNPJ->text(), "11.222.333/0001-81");
    // Only the environment changes, and the other columns compared must survive the update.
    escolhe(form->EdAmbiente, "1 ");
    form->BtConfirmar->click();
    EXPECT_EQ(rows("select nfe_ambiente, cidade, razao_social from empresas"),
              QStringList{"1|Porto Alegre|METALÚRGICA TESTE INDÚSTRIA LTDA"});
}

TEST_F(DadosNfe, CustomerMunicipalityIsLookedUpByStateAndName)
{
    TFCad_Clientes* form = TFCad_Clientes::instancia();
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    EXPECT_EQ(abas(form), QStringList({"Dados Gerais", "NF-e"}));
    type(nullptr, "Cliente Paulista");
    // The state is set before the search, because the municipality lookup lists only that state's
    // municipalities.
    form->EdEstado->setText("SP");
    form->EdCidade->setText("SAO PAULO");
    // Index 1 is the NF-e page, the second entry that abas returns.
    form->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(1);
    form->EdNumero->setFocus();
    type(nullptr, "3000");
    form->EdComplemento->setFocus();
    type(nullptr, "galpão 2");
    // Typing a name's first letters picks the state's municipality, which names the city.
    form->EdMunicipio->setFocus();
    // A lowercase prefix without accents finds the municipality. The city field then takes the
    // uppercase, accented name "SÃO PAULO".
    type(nullptr, "sao pau");
    EXPECT_EQ(form->EdMunicipio->key(), 3550308);
    EXPECT_EQ(form->EdCidade->text(), "SÃO PAULO");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook), QStringList{"Cliente cadastrado com sucesso."});
    rejeita(form);
    EXPECT_EQ(rows("select nome, cidade, estado, numero, complemento, cod_municipio from clientes"),
              QStringList{"CLIENTE PAULISTA|SÃO PAULO|SP|3000|GALPÃO 2|3550308"});

    // Another state lists its own municipalities only.
    const int cod = number("select cod_cliente from clientes");
    ASSERT_TRUE(abreAlteracao(form, "clientes", "cod_cliente", cod));
    EXPECT_EQ(form->EdMunicipio->displayText(), "São Paulo");
    EXPECT_EQ(form->EdNumero->text(), "3000");
    // Changing the state clears the municipality key to -1, so the code set next must belong to
    // the new state's list.
    form->EdEstado->setText("RJ");
    EXPECT_EQ(form->EdMunicipio->key(), -1);
    form->EdMunicipio->setKey(3304557);
    form->BtConfirmar->click();
    EXPECT_EQ(rows("select estado, cod_municipio from clientes"), QStringList{"RJ|3304557"});
}

TEST_F(DadosNfe, ProductClassificationAndTaxCodes)
{
    TFCad_Produtos* form = TFCad_Produtos::instancia();
    ui::MsgHook hook;
    ASSERT_TRUE(abreInsercao(form));
    EXPECT_EQ(abas(form), QStringList({"Dados Gerais", "NF-e"}));
    // A new product starts with these defaults, so a product can be saved without any barcode.
    EXPECT_EQ(form->EdGTIN->text(), "SEM GTIN");
    EXPECT_EQ(form->EdIPI_Enquadramento->text(), "999");
    EXPECT_EQ(form->EdOrigem->currentText(), "0 - Nacional");
    form->EdCodigo->setText("P1");
    form->EdNome->setText("CHAPA");
    // A sale's CF of 8 digits is the NCM when none was typed.
    form->EdCF_Venda->setFocus();
    // An 8-digit sale CF is copied to the empty NCM when the field is left with Tab.
    type(nullptr, "72083990");
    pressAndSettle(Qt::Key_Tab);
    EXPECT_EQ(form->EdNCM->text(), "72083990");
    form->EdCEST->setText("1004300");
    escolhe(form->EdOrigem, "2 ");
    form->EdPIS_CST->setText("50");
    // A barcode whose check digit is wrong is refused.
    form->EdGTIN->setText("7891000315508");
    form->BtConfirmar->click();
    ASSERT_EQ(texts(hook).size(), 1);
    EXPECT_TRUE(texts(hook)[0].startsWith("O GTIN deve ser \"SEM GTIN\""));
    EXPECT_EQ(focusName(), "EdGTIN");
    form->EdGTIN->setText("7891000315507");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook).last(), "Produto cadastrado com sucesso.");
    rejeita(form);
    EXPECT_EQ(rows("select codigo, cf, ncm, cest, gtin, origem, ipi_cst, ipi_enquadramento, pis_cst, cofins_cst "
                   "from produtos"),
              QStringList{"P1|72083990|72083990|1004300|7891000315507|2|50|999|50|"});

    const int cod = number("select cod_produto from produtos");
    ASSERT_TRUE(abreAlteracao(form, "produtos", "cod_produto", cod));
    EXPECT_EQ(form->EdOrigem->currentText(), "2 - Estrangeira, adquirida no mercado interno");
    EXPECT_EQ(form->EdGTIN->text(), "7891000315507");
    // A seven-digit NCM is refused; rejecting the form leaves the stored eight digits untouched.
    form->EdNCM->setText("7208399");
    form->BtConfirmar->click();
    EXPECT_EQ(texts(hook).last(), "O NCM deve ter 8 dígitos.");
    rejeita(form);
    EXPECT_EQ(rows("select ncm from produtos"), QStringList{"72083990"});
}

// On a database of today's schema alone, the registries write what they always wrote.
TEST(DadosNfeSemAtualizacao, RegistryStatementsLeaveTheNfeColumnsOut)
{
    // The database gets the schema without the upgrade, and temNfe must report it as such.
    const QString name = testsupport::newDatabaseName("sem-nfe");
    testsupport::createSchemaOnly(name);
    TDmConexao cx([name] { return name; });
    EXPECT_FALSE(db::temNfe(cx.Db));
    TDmEmpresas empresas(cx);
    TDmClientes clientes(cx);
    TDmProdutos produtos(cx);
    // Every insert and update statement of the three modules is checked for the upper-case names
    // of the NF-e columns.
    for (fb::Query* q : {&empresas.Qy_ins, &empresas.Qy_up, &clientes.Qy_ins, &clientes.Qy_up, &produtos.Qy_ins,
                         &produtos.Qy_up})
        EXPECT_FALSE(q->sqlText().contains("COD_MUNICIPIO") || q->sqlText().contains("NCM")
                     || q->sqlText().contains("RAZAO_SOCIAL"))
            << q->sqlText().toStdString();
    // An insert with only the name still works. After the commit on the update transaction, the
    // read transaction counts one company.
    empresas.Qy_ins.setText("nome", "EMPRESA");
    empresas.Qy_ins.execute();
    cx.Trans_Update.commit();
    fb::Query q(cx.Transaction, "q", "select count(*) from empresas");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 1);
}
