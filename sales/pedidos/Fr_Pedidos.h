#pragma once
// The sales order list ("Pedidos de Saída"): searches orders, with or without an invoice
// made from them, opens the order window to insert and alter them, deletes them and
// passes the selected order into a sales invoice.
#include "patterns/DocumentFrame.h"

class QCheckBox;

class TFrPedidos : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrPedidos(QWidget* parent = nullptr);

    void BtinserirClick() override;
    void BtAlterarClick() override;
    void BtExcluirClick() override;
    void BtGerarClick();

    QLineEdit* EdNum_Pedido = nullptr;
    ui::DateEdit* edde = nullptr;
    ui::DateEdit* edate = nullptr;
    ui::LookupBox* Edcliente = nullptr;
    QCheckBox* CkCom = nullptr;
    QCheckBox* CkSem = nullptr;

    QRadioButton* RbNum_Pedido = nullptr;
    QRadioButton* RbCliente = nullptr;
    QRadioButton* RbEmissao = nullptr;

    QPushButton* BtGerar = nullptr;
    // The order and margin printouts come with the print models: present, not yet usable.
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtMargem = nullptr;
};
