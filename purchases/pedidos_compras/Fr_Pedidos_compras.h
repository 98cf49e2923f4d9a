#pragma once
// The purchase order list ("Pedidos de Compra"): searches purchase orders, with or without
// a purchase invoice made from them, opens the order window to insert and alter them,
// deletes them and passes the selected order into a purchase invoice.
#include "patterns/DocumentFrame.h"

class QCheckBox;

class TFrPedidos_Compras : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrPedidos_Compras(QWidget* parent = nullptr);

    void BtinserirClick() override;
    void BtAlterarClick() override;
    void BtExcluirClick() override;
    void BtGerarClick();

    QLineEdit* EdNum_Pedido = nullptr;
    ui::DateEdit* edde = nullptr;
    ui::DateEdit* edate = nullptr;
    ui::LookupBox* EdFornecedor = nullptr;
    QCheckBox* CkCom = nullptr;
    QCheckBox* CkSem = nullptr;

    QRadioButton* RbNum_Pedido = nullptr;
    QRadioButton* RbFornecedor = nullptr;
    QRadioButton* RbEmissao = nullptr;

    QPushButton* BtGerar = nullptr;
    // The purchase order printout and its sending by e-mail come with the order printouts:
    // present, not yet usable.
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtEnviar = nullptr;
};
