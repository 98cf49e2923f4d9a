/*
 * Implements the purchase invoice query holder. definicao gives each named query its role in the
 * generic document, inside trans_Notas_Compras, with stock entering. cabecalho names the header
 * table, its key and the columns written on insert and alter.
 */
#include "purchases/notas_compras/dm_notas_compras.h"

Tdmnotas_compras* dmnotas_compras = nullptr;

// Only the connection is bound here. The query members then build themselves from cx, in their
// declaration order.
Tdmnotas_compras::Tdmnotas_compras(TDmConexao& conexao) : cx(conexao) {}

documento::Definicao Tdmnotas_compras::definicao()
{
    documento::Definicao d;
    d.transacao = &cx.trans_Notas_Compras;
    d.lado = documento::Lado::Compra;
    d.chave = QStringLiteral("cod_nota");
    // With Entra, item quantities go into stock through Qy_estoque, which adds :quantidade to the
    // product.
    d.estoque = documento::Estoque::Entra;
    d.le = &Qy_get_nota;
    d.insere = &Qy_ins;
    d.altera = &Qy_up;
    d.repoe_itens = &Qy_up_cod;
    d.existe = &Qy_existe;
    d.proximo = &Qy_prox_nota;
    d.itens = &Qy_itens_ex;
    d.totais_com_ipi = &Qy_Totais1;
    d.totais_sem_ipi = &Qy_Totais2;
    d.insere_item = &Qy_ins_item;
    d.altera_item = &Qy_up_item;
    d.apaga_item = &Qy_del_item;
    d.le_item = &Qy_get_item;
    d.move_estoque = &Qy_estoque;
    d.itens_do_documento = &Qy_itens_nota;
    d.apaga_itens = &Qy_del_itens;
    d.apaga = &Qy_del;
    // Deleting an invoice undoes a single link: the purchase orders pointing at it.
    d.desvincula = {&Qy_up_nota};
    d.apaga_restos = &Qy_del_lixo;
    return d;
}

db::Escrita Tdmnotas_compras::cabecalho()
{
    // COD_NOTA is the key and is kept out of the column list. FATURA1 to FATURA3 are three bill
    // slots, each with a number, due date, value and paid flag.
    return {.tabela = "notas_compras",
            .colunas = {"COD_EMPRESA", "NUM_NOTA", "COD_FORNECEDOR", "COD_NATUREZA", "DATA_EMISSAO", "DATA_SAIDA",
                        "DADOS_ADICIONAIS", "COD_TRANSPORTADORA", "PLACA", "ESTADO_PLACA", "FRETE", "QUANTIDADE",
                        "ESPECIE", "MARCA", "NUMERO", "PESO_BRUTO", "PESO_LIQUIDO", "ICMS", "BASE_REDUZIDA_ICMS",
                        "VALOR_FRETE", "VALOR_SEGURO", "OUTRAS_DESPESAS", "CASAS_DECIMAIS", "FATURAS",
                        "FATURA1_NUMERO", "FATURA1_VENC", "FATURA1_VALOR", "FATURA1_PAGO", "FATURA2_NUMERO",
                        "FATURA2_VENC", "FATURA2_VALOR", "FATURA2_PAGO", "FATURA3_NUMERO", "FATURA3_VENC",
                        "FATURA3_VALOR", "FATURA3_PAGO"},
            .chave = "COD_NOTA"};
}
