/*
 * Builds and outputs the invoice printout in steps that must run in order. abre_nota copies the
 * invoice's rows from the sales queries into five in-memory data sets and appends computed text
 * columns. cria_relatorio rereads the stored model, lays out four bands and turns each TEXTO, each
 * BANCO and the first ESPAÇO object into a text element on its band. visualiza or grava_pdf then
 * prepares the pages. The data sets, the report and the element counters are members reused by
 * every print, so each step clears or resets them before filling them.
 */
#include "printing/Qr_Impressao.h"

#include "core/InvoiceAmounts.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/report/Preview.h"
#include "platform/ui/Msg.h"
#include "printing/Fonte_Objeto.h"
#include "printing/dm_Impressao.h"
#include "sales/notas/Dm_Notas.h"

#include <QLocale>

namespace {

// Every row of an open query, all its columns, into a data set (rows from the first).
void copia(fb::Query& q, report::DataSet& d)
{
    // Clearing first lets the same member data set be refilled on every print without keeping the
    // previous invoice's columns or rows.
    d.columns.clear();
    d.rows.clear();
    for (int i = 0; i < q.fieldCount(); ++i)
        d.columns << q.fieldName(i);
    // Walks the query to its end, so a caller must read any value it needs from the query's
    // current row before calling this.
    for (bool ha = q.first(); ha; ha = q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.value(i);
        d.rows.append(row);
    }
    // Leaves the data set on its first row, which the value() reads in abre_nota rely on.
    d.first();
}

// Adds a computed column to every row, from the row's own values.
template <typename F>
void acrescenta(report::DataSet& d, const QString& coluna, F valor)
{
    d.columns << coluna;
    for (qsizetype r = 0; r < d.rows.size(); ++r) {
        // The lookup is by name on each call, so a computed column may use a column appended by an
        // earlier acrescenta call, because that value is already in the row.
        auto campo = [&](const char* nome) { return d.rows[r].value(d.columnIndex(QLatin1String(nome))); };
        const QVariant v = valor(campo);
        // The value goes to the row's end, matching the column name appended above, so column
        // order and row order stay aligned.
        d.rows[r].append(v);
    }
}

// The model's date pictures ("dd/mm/yyyy", "hh:nn") as Qt writes them; number
// pictures stay as they are.
QString formato_exibicao(const QString& formato)
{
    // Any '#' or '0' marks a number picture, so "#,##0.00" and "0000" come back unchanged.
    if (formato.contains('#') || formato.contains('0'))
        return formato;
    QString f = formato;
    // Months go first, then minutes: "dd/mm/yyyy" becomes "dd/MM/yyyy" and "hh:nn" becomes
    // "hh:mm". In the other order, "hh:nn" would turn into "hh:MM".
    f.replace(QLatin1String("mm"), QLatin1String("MM"));
    f.replace(QLatin1String("nn"), QLatin1String("mm"));
    return f;
}

// Builds the part shared by every element: position and height as designed, plus font and colour.
// Width, name and content are left to the caller.
report::TextElement elemento(const modelo::Objeto& o)
{
    report::TextElement e;
    e.top = o.top;
    e.left = o.left;
    e.height = o.height;
    // An object without a font of its own prints as the designer shows it.
    e.font = modelo::fonte_qt(o.fonte);
    e.color = modelo::cor_qt(o.fonte);
    return e;
}

} // namespace

// The statements are copied as text at construction. Qy_imp_totais gets its statement at each
// print in abre_nota, and Qy_imp_natureza has its own from the header.
TQrImpressao::TQrImpressao(TDmConexao& conexao, QObject* parent) : QObject(parent), cx(conexao)
{
    // The invoice list's own statement, narrowed to one invoice.
    Qy_imp_lista.setSql(DmNotas->Qy_lista.sql().join('\n'));
    // Fills the list statement's filtro slot with a condition on the invoice key and empties its
    // ordem slot, because a single invoice needs no order.
    Qy_imp_lista.setSlot("filtro", "and n.cod_nota = :cod_nota");
    Qy_imp_lista.setSlot("ordem", "");
    Qy_imp_itens.setSql(DmNotas->Qy_itens_ex.sql().join('\n'));
    Qy_imp_valores.setSql(DmNotas->Qy_get_nota.sql().join('\n'));
    Qy_imp_transportadora.setSql("select * from transportadoras where cod_transportadora = :cod_transportadora");
}

TQrImpressao::~TQrImpressao()
{
    delete preview;
}

TQrImpressao* TQrImpressao::instancia()
{
    // The QPointer clears itself when the main window destroys the instance, so the next call
    // builds a fresh one.
    static QPointer<TQrImpressao> unica;
    if (!unica)
        unica = new TQrImpressao(DmNotas->cx, registro::janela_principal());
    return unica;
}

bool TQrImpressao::abre_nota(int cod_nota)
{
    // Closing every query first keeps a cursor left open by a previous print out of this one.
    for (fb::Query* q :
         {&Qy_imp_lista, &Qy_imp_itens, &Qy_imp_valores, &Qy_imp_totais, &Qy_imp_transportadora, &Qy_imp_natureza})
        q->close();
    Qy_imp_lista.setInt("cod_nota", cod_nota);
    Qy_imp_lista.open();
    // When no invoice has this key, nothing else is read, and the data sets keep whatever the last
    // print left in them.
    if (Qy_imp_lista.isEmpty())
        return false;
    // These keys are read while the query is still on its row, before copia walks it to the end.
    const int transportadora = Qy_imp_lista.asInt("COD_TRANSPORTADORA");
    const int natureza = Qy_imp_lista.asInt("COD_NATUREZA");

    // The invoice's row with its exit date and hour and instalment texts.
    copia(Qy_imp_lista, dataSet_lista);
    dataSet_lista.first();
    core::ColunasLista colunas;
    const QVariant saida = dataSet_lista.value("DATA_SAIDA");
    // A null exit date leaves data_saida at its default. A plain date becomes that day at 00:00.
    if (!saida.isNull())
        colunas.data_saida =
            saida.typeId() == QMetaType::QDate ? QDateTime(saida.toDate(), QTime(0, 0)) : saida.toDateTime();
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        colunas.fatura_venc[size_t(k)] = dataSet_lista.value("FATURA" + n + "_VENC").toDate();
        colunas.fatura_valor[size_t(k)] = dataSet_lista.value("FATURA" + n + "_VALOR").toDouble();
    }
    const core::TextosLista textos = core::textos_lista(colunas);
    dataSet_lista.columns << "D_Saida"
                          << "H_Saida";
    // Row 0 is the only row, because the query is filtered on the invoice's key. Each text is
    // appended to columns and to the row in the same order.
    dataSet_lista.rows[0] << textos.d_saida << textos.h_saida;
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        dataSet_lista.columns << "F" + n + "_Venc"
                              << "F" + n + "_Valor";
        dataSet_lista.rows[0] << textos.f_venc[size_t(k)] << textos.f_valor[size_t(k)];
    }

    // The items with their line values.
    const bool com_ipi = cx.opcoes_preco.le().venda;
    Qy_imp_itens.setInt("cod_nota", cod_nota);
    Qy_imp_itens.open();
    copia(Qy_imp_itens, dataSet_Nota);
    // Each of the three computed columns below calls this again, so valores_item runs three times
    // per row.
    auto item = [com_ipi](auto& campo) {
        return core::valores_item(campo("QUANTIDADE").toDouble(), campo("PRECO").toDouble(), campo("IPI").toDouble(),
                                  com_ipi);
    };
    acrescenta(dataSet_Nota, "PRECO_SEM_IPI", [&](auto& campo) { return item(campo).preco_sem_ipi; });
    acrescenta(dataSet_Nota, "Total", [&](auto& campo) { return item(campo).total; });
    acrescenta(dataSet_Nota, "VALOR_IPI", [&](auto& campo) { return item(campo).valor_ipi; });
    acrescenta(dataSet_Nota, "PRODUTO_ORDEM", [](auto& campo) {
        return core::descricao_item(campo("PRODUTO").toString(), campo("ORDEM_COMPRA").toString());
    });
    acrescenta(dataSet_Nota, "abrev_codigo",
               [](auto& campo) { return core::abrev_codigo(campo("CODIGO").toString()); });

    // The invoice's columns and its printed totals.
    Qy_imp_valores.setInt("cod_nota", cod_nota);
    Qy_imp_valores.open();
    copia(Qy_imp_valores, dataSet_Valores);
    // Uses Qy_Totais1 when the option is on and Qy_Totais2 otherwise.
    Qy_imp_totais.setSql((com_ipi ? DmNotas->Qy_Totais1 : DmNotas->Qy_Totais2).sql().join('\n'));
    Qy_imp_totais.setInt("cod_nota", cod_nota);
    Qy_imp_totais.open();
    core::TotaisItens somas;
    somas.total = Qy_imp_totais.asDouble("TOTAL");
    somas.total_ipi = Qy_imp_totais.asDouble("TOTAL_IPI");
    // Only its two sums are needed, so it is closed here and left out of the closing loop at the
    // end.
    Qy_imp_totais.close();
    core::NotaGravada nota;
    // Any ST other than "N" after trimming, a blank one included, keeps the substitution values.
    // "N" zeroes both before the totals are computed.
    const bool st = dataSet_Valores.value("ST").toString().trimmed() != QLatin1String("N");
    nota.revenda = core::eh_revenda(dataSet_Valores.value("TIPO_CLIENTE").toString());
    nota.icms = dataSet_Valores.value("ICMS").toDouble();
    nota.base_reduzida_icms = dataSet_Valores.value("BASE_REDUZIDA_ICMS").toDouble();
    nota.icms_st = st ? dataSet_Valores.value("ICMS_ST").toDouble() : 0.0;
    nota.base_icms_st = st ? dataSet_Valores.value("BASE_ICMS_ST").toDouble() : 0.0;
    nota.valor_frete = dataSet_Valores.value("VALOR_FRETE").toDouble();
    nota.valor_seguro = dataSet_Valores.value("VALOR_SEGURO").toDouble();
    nota.outras_despesas = dataSet_Valores.value("OUTRAS_DESPESAS").toDouble();
    const core::ValoresImpressos v = core::valores_impressos(somas, nota);
    dataSet_Valores.columns << "Base_ICMS"
                            << "Total_Produtos"
                            << "Total_nota"
                            << "Valor_ipi"
                            << "Valor_ICMS_ST";
    // The printed totals are appended as the text texto_valor returns, in the same order as the
    // five column names.
    dataSet_Valores.rows[0] << core::texto_valor(v.base_icms) << core::texto_valor(v.total_produtos)
                            << core::texto_valor(v.total_nota) << core::texto_valor(v.valor_ipi)
                            << core::texto_valor(v.valor_icms_st);

    Qy_imp_transportadora.setInt("cod_transportadora", transportadora);
    Qy_imp_transportadora.open();
    // A key that matches no carrier or nature leaves that data set with its columns and no rows.
    copia(Qy_imp_transportadora, dataSet_Transportadora);
    Qy_imp_natureza.setInt("cod_natureza", natureza);
    Qy_imp_natureza.open();
    copia(Qy_imp_natureza, dataSet_Natureza);
    // The data sets hold their own rows now, so the queries can be closed before the report is
    // built.
    for (fb::Query* q : {&Qy_imp_lista, &Qy_imp_itens, &Qy_imp_valores, &Qy_imp_transportadora, &Qy_imp_natureza})
        q->close();
    return true;
}

void TQrImpressao::inicializa_objetos()
{
    // Restarting both counters makes element names begin again at Texto0 and Banco0 on each build.
    num_textos = 0;
    num_bancos = 0;
}

report::DataSet* TQrImpressao::conjunto(modelo::Conjunto c)
{
    switch (c) {
    case modelo::Conjunto::Nota:
        return &dataSet_Nota;
    case modelo::Conjunto::Natureza:
        return &dataSet_Natureza;
    case modelo::Conjunto::Lista:
        return &dataSet_lista;
    case modelo::Conjunto::Valores:
        return &dataSet_Valores;
    case modelo::Conjunto::Transportadora:
        return &dataSet_Transportadora;
    }
    // Reached only for a value outside the five enumerators.
    return nullptr;
}

report::Band& TQrImpressao::banda(int cod_banda)
{
    switch (cod_banda) {
    case modelo::kCabecalho:
        return *report.band(report::BandKind::PageHeader);
    case modelo::kDetalhe:
        return *report.band(report::BandKind::DetailData);
    // Every band code other than 1 and 2 goes to the page footer. No object is ever placed on the
    // MasterData band.
    default:
        return *report.band(report::BandKind::PageFooter);
    }
}

void TQrImpressao::cria_relatorio()
{
    // kOrdemImpressao reads only TEXTO, BANCO and ESPAÇO, so LINHA and FIGURA objects never print.
    // The model is reread at every print, so the printout follows the latest save.
    const TDmImpressao::Leitura leitura = DmImpressao->le_modelo(TDmImpressao::kOrdemImpressao);
    const modelo::Modelo& m = leitura.modelo;
    erros_modelo = leitura.erros;

    // Drops the previous print's bands and elements before they are rebuilt.
    report.clear();
    report.title = "Nota";
    // Converts centimetres to millimetres, rounded with ties to even: 21.0 cm gives 210 and 2.25
    // cm gives 22.
    const auto mm = [](double cm) { return double(modelo::arredonda_par(cm * 10)); };
    // Stored models are laid out against these heights: the header and the product line
    // take their millimetres as pixels, the spacer before the first line makes up the
    // difference, the footer is true to size.
    const double cabecalho = mm(m.header);
    report.addBand(report::BandKind::PageHeader, cabecalho);
    // The spacer is the header's true height in pixels less 75. A 5.0 cm header gives a 50-pixel
    // header band and a spacer of 50 × 3.78 − 75 = 114 pixels.
    report.addBand(report::BandKind::MasterData, cabecalho * modelo::kPixelsPorMm - 75, &dataSet_Nota);
    report.addBand(report::BandKind::DetailData, modelo::altura_linha_impressa(m.detail), &dataSet_Nota);
    // Only the footer is converted to true pixels: 3.0 cm gives 30 × 3.78 = 113.4, rounded to 113.
    report.addBand(report::BandKind::PageFooter, modelo::arredonda_par(m.footer * 10 * modelo::kPixelsPorMm));
    report.page.bottomMm = mm(m.margem_inferior);
    report.page.topMm = mm(m.margem_superior);
    report.page.leftMm = mm(m.margem_esquerda);
    report.page.rightMm = mm(m.margem_direita);
    report.page.heightMm = mm(m.pag_comprimento);
    report.page.widthMm = mm(m.pag_largura);

    inicializa_objetos();
    // When hoje is set, it fixes the printed date so the output can be reproduced.
    const QDate dia = hoje.isValid() ? hoje : QDate::currentDate();
    for (const modelo::Objeto* o : m.do_tipo(modelo::Tipo::Texto)) {
        // Only a text exactly equal to the designer's sample date is replaced, and on a copy, so
        // the model as read stays as stored.
        if (o->texto == modelo::kAmostraData) {
            modelo::Objeto datado = *o;
            datado.texto = texto_data(dia);
            cria_texto(datado);
        } else {
            cria_texto(*o);
        }
    }
    for (const modelo::Objeto* o : m.do_tipo(modelo::Tipo::Banco))
        cria_banco(*o);
    const QList<const modelo::Objeto*> espacos = m.do_tipo(modelo::Tipo::Espaco);
    // Only the first box is used, and le_modelo already stops after one.
    if (!espacos.isEmpty())
        cria_laudo(*espacos.first());
}

void TQrImpressao::cria_texto(const modelo::Objeto& o)
{
    report::TextElement e = elemento(o);
    // The name counts the text elements created so far, independent of the object's indice.
    e.name = "Texto" + QString::number(num_textos);
    e.autoWidth = true;
    // Texts outside the header get a width of 141 pixels. Header texts keep the width a
    // TextElement starts with.
    if (o.banda != modelo::kCabecalho)
        e.width = 141;
    e.text = o.texto;
    e.tag = 5;
    banda(o.banda).elements.append(e);
    ++num_textos;
}

bool TQrImpressao::suprimido(const QString& token)
{
    // The comparison is in upper case, so a token's case does not matter here, unlike in liga. For
    // example, "<Valor Fatura2>" is hidden when FATURAS is below 2.
    const QString t = token.toUpper();
    auto numero = [this](const char* coluna) { return dataSet_lista.value(QLatin1String(coluna)).toDouble(); };
    for (int k = 1; k <= 3; ++k)
        if (t == QStringLiteral("<VALOR FATURA%1>").arg(k))
            return numero("FATURAS") < k;
    // An invoice with no freight chosen stores -1, which must not print.
    if (t == "<FRETE TRANSP.>")
        return !(numero("FRETE") > 0);
    if (t == "<QUANT. TRANSP.>")
        return numero("QUANTIDADE") == 0;
    if (t == "<NÚMERO TRANSP.>")
        return numero("NUMERO") == 0;
    if (t == "<PESO BRUTO TRANSP.>")
        return numero("PESO_BRUTO") == 0;
    if (t == "<PESO LÍQUIDO TRANSP.>")
        return numero("PESO_LIQUIDO") == 0;
    // Applies the trimmed "N" test that abre_nota uses, here on the invoice list row.
    if (t == "<VALOR ICMS ST>" || t == "<BASE ICMS ST>")
        return dataSet_lista.value("ST").toString().trimmed() == QLatin1String("N");
    return false;
}

void TQrImpressao::cria_banco(const modelo::Objeto& o)
{
    // suprimido reads the invoice list row, so the data set is put back on its first row first.
    dataSet_lista.first();
    if (suprimido(o.texto))
        return;
    report::TextElement e = elemento(o);
    e.name = "Banco" + QString::number(num_bancos);
    e.autoWidth = true;
    // A token that liga cannot bind still becomes an element, with no data set, field or text set
    // here.
    if (const modelo::Coluna* c = modelo::liga(o.texto)) {
        e.dataSet = conjunto(c->conjunto);
        e.field = c->campo;
        e.displayFormat = formato_exibicao(c->formato);
    }
    banda(o.banda).elements.append(e);
    ++num_bancos;
}

void TQrImpressao::cria_laudo(const modelo::Objeto& o)
{
    dataSet_lista.first();
    report::TextElement e = elemento(o);
    e.name = "Laudo";
    // The box prints the invoice's additional information, not the placeholder text stored in the
    // object.
    e.text = dataSet_lista.value("DADOS_ADICIONAIS").toString();
    // A fixed width keeps the box at its designed width instead of growing with the text.
    e.autoWidth = false;
    e.width = o.width;
    banda(o.banda).elements.append(e);
}

report::DocumentInfo TQrImpressao::info()
{
    return {.title = "Nota", .author = "Merovix", .subject = "Nota", .creator = "Merovix"};
}

QString TQrImpressao::texto_data(const QDate& dia)
{
    // The day and year are zero-padded, and the month name is in the default locale's language.
    // Under a Portuguese locale, 5 March 2009 gives "Dia 05 de março de 2009".
    return QStringLiteral("Dia %1 de %2 de %3")
        .arg(dia.day(), 2, 10, QLatin1Char('0'))
        .arg(QLocale().monthName(dia.month(), QLocale::LongFormat))
        .arg(dia.year(), 4, 10, QLatin1Char('0'));
}

void TQrImpressao::visualiza(QWidget* parent, int cod_nota)
{
    // A key that is not above 0, or a missing invoice, returns silently before the report is
    // touched.
    if (cod_nota <= 0 || !abre_nota(cod_nota))
        return;
    cria_relatorio();
    // A damaged object is left out of the printout; the user learns which.
    if (!erros_modelo.isEmpty())
        ui::error(parent, erros_modelo.join('\n'));
    // The preview window is created once and reused, parented to the main window when there is
    // one.
    if (!preview)
        preview = new report::PreviewWindow(registro::janela_principal() ? registro::janela_principal() : parent);
    preview->setDocument(report.prepare(), report.page, info());
    preview->exec();
}

bool TQrImpressao::grava_pdf(int cod_nota, const QString& arquivo, QString* erro)
{
    // Applies the same guard as visualiza, but reports the reason in *erro when a pointer is
    // given.
    if (cod_nota <= 0 || !abre_nota(cod_nota)) {
        if (erro)
            *erro = QStringLiteral("Nota %1 não encontrada.").arg(cod_nota);
        return false;
    }
    // Objects the model could not read are left out here too. Their messages stay in erros_modelo.
    cria_relatorio();
    return report::writePdf(report.prepare(), report.page, info(), arquivo, erro);
}

void imprime_nota(QWidget* parent, int cod_nota)
{
    // Goes through the single instance, so every print shares its data sets and preview window.
    TQrImpressao::instancia()->visualiza(parent, cod_nota);
}
