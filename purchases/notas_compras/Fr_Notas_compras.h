#pragma once
// The purchase invoice list ("Notas de Compra"): searches purchase invoices, opens the
// entry window to insert and alter them, and deletes them (their stock taken back, their
// purchase orders unlinked).
#include "patterns/Fr_Documento.h"

class TFrNotas_Compras : public TFrDocumento
{
    Q_OBJECT
public:
    explicit TFrNotas_Compras(QWidget* parent = nullptr);


    QLineEdit* EdNum_Nota = nullptr;
    ui::DateEdit* edde = nullptr;
    ui::DateEdit* edate = nullptr;
    ui::LookupBox* EdFornecedor = nullptr;

    QRadioButton* RbNum_Nota = nullptr;
    QRadioButton* RbFornecedor = nullptr;
    QRadioButton* RbEmissao = nullptr;
};
