#pragma once
// The purchase documents over the sales fixture's started program: suppliers of their
// own, products with purchase values, a purchase header to save, and the purchase rows as
// committed or as the open purchase document sees them.
#include "purchases/notas_compras/dm_notas_compras.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "sales/NotasTest.h"

class ComprasTest : public NotasTest
{
public:
    static void SetUpTestSuite()
    {
        NotasTest::SetUpTestSuite();
        s_fornecedor = fornecedor("FORNECEDOR UM");
        s_fornecedor2 = fornecedor("FORNECEDOR DOIS");
    }

protected:
    void TearDown() override
    {
        DmConexao->trans_Notas_Compras.rollback();
        NotasTest::TearDown();
    }

public:
    static int fornecedor(const QString& nome)
    {
        return insere(
            QStringLiteral("insert into fornecedores (nome) values ('%1') returning cod_fornecedor").arg(nome));
    }
    // The header columns a saved purchase invoice (or order: its number's column) needs.
    static std::function<void(fb::Query&)> compra(int cod_empresa, int numero, int cod_fornecedor = s_fornecedor,
                                                  const char* coluna = "NUM_NOTA")
    {
        return [=](fb::Query& q) {
            q.setInt("COD_EMPRESA", cod_empresa);
            q.setInt(coluna, numero);
            q.setInt("COD_FORNECEDOR", cod_fornecedor);
            q.setInt("COD_NATUREZA", -1);
            q.setInt("COD_TRANSPORTADORA", -1);
            q.setDate("DATA_EMISSAO", QDate(2024, 5, 2));
            q.setInt("FATURAS", 0);
            q.setInt("CASAS_DECIMAIS", 2);
        };
    }
    static int nota_compra(int cod_empresa, int numero, const QList<documento::Item>& itens = {},
                           int cod_fornecedor = s_fornecedor)
    {
        return salvo(dmnotas_compras->documento, compra(cod_empresa, numero, cod_fornecedor), itens);
    }
    static int pedido_compra(int cod_empresa, int numero, const QList<documento::Item>& itens = {},
                             int cod_fornecedor = s_fornecedor)
    {
        return salvo(dmpedidos_compras->documento, compra(cod_empresa, numero, cod_fornecedor, "NUM_PEDIDO"), itens);
    }
    // Stock as the purchase document being edited sees it (its own moves included).
    static double estoque_compra(int cod_produto)
    {
        fb::Query q(DmConexao->trans_Notas_Compras, "estoque", "select quantidade from produtos where cod_produto=:c");
        q.setInt("c", cod_produto);
        q.open();
        return q.asDouble("quantidade");
    }
    // The items of a purchase invoice as committed, "cod_produto|quantidade" in cod_item order.
    static QStringList itens_compra(int cod_nota)
    {
        return rows(
            QStringLiteral("select cod_produto, quantidade from itens_compras where cod_nota=%1 order by cod_item")
                .arg(cod_nota));
    }

    static inline int s_fornecedor = -1;
    static inline int s_fornecedor2 = -1;
};
