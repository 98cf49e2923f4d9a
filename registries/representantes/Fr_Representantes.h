/*
 * Declares the representatives' list frame, whose formulario opens the representative form.
 */
#pragma once
// The sales representatives' list ("Representantes").
#include "patterns/Fr_Registro.h"

class TFrRepresentantes : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrRepresentantes(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;

protected:
    TFCad_Registro* formulario() override;
};
