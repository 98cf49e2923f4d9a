#pragma once
// "Cadastro de Produtos": inserts and alters one product. Opened for insertion it
// reserves the new product's row at once, uncommitted, and fills it in on confirm.
#include "patterns/F_Cad_Registro.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
namespace ui {
class NumberEdit;
}

class TFCad_Produtos : public TFCad_Registro
{
    Q_OBJECT
public:
    explicit TFCad_Produtos(QWidget* parent = nullptr);
    static TFCad_Produtos* instancia() { return registro::instancia<TFCad_Produtos>(); }

    // Also takes the row's code as the previous code.
    void carrega(fb::Query& registro) override;

    // PRODUTOS.CODIGO holds 10 characters: the field takes no more, since a longer code
    // could never be written and would only fail at confirm.
    static constexpr int TamanhoCodigo = 10;

    QString codigo_anterior; // the code the record had when opened for alteration

    QLineEdit* EdCodigo = nullptr;
    QLineEdit* EdNome = nullptr;
    ui::NumberEdit* EdQuantidade = nullptr;
    ui::NumberEdit* EdPeso = nullptr;
    QComboBox* EdMedida = nullptr;
    QGroupBox* GrCompra = nullptr;
    ui::NumberEdit* EdPreco_Compra = nullptr;
    QLineEdit* EdST_Compra = nullptr;
    QLineEdit* EdCF_Compra = nullptr;
    ui::NumberEdit* EdIPI_Compra = nullptr;
    QGroupBox* GrVenda = nullptr;
    ui::NumberEdit* EdPreco_Venda = nullptr;
    QLineEdit* EdST_Venda = nullptr;
    QLineEdit* EdCF_Venda = nullptr;
    ui::NumberEdit* EdIPI_Venda = nullptr;
    ui::NumberEdit* EdInsumos = nullptr;

    // "NF-e": shown and bound only where the database holds the NF-e data. Blank PIS,
    // COFINS and IBS/CBS codes are the company's.
    QLineEdit* EdNCM = nullptr;
    QLineEdit* EdCEST = nullptr;
    QLineEdit* EdGTIN = nullptr;
    QComboBox* EdOrigem = nullptr;
    QLineEdit* EdIPI_CST = nullptr;
    QLineEdit* EdIPI_Enquadramento = nullptr;
    QLineEdit* EdPIS_CST = nullptr;
    QLineEdit* EdCOFINS_CST = nullptr;
    QLineEdit* EdIBSCBS_CST = nullptr;
    QLineEdit* EdIBSCBS_Class_Trib = nullptr;

protected:
    void padroes() override;
    void nova_insercao() override;
    bool valida() override;
    fb::Query& escrita(bool insercao) override;
    QString mensagem_insercao() const override;
    void FormClose() override;
    QWidget* campo_inicial() const override;

private:
    // Inserts the emptied form's row in the update transaction, uncommitted, and keeps
    // its key in cod_registro (-1 when the database refused it).
    void reserva();
    // A sale's CF of 8 digits is the NCM, when none was typed.
    void EdCF_VendaExit();
    bool valida_nfe();
    bool m_nfe = false;
};
