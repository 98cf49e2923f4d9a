#pragma once
// "Cadastro de Fornecedores": inserts and alters one supplier.
#include "registries/F_Cad_Firma.h"

class TFCad_fornecedor : public TFCad_Firma
{
    Q_OBJECT
public:
    explicit TFCad_fornecedor(QWidget* parent = nullptr);
    static TFCad_fornecedor* instancia() { return registro::instancia<TFCad_fornecedor>(); }

protected:
    bool nome_permitido() override;
    void FormClose() override;
};
