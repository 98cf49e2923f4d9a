/*
 * Builds the NF-e parts that the registry forms share. cria_paginas turns a form's field group
 * into a tab widget whose extra pages stay hidden without NF-e. valida_codigos checks fixed-length
 * code fields in order. combo_codigos fills a combo box from the code lists. Municipio keeps a
 * municipality lookup in step with the form's UF field: it reopens its query when the state text
 * changes and copies the chosen name into the city field.
 */
#include "registries/Fiscal.h"

#include "core/Fiscal.h"
#include "db/Dm_Conexao.h"
#include "patterns/F_Cad_Registro.h"
#include "platform/grid/LookupBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace fiscal {

// Each entry starts with its code before " - ". Forms pick entries by their whole text through
// indexOf, so rewording an entry makes those lookups return -1.
const QStringList kCrt{"1 - Simples Nacional", "2 - Simples Nacional, excesso de sublimite",
                       "3 - Regime Normal", "4 - MEI"};
const QStringList kAmbiente{"1 - Produção", "2 - Homologação"};
const QStringList kOrigem{"0 - Nacional",
                          "1 - Estrangeira, importação direta",
                          "2 - Estrangeira, adquirida no mercado interno",
                          "3 - Nacional, conteúdo de importação acima de 40%",
                          "4 - Nacional, processos produtivos básicos",
                          "5 - Nacional, conteúdo de importação até 40%",
                          "6 - Estrangeira, importação direta, sem similar nacional",
                          "7 - Estrangeira, mercado interno, sem similar nacional",
                          "8 - Nacional, conteúdo de importação acima de 70%"};
const QStringList kPagamento{"01 - Dinheiro",
                             "02 - Cheque",
                             "03 - Cartão de Crédito",
                             "04 - Cartão de Débito",
                             "05 - Crédito Loja",
                             "15 - Boleto Bancário",
                             "16 - Depósito Bancário",
                             "17 - PIX",
                             "18 - Transferência Bancária",
                             "90 - Sem Pagamento",
                             "99 - Outros"};
const QStringList kPresenca{"1 - Operação presencial", "2 - Pela Internet", "3 - Teleatendimento",
                            "9 - Operação não presencial, outros"};

// The new layout is installed on grupo, so grupo must not already have one. The tab widget then
// fills the group with 2-pixel margins.
Paginas cria_paginas(QWidget* grupo, const QString& principal, const QStringList& nfe, bool comNfe)
{
    Paginas p;
    auto* lay = new QVBoxLayout(grupo);
    lay->setContentsMargins(2, 2, 2, 2);
    p.abas = new QTabWidget(grupo);
    p.abas->setObjectName("PageControl1");
    lay->addWidget(p.abas);
    p.principal = new QWidget;
    p.principal->setObjectName("TabDados");
    p.abas->addTab(p.principal, principal);
    // p.nfe receives the inner campos widget, not the tab page. Callers lay their fields on it,
    // and the stretch below keeps those fields at the top.
    for (const QString& titulo : nfe) {
        // The fields at the top of the page, whatever the form's height.
        auto* pagina = new QWidget;
        // Names run TabNfe1, TabNfe2 and so on, counted from the pages added so far.
        pagina->setObjectName(QStringLiteral("TabNfe%1").arg(p.nfe.size() + 1));
        auto* topo = new QVBoxLayout(pagina);
        auto* campos = new QWidget(pagina);
        topo->addWidget(campos);
        topo->addStretch(1);
        const int i = p.abas->addTab(pagina, titulo);
        p.abas->setTabVisible(i, comNfe);
        p.nfe << campos;
    }
    // Without NF-e only the principal tab is visible, and hiding the bar leaves just its contents
    // on screen.
    p.abas->tabBar()->setVisible(comNfe);
    p.abas->setDocumentMode(!comNfe); // no frame either: the group looks as it always did
    return p;
}

// Checking stops at the first failing code. For {A valid, B invalid, C invalid} only B's message
// is shown, and C is never checked.
bool valida_codigos(std::initializer_list<Codigo> codigos)
{
    for (const Codigo& c : codigos) {
        if (!core::codigo_fiscal_valido(c.campo->text(), c.digitos)) {
            registro::falha(c.campo, QString::fromUtf8(c.mensagem));
            return false;
        }
    }
    return true;
}

QComboBox* combo_codigos(QWidget* parent, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(nome);
    c->addItems(itens);
    return c;
}

// The object is parented to the lookup box, so it is destroyed with that box and callers need not
// keep the pointer.
Municipio::Municipio(TDmConexao& cx, ui::LookupBox* caixa, QLineEdit* uf, QLineEdit* cidade)
    : QObject(caixa),
      Qy_municipios(cx.Transaction, "Qy_municipios",
                    "select cod_municipio, nome, uf from municipios where uf = :uf order by nome"),
      m_caixa(caixa),
      m_uf(uf),
      m_cidade(cidade)
{
    caixa->setSource(&Qy_municipios, "COD_MUNICIPIO", "NOME");
    caixa->setDropDownRows(12);
    connect(uf, &QLineEdit::textChanged, this, &Municipio::le_estado);
    // Nothing is written when no row is chosen or no city field was given. The name is upper-cased
    // and cut to the field's maxLength, so a 40-character name in a 30-character field keeps its
    // first 30.
    connect(caixa, &ui::LookupBox::chosen, this, [this] {
        if (m_cidade && m_caixa->key() >= 0)
            m_cidade->setText(nome().toUpper().left(m_cidade->maxLength()));
    });
    // Loads the current state's list at once, so a form opened with a UF already filled has rows
    // before any edit.
    le_estado();
}

QString Municipio::nome() const
{
    // A negative key means no municipality is chosen.
    return m_caixa->key() < 0 ? QString() : m_caixa->value("NOME").toString();
}

void Municipio::le_estado()
{
    // The text is trimmed and upper-cased, so " sp" and "SP" compare as the same state.
    const QString uf = m_uf->text().trimmed().toUpper();
    // textChanged fires on every keystroke: typing "SP" opens the list for "S" and then for "SP".
    // A repeat of the open state's text skips the reload.
    if (Qy_municipios.isOpen() && Qy_municipios.params().value(QStringLiteral("UF")).toString() == uf)
        return;
    // The key shown is kept when the new list holds it (a form loaded field by field).
    const int chave = m_caixa->key();
    Qy_municipios.close();
    Qy_municipios.setText("uf", uf);
    Qy_municipios.open();
    m_caixa->setKey(chave);
}

} // namespace fiscal
