#pragma once
// "Cadastro de Clientes": inserts and alters one customer.
#include "registries/F_Cad_Firma.h"

class QToolButton;
namespace ui {
class LookupBox;
class NumberEdit;
} // namespace ui

class TFCad_Clientes : public TFCad_Firma
{
    Q_OBJECT
public:
    explicit TFCad_Clientes(QWidget* parent = nullptr);
    static TFCad_Clientes* instancia() { return registro::instancia<TFCad_Clientes>(); }

    ui::LookupBox* EdRepresentante = nullptr;
    QToolButton* BtNovo_Repres = nullptr;
    QToolButton* BtAltera_Repres = nullptr;
    ui::NumberEdit* EdComissao_Representante = nullptr;

    // "NF-e": shown and bound only where the database holds the NF-e data.
    QLineEdit* EdNumero = nullptr;
    QLineEdit* EdComplemento = nullptr;
    ui::LookupBox* EdMunicipio = nullptr;

protected:
    void padroes() override;
    bool nome_permitido() override;
    void FormClose() override;

private:
    void EdRepresentanteClick();
    void BtNovo_RepresClick();
    void BtAltera_RepresClick();
};
