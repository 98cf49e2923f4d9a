/*
 * Declares the customer list frame: its name, CNPJ and city search fields, the filter built from
 * them, and the edit form it opens.
 */
#pragma once
// The customer list ("Clientes").
#include "patterns/Fr_Registro.h"

namespace ui {
class DocNumberEdit;
}

class TFrClientes : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrClientes(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;
    ui::DocNumberEdit* EdCNPJ = nullptr;
    QLineEdit* EdCidade = nullptr;

protected:
    void monta_filtro(TFiltro& filtro) override;
    TFCad_Registro* formulario() override;
};
