#pragma once
// The product list ("Produtos"), ordered by code or by name as chosen under it.
#include "patterns/Fr_Registro.h"

#include <functional>

class TFrProdutos : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrProdutos(QWidget* parent = nullptr);

    QLineEdit* EdNome = nullptr;
    QRadioButton* RbCodigo = nullptr;
    QRadioButton* RbNome = nullptr;
    // The product listing over the list as shown; usable once the shell has set imprime.
    QPushButton* BtImprimir = nullptr;
    void BtImprimirClick();

    // Set by the shell (the reports lie above the registries): shows the listing of the
    // list statement's rows.
    static inline std::function<void(QWidget* parent, fb::Query& lista)> imprime;

    // "Quant. ": the quantity, a space and the unit of measure of row `linha` of the list.
    static QString quantidade(fb::Query& q, int linha);

protected:
    TFCad_Registro* formulario() override;
};
