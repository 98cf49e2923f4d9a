/*
 * Holds the sales invoices' queries and fits them to the database. The constructor checks the
 * schema version and the NF-e data, then adds the NF-e state to the list and the payment type to
 * the header writes. definicao gives the document pattern its transaction, key, stock direction
 * and queries, plus the NF-e state checks where they exist. Each other method runs one query for a
 * single invoice or company and closes it before returning.
 */
#include "sales/notas/Dm_Notas.h"

#include "db/SituacaoNfe.h"
#include "db/Upgrade.h"

TDmNotas* DmNotas = nullptr;

TDmNotas::TDmNotas(TDmConexao& conexao) : cx(conexao)
{
    // The payment type (tPag) the NF-e states, where the database has it.
    // Each invoice's NF-e state in the list, read by key beside each row of the page.
    eventos_nfe = db::versao(cx.Db) >= db::kVersaoEventosNfe;
    if (eventos_nfe)
        Qy_lista.setSlot("nfe", ", (select nf.situacao from notas_nfe nf where nf.cod_nota = n.cod_nota) as nfe_situacao");
    if (db::temNfe(cx.Db))
        db::acrescentaColunas(Qy_ins, Qy_up, {"TIPO_PAGAMENTO"});
}

bool TDmNotas::nfe_gerada(int cod_nota)
{
    try {
        Qy_nfe_gerada.setInt("cod_nota", cod_nota);
        Qy_nfe_gerada.open();
        const bool tem = Qy_nfe_gerada.value(0).toInt() > 0;
        Qy_nfe_gerada.close();
        return tem;
    } catch (const fb::Error&) {
        Qy_nfe_gerada.close();
        return false; // not upgraded: no NF-e to lose
    }
}

int TDmNotas::situacao_nfe(int cod_nota)
{
    // Keys of zero or below, such as -1 for the unsaved invoice, and databases without events skip
    // the query.
    if (cod_nota <= 0 || !eventos_nfe)
        return db::NfeNenhuma;
    // The query is closed first, so one left open by an earlier call can take the new parameter.
    Qy_situacao_nfe.close();
    Qy_situacao_nfe.setInt("cod_nota", cod_nota);
    Qy_situacao_nfe.open();
    const int situacao = Qy_situacao_nfe.isEmpty() ? db::NfeNenhuma : Qy_situacao_nfe.asInt("situacao");
    Qy_situacao_nfe.close();
    return situacao;
}

std::optional<bool> TDmNotas::em_contingencia(int cod_empresa)
{
    if (cod_empresa <= 0 || !eventos_nfe)
        return std::nullopt;
    Qy_contingencia.close();
    Qy_contingencia.setInt("cod_empresa", cod_empresa);
    Qy_contingencia.open();
    std::optional<bool> em;
    if (!Qy_contingencia.isEmpty())
        em = Qy_contingencia.value(0).toInt() == 1;
    Qy_contingencia.close();
    return em;
}

documento::Definicao TDmNotas::definicao()
{
    documento::Definicao d;
    d.transacao = &cx.Trans_Notas;
    d.lado = documento::Lado::Venda;
    d.chave = QStringLiteral("cod_nota");
    d.estoque = documento::Estoque::Sai;
    d.le = &Qy_get_nota;
    d.insere = &Qy_ins;
    d.altera = &Qy_up;
    d.repoe_itens = &Qy_up_cod;
    d.existe = &Qy_existe;
    // On databases with NF-e events, the number proposal skips the ranges voided in the company's
    // series.
    d.proximo = db::versao(cx.Db) >= db::kVersaoEventosNfe ? &Qy_prox_nota_nfe : &Qy_prox_nota;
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
    d.desvincula = {&Qy_up_nota};
    // Without the NF-e data, the state, lock and refusal entries stay unset.
    if (db::temNfe(cx.Db)) {
        d.estado = &Qy_situacao_nfe;
        d.trava_estado = &Qy_trava_nfe;
        d.recusa = db::nfe_recusa_alteracao;
    }
    return d;
}

QByteArray TDmNotas::xml_nfe(int cod_nota)
{
    if (cod_nota <= 0 || !db::temNfe(cx.Db))
        return {};
    Qy_xml_nfe.close();
    Qy_xml_nfe.setInt("cod_nota", cod_nota);
    Qy_xml_nfe.open();
    // The result is empty when the invoice has no NOTAS_NFE row.
    const QByteArray xml = Qy_xml_nfe.isEmpty() ? QByteArray() : Qy_xml_nfe.asBytes("XML");
    Qy_xml_nfe.close();
    return xml;
}

bool TDmNotas::tem_xml_nfe(int cod_nota)
{
    if (cod_nota <= 0 || !db::temNfe(cx.Db))
        return false;
    Qy_tem_xml_nfe.close();
    Qy_tem_xml_nfe.setInt("cod_nota", cod_nota);
    Qy_tem_xml_nfe.open();
    const bool tem = !Qy_tem_xml_nfe.isEmpty();
    Qy_tem_xml_nfe.close();
    return tem;
}

db::Escrita TDmNotas::cabecalho()
{
    // Qy_ins and Qy_up are both built from this list, so a column added here changes both
    // statements.
    return {.tabela = "notas",
            .colunas = {"COD_EMPRESA", "NUM_NOTA", "COD_CLIENTE", "TIPO_CLIENTE", "COD_NATUREZA", "COMISSAO",
                        "DATA_EMISSAO", "DATA_SAIDA", "DADOS_ADICIONAIS", "COD_TRANSPORTADORA", "PLACA",
                        "ESTADO_PLACA", "FRETE", "QUANTIDADE", "ESPECIE", "MARCA", "NUMERO", "PESO_BRUTO",
                        "PESO_LIQUIDO", "ICMS", "BASE_REDUZIDA_ICMS", "VALOR_ICMS", "ST", "ICMS_ST", "BASE_ICMS_ST",
                        "VALOR_FRETE", "VALOR_SEGURO", "OUTRAS_DESPESAS", "CASAS_DECIMAIS", "FATURAS",
                        "FATURA1_NUMERO", "FATURA1_VENC", "FATURA1_VALOR", "FATURA1_PAGO", "FATURA2_NUMERO",
                        "FATURA2_VENC", "FATURA2_VALOR", "FATURA2_PAGO", "FATURA3_NUMERO", "FATURA3_VENC",
                        "FATURA3_VALOR", "FATURA3_PAGO"},
            .chave = "COD_NOTA",
            .colunasNfe = true};
}
