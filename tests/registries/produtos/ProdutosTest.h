#pragma once
// A clean product table (and the items that use products) for every test, and the
// rows the tests build on.
#include "RegistryTest.h"

#include "platform/ui/Msg.h"
#include "registries/produtos/Dm_Produtos.h"
#include "registries/produtos/Fr_Produtos.h"

#include <QLineEdit>
#include <QRadioButton>

class ProdutosTest : public RegistryTest
{
protected:
    void SetUp() override { limpa({"itens", "itens_pedidos", "itens_compras", "itens_pedidos_compras", "produtos"}); }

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

    // The frame as at start: ordered by code, no search; null after a failure.
    [[nodiscard]] static TFrProdutos* frame()
    {
        auto* fr = RegistryTest::frame<TFrProdutos>("Produtos");
        if (fr) {
            fr->EdNome->clear();
            fr->RbCodigo->setChecked(true);
            fr->atualiza_lista();
        }
        return fr;
    }
};
