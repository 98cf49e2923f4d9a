/*
 * Declares the customer form, a TFCad_Registro reached through instancia(), which defers to
 * registro::instancia. The base form calls the protected overrides in its own order: defaults,
 * load, validation, write, message and close. The private slots handle the representative box and
 * its two quick-edit buttons.
 */
#pragma once
// "Cadastro de Clientes": inserts and alters one customer.
#include "registries/RegistryForm.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace ui {
class DocNumberEdit;
class LookupBox;
class MaskEdit;
class NumberEdit;
} // namespace ui

class TFCad_Clientes : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Clientes(QWidget* parent = nullptr);
    static TFCad_Clientes* instancia() { return registro::instancia<TFCad_Clientes>(); }

    // Fills every field from the current row of the given query, one column per field.
    void carrega(fb::Query& registro) override;

    // All null until the constructor creates them as children of GrDados.
    QLineEdit* EdNome = nullptr;
    ui::LookupBox* EdRepresentante = nullptr;
    QToolButton* BtNovo_Repres = nullptr;
    QToolButton* BtAltera_Repres = nullptr;
    ui::NumberEdit* EdComissao_Representante = nullptr;
    QLineEdit* EdResponsavel = nullptr;
    QLineEdit* EdEndereco = nullptr;
    ui::MaskEdit* EdCEP = nullptr;
    QLineEdit* EdBairro = nullptr;
    QLineEdit* EdCidade = nullptr;
    QLineEdit* EdEstado = nullptr;
    ui::DocNumberEdit* EdCNPJ = nullptr;
    QLineEdit* EdInsc_Estadual = nullptr;
    ui::MaskEdit* EdFone1 = nullptr;
    ui::MaskEdit* EdFone2 = nullptr;
    ui::MaskEdit* EdFone3 = nullptr;
    QLineEdit* EdEmail = nullptr;
    QPlainTextEdit* EdObs = nullptr;

protected:
    void padroes() override;
    bool valida() override;
    void executa(bool insercao) override;
    QString mensagem_insercao() const override;
    void FormClose() override;

private:
    void EdRepresentanteClick();
    void BtNovo_RepresClick();
    void BtAltera_RepresClick();
};
