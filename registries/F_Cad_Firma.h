#pragma once
// The edit form of a firm the user deals with: the name, address, CNPJ, state
// registration, e-mail and notes that suppliers and carriers share. Each registry adds
// its own fields and lays them out with these.
#include "registries/RegistryForm.h"

class QLineEdit;
class QPlainTextEdit;
namespace ui {
class DocNumberEdit;
class MaskEdit;
} // namespace ui

class TFCad_Firma : public TFCad_Registro
{
    Q_OBJECT
public:
    QLineEdit* EdNome = nullptr;
    QLineEdit* EdEndereco = nullptr;
    ui::MaskEdit* EdCEP = nullptr;
    QLineEdit* EdBairro = nullptr;
    QLineEdit* EdCidade = nullptr;
    QLineEdit* EdEstado = nullptr;
    ui::DocNumberEdit* EdCNPJ = nullptr;
    QLineEdit* EdInsc_Estadual = nullptr;
    QLineEdit* EdEmail = nullptr;
    QPlainTextEdit* EdObs = nullptr;

    static constexpr const char* MascaraFone = "(99) 9999-9999;1; ";

protected:
    struct Textos
    {
        QString caption, grupo;
        QString semNome;     // the name is blank
        QString cadastrado;  // an insertion was written
    };
    TFCad_Firma(QWidget* parent, const Textos& textos, ui::FormKeyOptions teclas = {});

    // One caption and its field in a row of the form; `colunas` the grid columns it spans.
    struct Celula
    {
        const char* legenda;
        QWidget* campo;
        int colunas = 1;
    };
    // Lays the rows out on a grid, every caption before its field.
    void dispoe(const QList<QList<Celula>>& linhas);

    // The shared columns from a record, and into a statement's parameters.
    void carrega_firma(fb::Query& registro);
    void preenche_firma(fb::Query& q);
    // The registry's own duplicate-name rule; true when the name may be written.
    virtual bool nome_permitido() = 0;

    void padroes() override;
    bool valida() override;
    QString mensagem_insercao() const override;

private:
    Textos m_textos;
};
