/*
 * Builds the sales orders' document definition and the header's write description. definicao binds
 * each document role to one of the named queries in Trans_Notas, and cabecalho gives the table,
 * key and columns from which Qy_ins and Qy_up are generated.
 */
#include "sales/pedidos/Dm_Pedidos.h"

// The single instance the order frames and the order window reach through. It stays null until a
// module is assigned to it.
TDmPedidos* DmPedidos = nullptr;

TDmPedidos::TDmPedidos(TDmConexao& conexao) : cx(conexao) {}

documento::Definicao TDmPedidos::definicao()
{
    documento::Definicao d;
    // Orders and invoices share Trans_Notas. With Estoque::Nenhum, saving, altering or deleting
    // items never moves stock.
    d.transacao = &cx.Trans_Notas;
    d.lado = documento::Lado::Venda;
    d.chave = QStringLiteral("cod_pedido");
    d.estoque = documento::Estoque::Nenhum;
    d.le = &Qy_get_pedido;
    d.insere = &Qy_ins;
    d.altera = &Qy_up;
    // Items saved under the unsaved order's key -1 are re-pointed to the new key.
    d.repoe_itens = &Qy_up_cod;
    d.existe = &Qy_existe;
    d.proximo = &Qy_prox_pedido;
    d.itens = &Qy_itens;
    d.totais_com_ipi = &Qy_totais1;
    d.totais_sem_ipi = &Qy_totais2;
    d.insere_item = &Qy_ins_item;
    d.altera_item = &Qy_up_item;
    d.apaga_item = &Qy_del_item;
    d.le_item = &Qy_get_item;
    d.itens_do_documento = &Qy_itens_pedido;
    d.apaga_itens = &Qy_del_lixo;
    d.apaga = &Qy_del;
    return d;
}

db::Escrita TDmPedidos::cabecalho()
{
    // COD_NOTA is not one of the window's columns. It is written as -1, which means no invoice has
    // been made from the order yet.
    return {.tabela = "pedidos",
            .colunas = {"COD_EMPRESA", "NUM_PEDIDO", "DATA_EMISSAO", "COD_CLIENTE", "TIPO_CLIENTE", "COD_NATUREZA",
                        "COD_TRANSPORTADORA", "PLACA", "ESTADO_PLACA", "FRETE", "QUANTIDADE", "ESPECIE", "MARCA",
                        "NUMERO", "PESO_BRUTO", "PESO_LIQUIDO", "DADOS_ADICIONAIS", "FATURAS", "FATURA1_NUMERO",
                        "FATURA1_VENC", "FATURA1_VALOR", "FATURA2_NUMERO", "FATURA2_VENC", "FATURA2_VALOR",
                        "FATURA3_NUMERO", "FATURA3_VENC", "FATURA3_VALOR", "CASAS_DECIMAIS", "ICMS",
                        "BASE_REDUZIDA_ICMS", "VALOR_FRETE", "VALOR_SEGURO", "OUTRAS_DESPESAS", "ST", "ICMS_ST",
                        "BASE_ICMS_ST"},
            .chave = "COD_PEDIDO",
            .fixas = {{"COD_NOTA", "-1"}}};
}
