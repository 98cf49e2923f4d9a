/*
 * Turns a stored order into a new invoice in the document form. gera_nota reads the order and asks
 * for confirmation when it already has an invoice. prepara_nota then copies the order's header and
 * items into the form and registers a callback that, when the new invoice is first saved, links
 * the order to that invoice. Both the header and item queries are closed once read, and any
 * failure while loading abandons what was already inserted.
 */
#include "patterns/Passagem.h"

#include "patterns/Campos.h"
#include "patterns/F_Cad_Documento.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace documento {

using campos::Regra;

void preenche_do_pedido(TFCad_Documento& n, fb::Query& p)
{
    // The form is cleared first, so no field absent from the order keeps a previous value.
    n.limpa_campos();
    campos::Tabela({{QStringLiteral("COD_EMPRESA"), n.edempresa}}).carrega(p);
    n.busca_numero();
    // The one COD_NATUREZA column fills both the CFOP lookup and the natureza lookup.
    campos::Tabela({{QStringLiteral("COD_NATUREZA"), n.EdCFOP},
                    {QStringLiteral("COD_NATUREZA"), n.EdNatureza},
                    {QStringLiteral("CASAS_DECIMAIS"), n.EdCasas_Decimais}})
        .carrega(p);
    n.Faturas->carrega(p); // an order has no "Pago": all clear
    campos::Tabela({{QStringLiteral("ICMS"), n.GrupoICMS->EdICMS},
                    {QStringLiteral("BASE_REDUZIDA_ICMS"), n.GrupoICMS->EdBase_Reduzida_ICMS},
                    {QStringLiteral("VALOR_FRETE"), n.EdValor_Frete},
                    {QStringLiteral("VALOR_SEGURO"), n.EdValor_Seguro},
                    {QStringLiteral("OUTRAS_DESPESAS"), n.EdOutras_Despesas},
                    {QStringLiteral("COD_TRANSPORTADORA"), n.EdTransportadora},
                    {QStringLiteral("PLACA"), n.EdPlaca},
                    {QStringLiteral("ESTADO_PLACA"), n.EdEstado}})
        .carrega(p);
    // An order keeps the payer's position plus one ("" 1, "Emitente" 2, "Destinatário" 3).
    const int posicao = p.isNull(QStringLiteral("FRETE")) ? -1 : p.asInt(QStringLiteral("FRETE")) - 1;
    // A FRETE of 2 selects index 1, "Emitente". A null FRETE, or one beyond the list, selects
    // nothing.
    n.EdFrete->setCurrentIndex(posicao >= 0 && posicao < n.EdFrete->count() ? posicao : -1);
    campos::Tabela({{QStringLiteral("QUANTIDADE"), n.EdQuantidade, Regra::Inteiro},
                    {QStringLiteral("ESPECIE"), n.EdEspecie},
                    {QStringLiteral("MARCA"), n.EdMarca},
                    {QStringLiteral("NUMERO"), n.EdNumero, Regra::Inteiro},
                    {QStringLiteral("PESO_BRUTO"), n.EdPeso_Bruto},
                    {QStringLiteral("PESO_LIQUIDO"), n.EdPeso_Liquido},
                    {QStringLiteral("DADOS_ADICIONAIS"), n.EdDados_Adicionais}})
        .carrega(p);
    // This runs after the ICMS boxes are loaded, so the entry holding the order's rate and base is
    // selected.
    n.GrupoICMS->procura();
}

bool prepara_nota(TFCad_Documento& nota, const Passagem& p, int cod_pedido)
{
    TDocumento& doc = nota.doc;
    nota.modo_insercao(false);
    try {
        // No leftover of an abandoned invoice joins this one.
        doc.abandona();
        fb::Query& cabecalho = *p.pedido->def().le;
        if (!p.pedido->le(cod_pedido)) {
            cabecalho.close();
            throw fb::Error(QStringLiteral("O registro não existe mais."));
        }
        preenche_do_pedido(nota, cabecalho);
        if (p.preenche_especificos)
            p.preenche_especificos(cabecalho);
        cabecalho.close();
        fb::Query& q = *p.itens;
        q.close();
        q.setInt(p.pedido->def().chave, cod_pedido);
        q.open();
        // All items are read and the query closed before any is inserted, so no insert runs while
        // the item cursor is open.
        QList<Item> itens;
        for (bool ok = q.first(); ok; ok = q.next())
            itens.append(le_item(q));
        q.close();
        for (const Item& i : itens)
            doc.insere_item(kChaveTrabalho, i);
    } catch (const fb::Error& e) {
        // Half an order is no passage: the items inserted so far go, with their stock.
        try {
            doc.abandona();
        } catch (const fb::Error&) {
        }
        ui::error(&nota, e.text());
        return false;
    }
    fb::Query* marca = p.marca;
    const QString chave = p.pedido->def().chave;
    // The callback holds copies of the query pointer, key column and order key, and runs with the
    // new invoice's key.
    doc.ao_gravar_novo([marca, chave, cod_pedido](int cod_nota) {
        marca->setInt(QStringLiteral("cod_nota"), cod_nota);
        marca->setInt(chave, cod_pedido);
        marca->executeOne();
    });
    return true;
}

bool gera_nota(QWidget* pai, TFCad_Documento& nota, const Passagem& p, int cod_pedido)
{
    // A key of zero or below opens nothing and returns false.
    if (cod_pedido <= 0)
        return false;
    int cod_nota = -1;
    try {
        fb::Query& cabecalho = *p.pedido->def().le;
        if (p.pedido->le(cod_pedido))
            cod_nota = cabecalho.isNull(QStringLiteral("COD_NOTA")) ? -1 : cabecalho.asInt(QStringLiteral("COD_NOTA"));
        cabecalho.close();
    } catch (const fb::Error& e) {
        ui::error(pai, e.text());
        return false;
    }
    // The clerk is asked only when the order already has an invoice.
    if (cod_nota != -1
        && !ui::question(pai, QStringLiteral("Este pedido já possui uma nota, tem certeza que deseja gerar outra?")))
        return false;
    if (!prepara_nota(nota, p, cod_pedido))
        return false;
    nota.exec();
    // The return value is whether the form saved the invoice.
    return nota.gravou;
}

} // namespace documento
