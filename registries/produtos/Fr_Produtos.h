#pragma once
// The product list ("Produtos"), ordered by code or by name as chosen under it.
#include "patterns/RegistryFrame.h"

class TFrProdutos : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrProdutos(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;
    QRadioButton* RbCodigo = nullptr;
    QRadioButton* RbNome = nullptr;
    // The product listing report; off until the report engine exists.
    QPushButton* BtImprimir = nullptr;

protected:
    TFCad_Registro* formulario() override;
    void exclui(int chave) override;
};
