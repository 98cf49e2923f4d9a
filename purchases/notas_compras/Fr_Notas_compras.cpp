/*
 * Builds the purchase invoice list on the generic document list frame. The base runs Qy_lista and
 * Qy_conta, opens TFCad_Notas_compras to insert and alter, and deletes through the invoice
 * document. The constructor adds search fields whose values the base turns into conditions on the
 * n alias of Qy_lista. It also adds three sort choices whose clauses take the place of {ordem}.
 */
#include "purchases/notas_compras/Fr_Notas_compras.h"

#include "platform/grid/LookupBox.h"
#include "purchases/notas_compras/F_Cad_Notas_compras.h"
#include "purchases/notas_compras/dm_notas_compras.h"
#include "registries/fornecedores/Dm_Fornecedores.h"

#include <QRadioButton>

// COD_NOTA is the key column of the rows. NUM_NOTA is shown padded to four digits, so 7 appears as
// 0007.
TFrNotas_Compras::TFrNotas_Compras(QWidget* parent)
    : TFrDocumento(parent, {.titulo = " Lista de Notas ",
                            .lista = &dmnotas_compras->Qy_lista,
                            .contagem = &dmnotas_compras->Qy_conta,
                            .chave = "COD_NOTA",
                            .colunas = {{.title = "Nº Nota",
                                         .field = "NUM_NOTA",
                                         .format = "0000",
                                         .align = Qt::AlignRight | Qt::AlignVCenter,
                                         .width = 70},
                                        {.title = "Fornecedor", .field = "FORNECEDOR", .width = 330},
                                        {.title = "Data Emissão", .field = "DATA_EMISSAO", .format = "dd/MM/yyyy"}},
                            .dicaInserir = "Inserir Nota de Compra",
                            .dicaAlterar = "Alterar Nota de Compra",
                            .dicaExcluir = "Excluir Nota de Compra",
                            .janela = &TFCad_Notas_compras::instancia,
                            .documento = &dmnotas_compras->documento,
                            .perguntaExclusao = "Você realmente deseja excluir esta nota?"})
{
    setObjectName("FrNotas_Compras");

    EdNum_Nota = adiciona_pesquisa_numero("EdNum_Nota", "Nº Nota:", "n.num_nota", 6);
    // A single emission date range on n.data_emissao, returned as the pair of from and to boxes.
    const auto datas = adiciona_pesquisa_periodo("edde", "edate", "Data Emissão:", "até", "n.data_emissao");
    edde = datas.first;
    edate = datas.second;
    EdFornecedor = new ui::LookupBox(this);
    EdFornecedor->setObjectName("EdFornecedor");
    // The supplier box takes its choices from dmfornecedores->qy_fornecedor, keeping
    // COD_FORNECEDOR and showing NOME.
    EdFornecedor->setSourceOnDemand(&dmfornecedores->qy_fornecedor, "COD_FORNECEDOR", "NOME");
    adiciona_pesquisa("Fornecedor:", EdFornecedor, "n.cod_fornecedor");

    // The clauses use the n and f aliases of Qy_lista. Ties on supplier or date fall back to
    // n.num_nota, so rows keep a fixed order.
    const QList<QRadioButton*> ordem = adiciona_ordem({
        {"RbNum_Nota", "Nº Nota", "order by n.num_nota"},
        {"RbFornecedor", "Cliente", "order by f.nome, n.num_nota"},
        {"RbEmissao", "Emissão", "order by n.data_emissao, n.num_nota"},
    });
    // The buttons come back in the order they were listed above.
    RbNum_Nota = ordem[0];
    RbFornecedor = ordem[1];
    RbEmissao = ordem[2];
}

