#pragma once
// "Cadastro de Pedidos": enters and alters one sales order, its items (which never move
// stock) and the values computed from them, in the sales document transaction.
#include "patterns/F_Cad_Registro.h"
#include "sales/F_Cad_Venda.h"

class TFCad_Itens_Pedidos;

class TFCad_Pedidos : public TFCad_Venda
{
    Q_OBJECT
public:
    explicit TFCad_Pedidos(QWidget* parent = nullptr);
    static TFCad_Pedidos* instancia() { return registro::instancia<TFCad_Pedidos>(); }

    TFCad_Itens_Pedidos& itens();

    QLineEdit* EdNum_Pedido = nullptr;
    ui::NumberEdit* EdTotal_Pedido = nullptr;

protected:
    void atualiza_totais(bool recalcula_icms) override;

private:
};
