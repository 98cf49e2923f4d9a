#pragma once
// The list of a name-only registry; the main window shows it for the species
// (table "especies", caption "Espécies").
#include "patterns/Fr_Registro.h"

class TFrGeral : public TFrRegistro
{
    Q_OBJECT
public:
    explicit TFrGeral(QWidget* parent = nullptr);

    // Keeps the table and the caption, empties the search field and fills the list.
    void inicializa(const QString& tabela, const QString& legenda);

    // Both open the form through TFCad_Geral::inicializa.
    void BtinserirClick() override;
    void BtAlterarClick() override;

    QLineEdit* EdNome = nullptr;

protected:
    void monta_filtro(TFiltro& filtro) override;
    TFCad_Registro* formulario() override;
    void exclui(int chave) override;

private:
    QString m_tabela;
    QString m_legenda;
};
