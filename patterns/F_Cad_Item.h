#pragma once
// The item window every document kind uses to add a product line to the document open in
// its header window, or to alter one: the two linked product lookups, the product's
// defaults, and the write of the line with its stock movement, which stays pending in
// the document transaction until the document is confirmed.
#include "patterns/Partes_Documento.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFCad_Documento;
namespace ui {
class LookupBox;
class NumberEdit;
} // namespace ui

class TFCad_Item : public QDialog
{
    Q_OBJECT
public:
    struct Definicao
    {
        QString caption, mensagemInsercao;
        bool mensagemAposLimpar = false;                           // the window empties before its message (purchases)
        bool comOP = false;                                        // orders: the production order EdOP
        QString legendaOrdem = QStringLiteral("Ordem de Compra:"); // orders: "OC:"
        // The product's columns its defaults come from (purchases: PRECO_COMPRA...).
        const char* preco = "PRECO";
        const char* ipi = "IPI";
        const char* st = "ST";
        const char* cf = "CF";
    };
    TFCad_Item(TFCad_Documento& dono, const documento::Fontes& fontes, const Definicao& d);

    int cod_item = -1; // the line being altered

    bool insercao() const;
    // "&Inserir": the window empties itself when shown, and stays open after each line.
    void modo_insercao();
    // "&Alterar" on line `cod`: the product chosen (its defaults proposed), then every box
    // from the line as stored. False when the line no longer exists or cannot be read (told).
    bool modo_alteracao(int cod);
    // The price box's places (2 or 4), as the header window's "Casas Decimais:" says.
    void casas_decimais(int casas);
    // Writes one line into document `cod_documento` with its stock movement, whole or not
    // at all; its COD_ITEM. No window: an order passed into an invoice uses it too.
    int insere_item(int cod_documento, const documento::Item& item);
    // The line as the boxes hold it.
    documento::Item item() const;

    void BtConfirmarClick();

    QGroupBox* GrDados = nullptr;
    ui::LookupBox* EdCodigo = nullptr;
    ui::LookupBox* EdNome = nullptr;
    QToolButton* BtNovo_Produto = nullptr;
    QToolButton* BtAltera_Produto = nullptr;
    ui::NumberEdit* EdQuantidade = nullptr;
    QComboBox* EdMedida = nullptr;
    ui::NumberEdit* EdPreco = nullptr;
    ui::NumberEdit* EdIPI = nullptr;
    QLineEdit* EdST = nullptr;
    QLineEdit* EdCF = nullptr;
    ui::NumberEdit* EdInsumos = nullptr;
    QLineEdit* EdOrdem_Compra = nullptr;
    QLineEdit* EdOP = nullptr; // orders only
    QPushButton* BtConfirmar = nullptr;
    QPushButton* BtVoltar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void limpa();
    void segue(ui::LookupBox* escolhido, ui::LookupBox* outro);
    void padroes_produto();

    TFCad_Documento& m_dono;
    const documento::Fontes m_fontes;
    const Definicao m_def;
    bool m_seguindo = false;
};
