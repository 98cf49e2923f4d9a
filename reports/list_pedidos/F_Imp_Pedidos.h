/*
 * Declares the order listing's parameter window; its date, customer and invoice fields are public
 * members that the constructor fills.
 */
#pragma once
#include "reports/F_Imp_Relatorio.h"

class QCheckBox;

class TFImp_Pedidos : public TFImp_Relatorio
{
    Q_OBJECT
public:
    explicit TFImp_Pedidos(QWidget* parent = nullptr);

    ui::DateEdit* EdDe = nullptr;
    ui::DateEdit* EdAte = nullptr;
    ui::LookupBox* EdCliente = nullptr;
    QCheckBox* CkCom = nullptr;
    QCheckBox* CkSem = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};
