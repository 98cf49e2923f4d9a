#pragma once
// "Cadastro de Pedidos": enters and alters one sales order, its items (which never move
// stock) and the values computed from them, in the sales document transaction.
#include "patterns/DocumentForm.h"
#include "patterns/RegistryForm.h"

class QComboBox;
class TFCad_Itens_Pedidos;

class TFCad_Pedidos : public TFCad_Documento
{
    Q_OBJECT
public:
    explicit TFCad_Pedidos(QWidget* parent = nullptr);
    static TFCad_Pedidos* instancia() { return registro::instancia<TFCad_Pedidos>(); }

    TFCad_Itens_Pedidos& itens();

    QLineEdit* EdNum_Pedido = nullptr;
    ui::LookupBox* EdCliente = nullptr;
    QToolButton* BtNovo_Cliente = nullptr;
    QToolButton* BtAltera_Cliente = nullptr;

    ui::NumberEdit* EdBase_ICMS = nullptr;
    ui::NumberEdit* EdValor_ICMS = nullptr;
    ui::NumberEdit* EdTotal_Pedido = nullptr;
    documento::Legenda* LbTipo_Venda = nullptr;
    QComboBox* EdTipo_Cliente = nullptr;
    documento::GrupoST* GrupoST = nullptr;

protected:
    ui::LookupBox* campo_parceiro() const override { return EdCliente; }
    TFCad_Item& janela_item() override;
    void atualiza_totais(bool recalcula_icms) override;
    void carrega_especificos(fb::Query& q) override;
    void preenche_especificos(fb::Query& q) const override;
    void padroes() override;
    void apos_carregar() override;

private:
    TFCad_Itens_Pedidos* m_itens = nullptr;
};
