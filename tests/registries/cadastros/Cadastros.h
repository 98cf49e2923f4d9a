#pragma once
// Natures of operation, ICMS rates, suppliers and carriers: the registries of these tests,
// each described once so that a rule is a table over them.
#include "RegistryTest.h"

#include "patterns/Fr_Registro.h"
#include "platform/ui/Msg.h"
#include "registries/fornecedores/F_Cad_fornecedor.h"
#include "registries/icms/F_Cad_ICMS.h"
#include "registries/naturezas/F_Cad_Naturezas.h"
#include "registries/naturezas/Fr_Naturezas.h"
#include "registries/transportadoras/F_Cad_Transportadoras.h"

#include <QLineEdit>
#include <functional>

struct Cadastro
{
    const char* titulo; // of its frame in the main window
    std::function<TFCad_Registro*()> form;
    const char* tabela;
    const char* chave;
    const char* nome; // the column that names a record
};

inline const Cadastro kNaturezas{"Naturezas", [] { return static_cast<TFCad_Registro*>(TFCad_Naturezas::instancia()); },
                                 "naturezas", "cod_natureza", "natureza"};
inline const Cadastro kIcms{"Alíquotas de ICMS", [] { return static_cast<TFCad_Registro*>(TFCad_ICMS::instancia()); },
                            "icms", "cod_icms", "nome"};
inline const Cadastro kFornecedores{"Fornecedores",
                                    [] { return static_cast<TFCad_Registro*>(TFCad_fornecedor::instancia()); },
                                    "fornecedores", "cod_fornecedor", "nome"};
inline const Cadastro kTransportadoras{"Transportadoras",
                                       [] { return static_cast<TFCad_Registro*>(TFCad_Transportadoras::instancia()); },
                                       "transportadoras", "cod_transportadora", "nome"};

class Cadastros : public RegistryTest
{
protected:
    void SetUp() override
    {
        inesperadas.defaultAnswer = false;
        limpa();
    }
    static void limpa()
    {
        RegistryTest::limpa({"notas", "notas_compras", "pedidos", "pedidos_compras", "naturezas", "icms",
                             "fornecedores", "transportadoras"});
    }
    void TearDown() override
    {
        for (const Cadastro* c : {&kNaturezas, &kIcms, &kFornecedores, &kTransportadoras})
            rejeita(c->form());
        EXPECT_TRUE(inesperadas.shown.isEmpty()) << texts(inesperadas).join(" / ").toStdString();
    }

    // A message no test waits for is recorded here instead of blocking the run in a box
    // nobody closes; the tests that expect messages hold their own hook.
    ui::MsgHook inesperadas;

    // Two records of each registry, to collide with.
    static void semeia()
    {
        exec("insert into naturezas (cfop, natureza, venda) values (5101, 'VENDA DE PRODUCAO', 'S')");
        exec("insert into naturezas (cfop, natureza, venda) values (5102, 'VENDA DE MERCADORIA', 'S')");
        exec("insert into icms (nome, icms, base_reduzida) values ('RS 17', 17, 0)");
        exec("insert into icms (nome, icms, base_reduzida) values ('SC 12', 12, 41.667)");
        exec("insert into fornecedores (nome) values ('ALFA')");
        exec("insert into fornecedores (nome) values ('BETA')");
        exec("insert into transportadoras (nome) values ('GAMA')");
        exec("insert into transportadoras (nome) values ('DELTA')");
        FPrincipal->carrega_querys();
    }
    static int chave(const Cadastro& c, const QString& nome)
    {
        return number(QString("select %1 from %2 where %3='%4'").arg(c.chave, c.tabela, c.nome, nome));
    }

    // The registry's form as its frame opens it on the stored record of this name.
    [[nodiscard]] static bool abreAlteracao(const Cadastro& c, const QString& nome)
    {
        return RegistryTest::abreAlteracao(c.form(), c.tabela, c.chave, chave(c, nome), c.nome);
    }
    // Replaces a field's text as the clerk would: in the field, everything selected.
    static void preenche(QWidget* form, const QString& campo, const QString& texto)
    {
        auto* e = form->findChild<QLineEdit*>(campo);
        ASSERT_TRUE(e) << campo.toStdString();
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        if (texto.isEmpty())
            press(nullptr, Qt::Key_Delete);
        else
            type(nullptr, texto);
    }
};
