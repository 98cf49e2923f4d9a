#pragma once
// The sales order list ("Pedidos de Saída"): searches orders, with or without an invoice
// made from them, opens the order window to insert and alter them, deletes them and
// passes the selected order into a sales invoice.
#include "patterns/Fr_Documento.h"

#include <functional>

class QCheckBox;

class TFrPedidos : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrPedidos(QWidget* parent = nullptr);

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
    // The order printout and the order's gross margin; usable once the shell has set
    // imprime and margem.
    QPushButton* BtImprimir = nullptr;
    QPushButton* BtMargem = nullptr;
    void BtImprimirClick();
    void BtMargemClick();

    // Set by the shell (the printouts lie above the sales): each shows the order with that
    // key in preview.
    static inline std::function<void(QWidget* parent, int cod_pedido)> imprime;
    static inline std::function<void(QWidget* parent, int cod_pedido)> margem;
};
