#pragma once
// A clean product table (and the items that use products) for every test, and the
// rows the tests build on.
#include "RegistryTest.h"

#include "platform/ui/Msg.h"
#include "registries/Dm_Produtos.h"
#include "registries/Fr_Produtos.h"

#include <QLineEdit>
#include <QRadioButton>

class ProdutosTest : public RegistryTest
{
protected:
    void SetUp() override
    {
        for (const char* t : {"itens", "itens_pedidos", "itens_compras", "itens_pedidos_compras", "produtos"})
            exec(QString("delete from %1").arg(t));
        FPrincipal->carrega_querys();
    }

    static int insere(const QString& codigo, const QString& nome, double preco = 0, double quantidade = 0,
                      const QString& medida = {})
    {
        exec(QString("insert into produtos (codigo, nome, preco, quantidade, medida) values ('%1', '%2', %3, %4, '%5')")
                 .arg(codigo, nome)
                 .arg(preco)
                 .arg(quantidade)
                 .arg(medida));
        return number("select max(cod_produto) from produtos");
    }
    // An item of a sales invoice ("itens"), order ("itens_pedidos") or purchase document.
    static void item(const char* tabela, int produto, int documento = 1)
    {
        const char* chave = QByteArray(tabela).contains("pedidos") ? "cod_pedido" : "cod_nota";
        exec(QString("insert into %1 (%2, cod_produto, quantidade) values (%3, %4, 1)")
                 .arg(tabela, chave)
                 .arg(documento)
                 .arg(produto));
    }

    static QStringList texts(const ui::MsgHook& hook)
    {
        QStringList out;
        for (const auto& s : hook.shown)
            out << s.text;
        return out;
    }

    // The frame as at start: ordered by code, no search.
    static TFrProdutos* frame()
    {
        testsupport::activate(FPrincipal);
        EXPECT_TRUE(FPrincipal->mostra_frame("Produtos"));
        auto* fr = static_cast<TFrProdutos*>(FPrincipal->frame("Produtos"));
        fr->EdNome->clear();
        fr->RbCodigo->setChecked(true);
        fr->atualiza_lista();
        return fr;
    }
    // Selects a row of the list as a click would.
    static void seleciona(TFrProdutos* fr, const QString& codigo)
    {
        ASSERT_TRUE(DmProdutos->Qy_lista.locate("CODIGO", codigo));
        fr->Grid->syncFromQuery();
        fr->Grid->setFocus();
    }
    // The display column of a lookup list, in its order.
    static QStringList lista(fb::Query& q, const QString& campo)
    {
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r)
            out << q.cell(r, q.fieldIndex(campo)).toString();
        return out;
    }
};
