#pragma once
// The two margin windows: the same fields, over orders (report 9) or invoices (report 10).
#include "reports/F_Imp_Relatorio.h"

class TFImp_Margem : public TFImp_Relatorio
{
    Q_OBJECT
public:
    TFImp_Margem(int numero, QWidget* parent);

    ui::DateEdit* EdData1 = nullptr;
    ui::DateEdit* EdData2 = nullptr;
    ui::LookupBox* edempresa = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

class TFImp_Margem_Pedidos : public TFImp_Margem
{
    Q_OBJECT
public:
    explicit TFImp_Margem_Pedidos(QWidget* parent = nullptr) : TFImp_Margem(9, parent)
    {
        setObjectName("FImp_Margem_Pedidos");
    }
};
