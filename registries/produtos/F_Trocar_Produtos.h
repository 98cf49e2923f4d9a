#pragma once
// "Troca de Produtos nas Notas": moves every sales invoice item from one product to
// another. Opened from the sales invoice list.
#include <QDialog>

class QLabel;
class QPushButton;
namespace ui {
class LookupBox;
}

class TFTrocar_Produtos : public QDialog
{
    Q_OBJECT
public:
    explicit TFTrocar_Produtos(QWidget* parent = nullptr);
    static TFTrocar_Produtos* instancia();

    ui::LookupBox* EdCodigo1 = nullptr; // "Substituir Produto:"
    QLabel* LbNome1 = nullptr;
    ui::LookupBox* EdCodigo2 = nullptr; // "Pelo Produto:"
    QLabel* LbNome2 = nullptr;
    QPushButton* BtConfirmar = nullptr;
    QPushButton* BtVoltar = nullptr;

    void BtConfirmarClick();

private:
    // Both lookups with nothing chosen, both names empty.
    void limpa_campos();
};
