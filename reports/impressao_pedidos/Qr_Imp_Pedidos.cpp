/*
 * Prints a sale or purchase order. TQrPedido loads one order through abre: the order row from its
 * side's list query, the CFOP with the nature, the carrier, and the totals from the side's
 * document object. pedido then opens the items and hands everything to monta, which lays out the
 * header, three instalment sections, the item list and the summary blocks. The impressao functions
 * wrap this in error handling and send the result to a preview, a PDF or a spreadsheet. The free
 * functions at the end build a fresh printout on DmConexao for each call.
 */
#include "reports/impressao_pedidos/Qr_Imp_Pedidos.h"

#include "core/OrderAmounts.h"
#include "platform/report/Output.h"
#include "platform/ui/Msg.h"
#include "purchases/pedidos_compras/dm_pedidos_compras.h"
#include "reports/F_Imp_Relatorio.h"
#include "sales/pedidos/Dm_Pedidos.h"

namespace {

const QString kValor = QStringLiteral("#,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

// A column of the item list.
relatorio::Coluna coluna(const QString& titulo, double largura, const QString& formato = {})
{
    // The flag passed after the format is true exactly when a format is given, so the text columns
    // carry false.
    return {titulo, largura, formato, !formato.isEmpty()};
}

QVariant nulo_se_vazio(const QString& texto)
{
    // Empty text becomes a null variant, so the field prints blank.
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

// Copies the SQL text of the side's list and items queries into this printout's own queries. The
// list is narrowed to one order by cod_pedido, and its ordering slot is emptied.
TQrPedido::TQrPedido(TDmConexao& conexao, documento::Lado lado_) : cx(conexao), lado(lado_)
{
    // The list's own statement, narrowed to one order by its key alone.
    const bool venda = lado == documento::Lado::Venda;
    qy_imp_lista.setSql((venda ? DmPedidos->Qy_lista : dmpedidos_compras->Qy_lista).sql().join('\n'));
    qy_imp_lista.setSlot("filtro", "and p.cod_pedido = :cod_pedido");
    qy_imp_lista.setSlot("ordem", "");
    Qy_itens.setSql((venda ? DmPedidos->Qy_itens : dmpedidos_compras->Qy_itens).sql().join('\n'));
}

// Closes all three queries first, so nothing from a previous order is read. Returns false when no
// order has this key; otherwise it fills cfop_natureza, transportadora and somas for monta.
bool TQrPedido::abre(int cod_pedido)
{
    for (fb::Query* q : {&qy_imp_lista, &Qy_imp_natureza_transportadora, &Qy_itens})
        q->close();
    qy_imp_lista.setInt("cod_pedido", cod_pedido);
    qy_imp_lista.open();
    if (qy_imp_lista.isEmpty())
        return false;

    Qy_imp_natureza_transportadora.setInt("cod_natureza", qy_imp_lista.asInt("COD_NATUREZA"));
    Qy_imp_natureza_transportadora.setInt("cod_transportadora", qy_imp_lista.asInt("COD_TRANSPORTADORA"));
    Qy_imp_natureza_transportadora.open();
    // When CFOP is null the text is blank; otherwise it reads "CFOP - NATUREZA".
    cfop_natureza = Qy_imp_natureza_transportadora.isNull("CFOP")
                        ? QString()
                        : Qy_imp_natureza_transportadora.asString("CFOP") + QStringLiteral(" - ")
                              + Qy_imp_natureza_transportadora.asString("NATUREZA");
    transportadora = Qy_imp_natureza_transportadora.asString("TRANSPORTADORA");
    Qy_imp_natureza_transportadora.close();

    // The totals come from the document object of the same side as the SQL chosen in the
    // constructor.
    somas = (lado == documento::Lado::Venda ? DmPedidos->documento : dmpedidos_compras->documento).totais(cod_pedido);
    return true;
}

namespace {

// The layout both order printouts share, from the order's row (qy_imp_lista open on it)
// and its items (Qy_itens open). Sides differ in the party, the item columns, the unit
// price and the ICMS base.
relatorio::Dados monta(fb::Query& pedido, fb::Query& itens, const core::TotaisItens& somas,
                       const QString& cfop_natureza, const QString& transportadora, bool venda, bool com_ipi)
{
    relatorio::Dados d;
    d.titulo = venda ? QStringLiteral("Impressão do pedido") : QStringLiteral("Pedido de compra");
    d.carta = true;

    const int faturas = pedido.asInt("FATURAS");
    d.blocos.append({{},
                     {{{},
                       {{QStringLiteral("Emp:"), pedido.value("EMPRESA")},
                        {QStringLiteral("Natureza:"), nulo_se_vazio(cfop_natureza)},
                        {venda ? QStringLiteral("Cliente:") : QStringLiteral("Fornecedor:"),
                         pedido.value(venda ? "CLIENTE" : "FORNECEDOR")}}},
                      {{},
                       {{QStringLiteral("Nº:"), pedido.value("NUM_PEDIDO")},
                        {QStringLiteral("Emissão:"), pedido.value("DATA_EMISSAO"), kData},
                        {QStringLiteral("Faturas:"), pedido.value("FATURAS")}}}}});
    relatorio::Bloco parcelas;
    for (int k = 1; k <= 3; ++k) {
        const QString n = QStringLiteral("FATURA%1_").arg(k);
        // All three instalment sections are always printed. Those beyond FATURAS are left blank,
        // so with FATURAS 2 the Fatura3 fields are empty.
        const bool tem = faturas >= k;
        const auto valor = [&](const char* coluna) { return tem ? pedido.value(n + coluna) : QVariant(); };
        parcelas.secoes.append({QStringLiteral(" Fatura%1 ").arg(k),
                                {{QStringLiteral("Nº"), valor("NUMERO")},
                                 {QStringLiteral("Vencimento"), valor("VENC"), kData},
                                 {QStringLiteral("Valor"), valor("VALOR"), kValor}}});
    }
    d.blocos.append(parcelas);
    d.blocos.append({QStringLiteral(" Produtos do Pedido "), {}});

    // The unit price takes the order's places; every other amount two.
    const QString unitario = pedido.asInt("CASAS_DECIMAIS") == 2 ? kValor : QStringLiteral("#,##0.0000");
    if (venda)
        d.colunas = {coluna(QStringLiteral("Código"), 55), coluna(QStringLiteral("Produto"), 230),
                     coluna(QStringLiteral("CF"), 52), coluna(QStringLiteral("ST"), 22),
                     coluna(QStringLiteral("Unid."), 28)};
    else
        d.colunas = {coluna(QStringLiteral("Produto"), 330), coluna(QStringLiteral("Unidade"), 45)};
    d.colunas << coluna(QStringLiteral("Quant."), 50, kValor) << coluna(QStringLiteral("Valor Unitário"), 80, unitario)
              << coluna(QStringLiteral("Valor Total"), 68, kValor) << coluna(QStringLiteral("IPI"), 35, kValor)
              << coluna(QStringLiteral("Valor IPI"), 55, kValor);

    relatorio::Grupo linhas;
    for (bool ha = itens.first(); ha; ha = itens.next()) {
        const double quantidade = itens.asDouble("QUANTIDADE"), preco = itens.asDouble("PRECO");
        const double ipi = itens.asDouble("IPI");
        // The order window's values: the unit price net of IPI, and the IPI of one unit.
        const core::ValoresItem v = core::valores_item(quantidade, preco, ipi, com_ipi);
        QVariantList l;
        if (venda)
            l << itens.value("CODIGO") << itens.value("PRODUTO") << itens.value("CF") << itens.value("ST")
              << itens.value("MEDIDA");
        else
            l << itens.value("PRODUTO") << itens.value("MEDIDA");
        // A sale shows the unit price net of IPI from valores_item. A purchase shows the stored
        // PRECO as it is.
        l << quantidade << (venda ? v.preco_sem_ipi : preco) << v.total << ipi << v.valor_ipi;
        linhas.linhas.append(l);
    }
    d.grupos = {linhas};

    core::EntradasTotais e;
    // A purchase's ICMS taxes the products alone, as a resale's does.
    e.revenda = !venda || core::eh_revenda(pedido.asString("TIPO_CLIENTE"));
    e.valor_frete = pedido.asDouble("VALOR_FRETE");
    e.valor_seguro = pedido.asDouble("VALOR_SEGURO");
    e.outras_despesas = pedido.asDouble("OUTRAS_DESPESAS");
    e.icms = pedido.asDouble("ICMS");
    e.base_reduzida_icms = pedido.asDouble("BASE_REDUZIDA_ICMS");
    // A sale's boxes come from atualiza_totais_pedido, and a purchase's from atualiza_totais with
    // its third argument set to true.
    const core::CaixasTotais t = venda ? core::atualiza_totais_pedido(somas, e) : core::atualiza_totais(somas, e, true);
    d.resumo.append({{},
                     {{{},
                       {{QStringLiteral("Base de Cálculo do ICMS"), t.base_icms, kValor},
                        {QStringLiteral("Valor do ICMS"), t.valor_icms.value_or(0.0), kValor},
                        {QStringLiteral("Alíquota ICMS (%)"), e.icms, kValor},
                        {QStringLiteral("Base Reduzida ICMS (%)"), e.base_reduzida_icms, kValor},
                        {QStringLiteral("Valor Total dos Produtos"), t.total_produtos, kValor}}},
                      {{},
                       {{QStringLiteral("Valor do Frete"), e.valor_frete, kValor},
                        {QStringLiteral("Valor do Seguro"), e.valor_seguro, kValor},
                        {QStringLiteral("Outras Despesas"), e.outras_despesas, kValor},
                        {QStringLiteral("Valor Total do IPI"), t.valor_ipi, kValor},
                        {QStringLiteral("Valor Total do Pedido"), t.total_nota, kValor}}}}});

    // FRETE keeps the blank choice as 1.
    const int frete = pedido.asInt("FRETE");
    // 2 prints "Emitente" and 3 prints "Destinatário"; any other value, including 1, leaves the
    // field blank.
    const QString conta = frete == 2   ? QStringLiteral("Emitente")
                          : frete == 3 ? QStringLiteral("Destinatário")
                                       : QString();
    d.resumo.append(
        {QStringLiteral(" Transportadora / Volumes Transportados "),
         {{{},
           {{QStringLiteral("Transp.:"), nulo_se_vazio(transportadora)},
            {QStringLiteral("Placa:"), pedido.value("PLACA")},
            {QStringLiteral("UF:"), pedido.value("ESTADO_PLACA")},
            {QStringLiteral("Frete p/ Conta:"), nulo_se_vazio(conta)}}},
          {{},
           {{QStringLiteral("Quantidade:"), pedido.value("QUANTIDADE")},
            {QStringLiteral("Espécie:"), pedido.value("ESPECIE")},
            {QStringLiteral("Marca:"), pedido.value("MARCA")},
            {QStringLiteral("Número:"), pedido.value("NUMERO")}}},
          {{},
           {{QStringLiteral("Peso Bruto:"), pedido.value("PESO_BRUTO"), QStringLiteral("#,##0.000")},
            {QStringLiteral("Peso Líquido:"), pedido.value("PESO_LIQUIDO"), QStringLiteral("#,##0.000")}}}}});
    const QString adicionais = pedido.asString("DADOS_ADICIONAIS");
    // Text made only of whitespace prints blank. Any other text prints untrimmed.
    d.resumo.append({QStringLiteral(" Dados Adicionais "),
                     {{{}, {{{}, nulo_se_vazio(adicionais.trimmed().isEmpty() ? QString() : adicionais)}}}}});
    return d;
}

} // namespace

// The sale printout, whose queries take the SQL from DmPedidos.
TQrImp_Pedidos::TQrImp_Pedidos(TDmConexao& conexao) : TQrPedido(conexao, documento::Lado::Venda) {}

// The items are opened with the same key only after abre has found the order, and they are closed
// again once monta has read them.
std::optional<relatorio::Dados> TQrPedido::pedido(int cod_pedido)
{
    if (!abre(cod_pedido))
        return std::nullopt;
    Qy_itens.setInt("cod_pedido", cod_pedido);
    Qy_itens.open();
    relatorio::Dados d = monta(qy_imp_lista, Qy_itens, somas, cfop_natureza, transportadora,
                               lado == documento::Lado::Venda, documento::com_ipi(lado));
    Qy_itens.close();
    return d;
}

std::optional<relatorio::Dados> TQrImp_Pedidos::dados(int cod_pedido)
{
    return pedido(cod_pedido);
}

// The purchase printout, whose queries take the SQL from dmpedidos_compras.
TQrImp_Pedidos_compras::TQrImp_Pedidos_compras(TDmConexao& conexao) : TQrPedido(conexao, documento::Lado::Compra) {}

std::optional<relatorio::Dados> TQrImp_Pedidos_compras::dados(int cod_pedido)
{
    return pedido(cod_pedido);
}

namespace impressao {

// A spreadsheet is written straight from the data; a PDF is written from its layout.
bool grava(const relatorio::Dados& dados, const QString& arquivo, bool planilha, QString* erro)
{
    if (planilha)
        return relatorio::escreve_xlsx(dados, arquivo, erro);
    return relatorio::escreve_pdf(relatorio::layout(dados), dados, arquivo, erro);
}

// erro is cleared first, so an empty erro with no result means the order was not found, while a
// database error fills erro with its text.
std::optional<relatorio::Dados> le(TQrPedido& printout, int cod_pedido, QString* erro)
{
    if (erro)
        erro->clear();
    try {
        return printout.dados(cod_pedido);
    } catch (const fb::Error& e) {
        if (erro)
            *erro = e.text();
        return std::nullopt;
    }
}

// A key of zero or below does nothing. A missing order shows nothing, and only a database error
// shows a message.
void imprime(TQrPedido& printout, QWidget* parent, int cod_pedido)
{
    if (cod_pedido <= 0)
        return;
    QString erro;
    const std::optional<relatorio::Dados> d = le(printout, cod_pedido, &erro);
    if (d)
        // The purchase order may also be sent on as a web page.
        TPreviewRelatorio::mostra(parent, *d, printout.lado == documento::Lado::Compra);
    else if (!erro.isEmpty())
        ui::error(parent, erro);
}

// When the order is missing, erro gets a message naming its code; when reading fails, it gets the
// database text.
bool grava_pedido(TQrPedido& printout, int cod_pedido, const QString& arquivo, bool planilha, QString* erro)
{
    QString motivo;
    const std::optional<relatorio::Dados> d = le(printout, cod_pedido, &motivo);
    if (!d) {
        if (erro)
            *erro = motivo.isEmpty() ? QStringLiteral("Pedido não encontrado: %1").arg(cod_pedido) : motivo;
        return false;
    }
    return grava(*d, arquivo, planilha, erro);
}

} // namespace impressao

void imprime_pedido(QWidget* parent, int cod_pedido)
{
    // Each call builds a fresh printout on DmConexao, so no query state carries over between
    // calls.
    TQrImp_Pedidos printout(*DmConexao);
    impressao::imprime(printout, parent, cod_pedido);
}

void imprime_pedido_compra(QWidget* parent, int cod_pedido)
{
    TQrImp_Pedidos_compras printout(*DmConexao);
    impressao::imprime(printout, parent, cod_pedido);
}

// Always writes a PDF, never a spreadsheet, for the purchase side.
bool pdf_pedido_compra(int cod_pedido, const QString& arquivo, QString* erro)
{
    TQrImp_Pedidos_compras printout(*DmConexao);
    return impressao::grava_pedido(printout, cod_pedido, arquivo, false, erro);
}
