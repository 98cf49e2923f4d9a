#pragma once
// "Cadastro de Transportadoras": inserts and alters one carrier and its vehicle's plate.
#include "registries/F_Cad_Firma.h"

class TFCad_Transportadoras : public TFCad_Firma
{
    Q_OBJECT
public:
    explicit TFCad_Transportadoras(QWidget* parent = nullptr);
    static TFCad_Transportadoras* instancia() { return registro::instancia<TFCad_Transportadoras>(); }

    void carrega(fb::Query& registro) override;

    ui::MaskEdit* EdFone = nullptr;
    ui::MaskEdit* EdPlaca = nullptr;
    QLineEdit* EdEstado_Placa = nullptr;

protected:
    bool nome_permitido() override;
    fb::Query& escrita(bool insercao) override;
    void FormClose() override;
};
