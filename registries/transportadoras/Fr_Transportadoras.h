/*
 * Declares the carriers' list frame, whose formulario opens the carrier form.
 */
#pragma once
// The carrier list ("Transportadoras").
#include "patterns/Fr_Registro.h"

class TFrTransportadoras : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrTransportadoras(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
