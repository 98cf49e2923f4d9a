/*
 * Declares the invoice margin window: the shared margin fields, registered as report 10.
 */
#pragma once
#include "reports/margem_pedidos/F_Imp_Margem_Pedidos.h"

class TFImp_Margem_Notas : public TFImp_Margem
{
    Q_OBJECT
public:
    explicit TFImp_Margem_Notas(QWidget* parent = nullptr) : TFImp_Margem(10, parent)
    {
        setObjectName("FImp_Margem_Notas");
    }
};
