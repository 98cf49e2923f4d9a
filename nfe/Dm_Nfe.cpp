/*
 * Reads one sales invoice, and everything its NF-e needs, from the database into nfe::DadosNfe,
 * and stores the signed result. The constructor fills Qy_nota's `contingencia` slot only on a
 * database new enough to have those company columns, and `le` reads them only when that slot is
 * filled. `le` runs Qy_nota for one joined row, then Qy_itens in item order, and refuses when the
 * NF-e state no longer allows generation. `grava` checks that state again inside Trans_Update, on
 * the locked NOTAS_NFE row, and upserts the row in the same transaction, so a state that changed
 * after `le` is still caught.
 */
#include "nfe/Dm_Nfe.h"

#include "db/SituacaoNfe.h"
#include "db/Upgrade.h"
#include "sales/notas/Dm_Notas.h"

#include <QRandomGenerator>

// Process-wide instance reached through `*DmNfe` by gera_xml_nota and linha_de_comando; it stays
// null until something assigns it.
TDmNfe* DmNfe = nullptr;

// Without the slot, the three contingency columns are not selected at all, and `le` leaves
// cfg.tp_emis, dh_cont and x_just as DadosNfe initialises them.
TDmNfe::TDmNfe(TDmConexao& conexao) : cx(conexao)
{
    // The company's contingency, where the database has it.
    if (db::versao(cx.Db) >= db::kVersaoEventosNfe)
        Qy_nota.setSlot(QStringLiteral("contingencia"),
                        QStringLiteral(", e.nfe_contingencia, e.nfe_dh_cont, e.nfe_just_cont"));
}

namespace {

// A generated, unsent NF-e may be replaced, and a refused one is signed again: the states
// in which the invoice itself may still change.
bool pode_gerar(int situacao)
{
    // Both `le` and `grava` decide through this one function, so the read and the write apply the
    // same rule.
    return db::nfe_libera_nota(situacao);
}

// Trimmed, so a column holding only spaces reads as empty; the emptiness tests in `le` rely on
// this.
QString texto(fb::Query& q, const char* campo)
{
    return q.asString(QString::fromLatin1(campo)).trimmed();
}

// NULL gives `padrao`, which lets a caller keep a configuration default: numero(q, "PIS_ALIQUOTA",
// cfg.pis) changes cfg.pis only when the column holds a value.
double numero(fb::Query& q, const char* campo, double padrao = 0.0)
{
    const QString c = QString::fromLatin1(campo);
    return q.isNull(c) ? padrao : q.asDouble(c);
}

QString dh_emi(const QDateTime& dh)
{
    return dh.toString(Qt::ISODate);
}

} // namespace

// Refuses, in order, a missing invoice and then a state that blocks generation, closing the query
// before each early return. Items are appended to `d.itens`. An invoice with no items still
// returns true, with an empty list.
bool TDmNfe::le(int cod_nota, nfe::DadosNfe& d, QString* certificado, QString* erro)
{
    fb::Query& q = Qy_nota;
    // Closed first so that each call reopens the shared query with this invoice's parameter.
    q.close();
    q.setInt(QStringLiteral("cod_nota"), cod_nota);
    q.open();
    if (q.isEmpty()) {
        q.close();
        *erro = QStringLiteral("Nota não encontrada.");
        return false;
    }
    // With no NOTAS_NFE row the left join gives NULL, read as state 0, the same value `grava` uses
    // for a missing row.
    const int situacao = q.isNull(QStringLiteral("SITUACAO")) ? 0 : q.asInt(QStringLiteral("SITUACAO"));
    if (!pode_gerar(situacao)) {
        q.close();
        *erro = QStringLiteral("A NF-e desta nota já foi enviada e não pode ser gerada de novo.");
        return false;
    }

    nfe::Emitente& em = d.emitente;
    em.razao_social = texto(q, "E_RAZAO_SOCIAL");
    em.fantasia = texto(q, "E_NOME");
    em.cnpj = texto(q, "E_CNPJ");
    em.ie = texto(q, "E_IE");
    em.iest = texto(q, "E_IEST");
    // CRT falls back to 3 when the company has none; the double from numero is truncated to int.
    em.crt = static_cast<int>(numero(q, "E_CRT", 3));
    // Positional initialisation: the values follow nfe::Endereco's member order, so reordering
    // either side silently moves fields.
    em.endereco = {texto(q, "E_ENDERECO"), texto(q, "E_NUMERO"),   texto(q, "E_COMPLEMENTO"),
                   texto(q, "E_BAIRRO"),   static_cast<int>(numero(q, "E_COD_MUNICIPIO")),
                   texto(q, "E_CIDADE"),   texto(q, "E_ESTADO"),   texto(q, "E_CEP"),
                   texto(q, "E_FONE")};
    nfe::Destinatario& de = d.destinatario;
    de.nome = texto(q, "C_NOME");
    de.cnpj_cpf = texto(q, "C_CNPJ");
    de.ie = texto(q, "C_IE");
    de.email = texto(q, "C_EMAIL");
    de.endereco = {texto(q, "C_ENDERECO"), texto(q, "C_NUMERO"),   texto(q, "C_COMPLEMENTO"),
                   texto(q, "C_BAIRRO"),   static_cast<int>(numero(q, "C_COD_MUNICIPIO")),
                   texto(q, "C_CIDADE"),   texto(q, "C_ESTADO"),   texto(q, "C_CEP"),
                   texto(q, "C_FONE")};

    nfe::Configuracao& cfg = d.configuracao;
    // Used when the company leaves them NULL: environment 2, series 1, presence indicator 9.
    cfg.ambiente = static_cast<int>(numero(q, "NFE_AMBIENTE", 2));
    cfg.serie = static_cast<int>(numero(q, "NFE_SERIE", 1));
    cfg.ind_pres = static_cast<int>(numero(q, "IND_PRESENCA", 9));
    // Checking the slot avoids reading NFE_CONTINGENCIA on a database whose statement does not
    // select it.
    if (!q.slot(QStringLiteral("contingencia")).isEmpty()) {
        const int tp_emis = static_cast<int>(numero(q, "NFE_CONTINGENCIA"));
        // Only 6 or 7 change the emission type, together with its moment and justification. Any
        // other value, NULL included (read as 0), leaves all three as they were.
        if (tp_emis == 6 || tp_emis == 7) {
            cfg.tp_emis = tp_emis;
            cfg.dh_cont = QDateTime::fromString(texto(q, "NFE_DH_CONT"), Qt::ISODate);
            cfg.x_just = texto(q, "NFE_JUST_CONT");
        }
    }
    // CSTs replace the configuration's defaults only when they are non-empty. Rates keep the
    // default only when NULL, so a stored 0 does replace it.
    if (!texto(q, "PIS_CST").isEmpty())
        cfg.pis_cst = texto(q, "PIS_CST");
    cfg.pis = numero(q, "PIS_ALIQUOTA", cfg.pis);
    if (!texto(q, "COFINS_CST").isEmpty())
        cfg.cofins_cst = texto(q, "COFINS_CST");
    cfg.cofins = numero(q, "COFINS_ALIQUOTA", cfg.cofins);
    // The 2026 groups go in while the company keeps a code for them.
    cfg.ibscbs = !texto(q, "IBSCBS_CST").isEmpty();
    cfg.ibscbs_cst = texto(q, "IBSCBS_CST");
    if (!texto(q, "IBSCBS_CLASS_TRIB").isEmpty())
        cfg.ibscbs_classificacao = texto(q, "IBSCBS_CLASS_TRIB");
    cfg.ibs_uf = numero(q, "IBS_UF_ALIQUOTA", cfg.ibs_uf);
    cfg.ibs_mun = numero(q, "IBS_MUN_ALIQUOTA", cfg.ibs_mun);
    cfg.cbs = numero(q, "CBS_ALIQUOTA", cfg.cbs);
    // The invoice's payment type stands for both; the company's is its instalments' default.
    if (const QString da_nota = texto(q, "TIPO_PAGAMENTO"); !da_nota.isEmpty())
        cfg.t_pag_prazo = cfg.t_pag_vista = da_nota;
    else if (const QString da_empresa = texto(q, "E_TIPO_PAGAMENTO"); !da_empresa.isEmpty())
        cfg.t_pag_prazo = da_empresa;
    *certificado = texto(q, "CERTIFICADO");

    nfe::Nota& n = d.nota;
    // A NULL number becomes 0, which the random-code loop below also avoids.
    n.numero = q.isNull(QStringLiteral("NUM_NOTA")) ? 0 : q.asInt(QStringLiteral("NUM_NOTA"));
    // dhEmi is the moment of generation, with the machine's offset; a new code per file.
    n.emissao = QDateTime::currentDateTime();
    // Truncated to whole seconds, so the kept moment is exactly what its second-precision ISO text
    // states, and the departure comparison below works at that precision.
    n.emissao = n.emissao.addMSecs(-n.emissao.time().msec());
    const QDateTime saida = q.asDateTime(QStringLiteral("DATA_SAIDA"));
    // A departure that is NULL, invalid or earlier than emission is left out, and n.saida keeps
    // its default.
    if (saida.isValid() && saida >= n.emissao)
        n.saida = saida;
    // bounded(1, 100000000) excludes its upper end, so the code lies in 1..99999999. It is drawn
    // again whenever it equals the invoice number.
    do
        n.codigo_numerico = static_cast<int>(QRandomGenerator::system()->bounded(1, 100000000));
    while (n.codigo_numerico == n.numero);
    n.natureza = texto(q, "NATUREZA");
    n.cfop = static_cast<int>(numero(q, "CFOP"));
    n.tipo_cliente = texto(q, "TIPO_CLIENTE");
    n.icms = numero(q, "ICMS");
    n.base_reduzida_icms = numero(q, "BASE_REDUZIDA_ICMS");
    if (!q.isNull(QStringLiteral("VALOR_ICMS")))
        n.valor_icms = q.asDouble(QStringLiteral("VALOR_ICMS"));
    // Only "S" marks substitution. Otherwise the ST rate and base are forced to 0, whatever their
    // columns hold.
    n.st = texto(q, "ST") == u"S";
    n.icms_st = n.st ? numero(q, "ICMS_ST") : 0.0;
    n.base_icms_st = n.st ? numero(q, "BASE_ICMS_ST") : 0.0;
    n.valor_frete = numero(q, "VALOR_FRETE");
    n.valor_seguro = numero(q, "VALOR_SEGURO");
    n.outras_despesas = numero(q, "OUTRAS_DESPESAS");
    // Whether prices include IPI comes from the connection's price options at the moment of
    // reading, not from the invoice row.
    n.com_ipi = cx.opcoes_preco.le().venda;
    n.dados_adicionais = q.asString(QStringLiteral("DADOS_ADICIONAIS"));
    // The row has columns for only three instalments, so a larger FATURAS count is capped at
    // three. A count of zero or NULL gives none.
    const int faturas = static_cast<int>(numero(q, "FATURAS"));
    for (int k = 1; k <= faturas && k <= 3; ++k)
        n.parcelas.push_back({q.asDateTime(QStringLiteral("FATURA%1_VENC").arg(k)).date(),
                              numero(q, QStringLiteral("FATURA%1_VALOR").arg(k).toLatin1().constData())});

    nfe::Transporte& t = d.transporte;
    // A NULL freight mode becomes -1.
    t.frete = q.isNull(QStringLiteral("FRETE")) ? -1 : q.asInt(QStringLiteral("FRETE"));
    // The left join gives NULL names both when the invoice has no carrier and when the carrier has
    // no name; both count as no carrier.
    t.tem_transportadora = !q.isNull(QStringLiteral("T_NOME"));
    t.nome = texto(q, "T_NOME");
    t.cnpj_cpf = texto(q, "T_CNPJ");
    t.ie = texto(q, "T_IE");
    t.endereco = texto(q, "T_ENDERECO");
    t.municipio = texto(q, "T_CIDADE");
    t.uf = texto(q, "T_ESTADO");
    t.placa = texto(q, "PLACA");
    t.uf_placa = texto(q, "ESTADO_PLACA");
    t.quantidade = static_cast<int>(numero(q, "QUANTIDADE"));
    t.especie = texto(q, "ESPECIE");
    t.marca = texto(q, "MARCA");
    t.numero = texto(q, "NUMERO");
    t.peso_bruto = numero(q, "PESO_BRUTO");
    t.peso_liquido = numero(q, "PESO_LIQUIDO");
    q.close();

    fb::Query& i = Qy_itens;
    i.close();
    i.setInt(QStringLiteral("cod_nota"), cod_nota);
    i.open();
    // Rows come ordered by cod_item, so the items keep their order on the invoice.
    for (bool ok = i.first(); ok; ok = i.next()) {
        nfe::Item it;
        it.codigo = texto(i, "CODIGO");
        it.produto = texto(i, "NOME");
        it.ordem_compra = texto(i, "ORDEM_COMPRA");
        // The product's NCM; the item's classification where it has the NCM's 8 digits.
        it.ncm = texto(i, "NCM").isEmpty() ? texto(i, "CF") : texto(i, "NCM");
        it.cest = texto(i, "CEST");
        it.gtin = texto(i, "GTIN");
        it.unidade = texto(i, "MEDIDA");
        it.quantidade = numero(i, "QUANTIDADE");
        it.preco = numero(i, "PRECO");
        it.ipi = numero(i, "IPI");
        it.origem = static_cast<int>(numero(i, "ORIGEM"));
        // IPI CST and framing keep the nfe::Item defaults when empty. The PIS, COFINS and IBS/CBS
        // fields are copied as read, empty included.
        if (!texto(i, "IPI_CST").isEmpty())
            it.ipi_cst = texto(i, "IPI_CST");
        if (!texto(i, "IPI_ENQUADRAMENTO").isEmpty())
            it.ipi_enquadramento = texto(i, "IPI_ENQUADRAMENTO");
        it.pis_cst = texto(i, "PIS_CST");
        it.cofins_cst = texto(i, "COFINS_CST");
        it.ibscbs_cst = texto(i, "IBSCBS_CST");
        it.ibscbs_classificacao = texto(i, "IBSCBS_CLASS_TRIB");
        d.itens.push_back(it);
    }
    i.close();
    return true;
}

// The commit is reached only after the state check and the upsert have both succeeded. An
// fb::Error thrown by either leaves the guard uncommitted.
void TDmNfe::grava(int cod_nota, const nfe::DadosNfe& dados, const QString& chave, const QByteArray& xml)
{
    fb::WriteGuard guarda(cx.Trans_Update);
    fb::Query& s = Qy_situacao;
    s.close();
    s.setInt(QStringLiteral("cod_nota"), cod_nota);
    s.open();
    // `with lock` holds the state row until the transaction ends. A missing row reads as 0, as in
    // `le`.
    const int situacao = s.isEmpty() ? 0 : s.asInt(QStringLiteral("SITUACAO"));
    s.close();
    // Checked again here because `le` read the state on the other transaction, and it may have
    // changed since.
    if (!pode_gerar(situacao))
        throw fb::Error(QStringLiteral("A NF-e desta nota já foi enviada e não pode ser gerada de novo."));
    fb::Query& g = Qy_grava;
    g.setInt(QStringLiteral("cod_nota"), cod_nota);
    g.setText(QStringLiteral("chave"), chave);
    g.setInt(QStringLiteral("serie"), dados.configuracao.serie);
    g.setParam(QStringLiteral("numero"), QVariant::fromValue<qlonglong>(dados.nota.numero));
    g.setInt(QStringLiteral("tp_amb"), dados.configuracao.ambiente);
    // The upsert matches cod_nota, sets state 1 and nulls receipt, protocol, status, reason and
    // processed XML. A refused NF-e signed again therefore starts its cycle afresh.
    g.setInt(QStringLiteral("tp_emis"), dados.configuracao.tp_emis);
    g.setText(QStringLiteral("dh_emi"), dh_emi(dados.nota.emissao));
    g.setBlobBytes(QStringLiteral("xml"), xml);
    g.executeOne();
    guarda.commit();
}
