#pragma once
// "Cadastro de Empresas": inserts and alters one of the firm's own companies.
#include "patterns/F_Cad_Registro.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
namespace fiscal {
class Municipio;
}
namespace ui {
class DocNumberEdit;
class LookupBox;
class MaskEdit;
class NumberEdit;
} // namespace ui

class TFCad_Empresas : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Empresas(QWidget* parent = nullptr);
    static TFCad_Empresas* instancia() { return registro::instancia<TFCad_Empresas>(); }

    QLineEdit* EdNome = nullptr;

    // EMPRESAS.NOME holds 30 characters: the field takes no more, so nothing typed is
    // lost to a refused write at confirm.
    static constexpr int TamanhoNome = 30;

    // "Dados Fiscais" and "NF-e": shown and bound only where the database holds them.
    QLineEdit* EdRazao_Social = nullptr;
    ui::DocNumberEdit* EdCNPJ = nullptr;
    QLineEdit* EdInsc_Estadual = nullptr;
    QLineEdit* EdInsc_Estadual_ST = nullptr;
    QComboBox* EdCRT = nullptr;
    QLineEdit* EdEndereco = nullptr;
    QLineEdit* EdNumero = nullptr;
    QLineEdit* EdComplemento = nullptr;
    QLineEdit* EdBairro = nullptr;
    QLineEdit* EdEstado = nullptr;
    ui::LookupBox* EdMunicipio = nullptr;
    ui::MaskEdit* EdCEP = nullptr;
    ui::MaskEdit* EdFone = nullptr;
    QSpinBox* EdSerie = nullptr;
    QComboBox* EdAmbiente = nullptr;
    QComboBox* EdTipo_Pagamento = nullptr;
    QComboBox* EdInd_Presenca = nullptr;
    QLineEdit* EdPIS_CST = nullptr;
    ui::NumberEdit* EdPIS_Aliquota = nullptr;
    QLineEdit* EdCOFINS_CST = nullptr;
    ui::NumberEdit* EdCOFINS_Aliquota = nullptr;
    QLineEdit* EdIBSCBS_CST = nullptr;
    QLineEdit* EdIBSCBS_Class_Trib = nullptr;
    ui::NumberEdit* EdIBS_UF_Aliquota = nullptr;
    ui::NumberEdit* EdIBS_Mun_Aliquota = nullptr;
    ui::NumberEdit* EdCBS_Aliquota = nullptr;
    QLineEdit* EdCertificado = nullptr;
    QToolButton* BtCertificado = nullptr;

    // What the "..." button's file dialog stands in for in tests: the chosen path, or
    // empty for a cancelled dialog.
    static inline std::function<QString()> escolhe_certificado;

protected:
    void padroes() override;
    bool valida() override;
    fb::Query& escrita(bool insercao) override;
    QString mensagem_insercao() const override;
    void FormClose() override;

private:
    void BtCertificadoClick();
    fiscal::Municipio* m_municipio = nullptr;
};
