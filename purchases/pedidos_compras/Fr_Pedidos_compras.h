#pragma once
// The purchase order list ("Pedidos de Compra"): searches purchase orders, with or without
// a purchase invoice made from them, opens the order window to insert and alter them,
// deletes them and passes the selected order into a purchase invoice.
#include "patterns/Fr_Documento.h"

#include <functional>

class QCheckBox;

class TFrPedidos_Compras : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrPedidos_Compras(QWidget* parent = nullptr);

    void BtGerarClick();
    void BtEnviarClick();

    // Set by the shell, which holds config.ini and the printouts (they lie above the
    // purchases): the work folder (line 2) with its trailing separator, empty when the
    // line is missing; and the purchase order printout written to a PDF file, false with
    // the reason when it cannot be.
    static inline std::function<QString()> pasta_trabalho;
    static inline std::function<bool(int cod_pedido, const QString& arquivo, QString* erro)> gera_pdf;
    // The purchase order printout of the order with that key, in preview.
    static inline std::function<void(QWidget* parent, int cod_pedido)> imprime;
    void BtImprimirClick();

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
    // Usable once the shell has set imprime.
    QPushButton* BtImprimir = nullptr;
    // Usable once the shell has set pasta_trabalho and gera_pdf.
    QPushButton* BtEnviar = nullptr;
};
