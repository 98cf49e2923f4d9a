/*
 * Supplier list frame. It overrides only which form insertion and alteration open.
 */
#pragma once
// The supplier list ("Fornecedores").
#include "patterns/Fr_Registro.h"

class TFrFornecedores : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrFornecedores(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
