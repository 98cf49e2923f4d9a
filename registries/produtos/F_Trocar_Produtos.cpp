/*
 * A modal dialog that picks two products through lookups and, on confirm, moves the invoice items
 * of the first product to the second. Confirm needs both products chosen. It asks before
 * discarding NF-e XML that was generated but not yet sent. It then counts, discards and updates
 * inside one registro::grava call. After a successful write it reports how many items changed and
 * how many invoices kept the product, then clears both fields for the next exchange.
 */
#include "registries/produtos/F_Trocar_Produtos.h"

#include "patterns/F_Cad_Registro.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"
#include "registries/produtos/Dm_Produtos.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFTrocar_Produtos* TFTrocar_Produtos::instancia()
{
    return registro::instancia<TFTrocar_Produtos>();
}

TFTrocar_Produtos::TFTrocar_Produtos(QWidget* parent) : QDialog(parent)
{
    setObjectName("FTrocar_Produtos");
    setWindowTitle("Troca de Produtos nas Notas");
    setModal(true);

    auto* lay = new QVBoxLayout(this);
    auto* campos = new QGridLayout;
    // A product lookup showing the codes, with the chosen product's name under it.
    auto produto = [&](int linha, const char* rotulo, const char* nome, const char* nomeLabel, QLabel*& label) {
        auto* box = new ui::LookupBox(this);
        box->setObjectName(nome);
        // The lookup's key is COD_PRODUTO, so key() later returns the value that the exchange
        // statements take as cod_produto.
        box->setSource(&DmProdutos->Qy_produtos, "COD_PRODUTO", "CODIGO");
        box->setDropDownRows(8);
        label = new QLabel(this);
        label->setObjectName(nomeLabel);
        campos->addWidget(new QLabel(rotulo, this), linha, 0);
        campos->addWidget(box, linha, 1);
        campos->addWidget(label, linha + 1, 1);
        // Each key change rereads NOME from the lookup's current row, so the label under the box
        // always names the chosen product.
        connect(box, &ui::LookupBox::keyChanged, label,
                [box, label] { label->setText(box->value("NOME").toString()); });
        return box;
    };
    EdCodigo1 = produto(0, "Substituir Produto:", "EdCodigo1", "LbNome1", LbNome1);
    EdCodigo2 = produto(2, "Pelo Produto:", "EdCodigo2", "LbNome2", LbNome2);
    campos->setColumnStretch(1, 1);
    // Rows 1 and 3 hold the name labels; the minimum height keeps them from collapsing while they
    // are empty.
    campos->setRowMinimumHeight(1, 24);
    campos->setRowMinimumHeight(3, 24);
    lay->addLayout(campos);
    lay->addStretch(1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BtConfirmar = new QPushButton("&Confirmar", this);
    BtConfirmar->setObjectName("BtConfirmar");
    BtConfirmar->setToolTip("Confirmar Dados Informados");
    BtVoltar = new QPushButton("&Voltar", this);
    BtVoltar->setObjectName("BtVoltar");
    // Neither button is auto-default or default, so Enter inside a lookup does not press Confirmar
    // by itself.
    for (QPushButton* b : {BtConfirmar, BtVoltar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        botoes->addWidget(b);
    }
    lay->addLayout(botoes);
    resize(420, 200);

    setTabOrder(EdCodigo1, EdCodigo2);
    setTabOrder(EdCodigo2, BtConfirmar);
    setTabOrder(BtConfirmar, BtVoltar);

    connect(BtConfirmar, &QPushButton::clicked, this, &TFTrocar_Produtos::BtConfirmarClick);
    // Voltar only rejects the dialog; nothing has been written at that point.
    connect(BtVoltar, &QPushButton::clicked, this, &QDialog::reject);
    ui::installFormKeys(this);
}

void TFTrocar_Produtos::limpa_campos()
{
    // -1 is the "nothing chosen" key that BtConfirmarClick tests.
    EdCodigo1->setKey(-1);
    EdCodigo2->setKey(-1);
    LbNome1->clear();
    LbNome2->clear();
    EdCodigo1->setFocus(Qt::OtherFocusReason);
}

void TFTrocar_Produtos::BtConfirmarClick()
{
    // The first product is checked before the second, so the user sees one message at a time, each
    // on its own lookup.
    if (EdCodigo1->key() == -1) {
        registro::falha(EdCodigo1, "Você deve informar o produto a ser substituído");
        return;
    }
    if (EdCodigo2->key() == -1) {
        registro::falha(EdCodigo2,
                        "Você deve informar o produto a ser colocado no lugar do produto a ser substituído.");
        return;
    }
    // The count is taken before writing so the question can show it; for 3 it reads "3 nota(s)…".
    // Answering no returns with nothing written.
    const int com_nfe = DmProdutos->notas_com_nfe_gerada(EdCodigo1->key());
    if (com_nfe > 0
        && !ui::question(this, QString("%1 nota(s) com este produto têm o XML da NF-e gerado e ainda não enviado. A "
                                       "troca descarta esses XML. Deseja continuar?")
                                   .arg(com_nfe)))
        return;
    int trocados = 0;
    int fixas = 0;
    // All three steps run inside the single registro::grava call; when it returns false the method
    // stops with no success message and the choices stay in place.
    const bool ok = registro::grava(this, [&] {
        fixas = DmProdutos->notas_fixas_na_troca(EdCodigo1->key());
        // The discard runs only when the count before the question found such invoices, which are
        // the ones the user agreed to lose.
        if (com_nfe > 0) {
            fb::Query& descarta = DmProdutos->Qy_troca_descarta_nfe;
            descarta.setInt("cod_produto", EdCodigo1->key());
            descarta.execute();
        }
        fb::Query& troca = DmProdutos->Qy_troca_itens;
        troca.setInt("novo_cod", EdCodigo2->key());
        troca.setInt("cod_produto", EdCodigo1->key());
        // The statement's result is the number of items that were replaced, and the message shows
        // that number.
        trocados = troca.execute();
    });
    if (!ok)
        return;
    QString texto = QString("Substituição realizada com sucesso. Foram substituídos %1 produtos.").arg(trocados);
    // The second line is added only when some invoices kept the product; for example, 12 replaced
    // and 2 fixed gives two lines.
    if (fixas > 0)
        texto += QString("\n%1 nota(s) com NF-e enviada, autorizada, denegada ou cancelada mantiveram o produto: a NF-e "
                         "não permite trocar seus produtos.")
                     .arg(fixas);
    ui::information(this, texto);
    limpa_campos();
}
