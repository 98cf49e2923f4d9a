#pragma once
// The parts a document's windows are built of, the same in every kind that has them:
// what they read from the registries (Fontes), the registry lookups with their insert
// and alter buttons, the instalments, the ICMS entry with its rate and reduced-base
// boxes, the tax substitution panel, and the caption that shows a help text when clicked.
#include "patterns/Documento.h"

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QToolButton;
class QLineEdit;
class QSpinBox;
class QWidget;
namespace fb {
class Query;
}
namespace ui {
class DateEdit;
class LookupBox;
class NumberEdit;
} // namespace ui

namespace documento {

// A field of a window, named as the code knows it.
template <typename W>
W* cria(QWidget* parent, const char* nome)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

// A computed amount: shown, never typed, skipped by the keyboard.
ui::NumberEdit* resultado(QWidget* parent, const char* nome);

// What a failed check does: brings the field's page to the front, puts the focus in it
// and tells why.
using Falha = std::function<void(QWidget* campo, const QString& mensagem)>;

// A registry a document reads and may insert into or alter on the spot, through the
// registry's own edit form; the lookup then shows the record. True when it was written.
struct Registro
{
    std::function<bool(ui::LookupBox&)> insere{};
    std::function<bool(ui::LookupBox&)> altera{}; // the record chosen in the lookup; false when none
};

// What the documents read from the registries and the shell, and the form helpers the
// registry pattern lends them: filled once, by the registries (fontes_documento()).
struct Fontes
{
    fb::Query *empresas{}, *conta_empresas{}, *naturezas{}, *naturezas2{}, *transportadoras{}, *obs{}, *especies{},
        *ins_especie{}, *icms1{}, *icms2{}, *get_icms{}, *clientes{}, *fornecedores{}, *produtos{}, *produtos2{};
    Registro empresa{}, natureza{}, cliente{}, fornecedor{}, transportadora{}, produto{};
};

// A registry lookup with its insert and alter buttons beside it, as one row of the
// layout; after either the focus is back in the lookup.
QHBoxLayout* com_botoes(ui::LookupBox* lookup, const Registro& registro, QToolButton*& novo, const char* nomeNovo,
                        const QString& dicaNovo, QToolButton*& altera, const char* nomeAltera,
                        const QString& dicaAltera);

// A caption the clerk may click for an explanation.
class Legenda : public QLabel
{
    Q_OBJECT
public:
    Legenda(const QString& texto, QWidget* parent);
signals:
    void clicada();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// "Tipo de Venda:" with its list ("CONSUMIDOR", "REVENDA"); the caption, clicked, explains
// how the two tax the ICMS. The row to lay out.
QHBoxLayout* tipo_de_venda(QWidget* parent, Legenda*& legenda, QComboBox*& lista);

// " Faturas ": how many instalments (0 to 3) and, for each, its number, due date, amount
// and, on invoices, whether it was paid.
class Faturas : public QGroupBox
{
    Q_OBJECT
public:
    Faturas(QWidget* parent, bool comPago);

    QSpinBox* EdFaturas = nullptr;
    std::array<QGroupBox*, 3> grupo{};      // GrFatura1..3, " Fatura 1 ".." Fatura 3 "
    std::array<QLineEdit*, 3> numero{};     // EdFatura1_Numero..
    std::array<ui::DateEdit*, 3> venc{};    // EdFatura1_Venc..
    std::array<ui::NumberEdit*, 3> valor{}; // EdFatura1_Valor..
    std::array<QCheckBox*, 3> pago{};       // CkFatura1_Pago..; null without "Pago"

    // The instalments in use enabled, the others disabled and grey; their values stay on
    // screen but are not saved.
    void habilita();
    // Each instalment in use, in order: its number (an integer), its due date, its
    // amount (not 0; a negative one passes). The first failure is told at its box.
    bool valida(const Falha& falha) const;
    // FATURAS and the instalment columns; "Pago" cleared when the row has no such column.
    void carrega(fb::Query& registro);
    // The same into a write's parameters; an instalment beyond FATURAS is written with
    // no number, no due date, amount 0 and, on invoices, not paid.
    void preenche(fb::Query& escrita) const;
    // Emptied: none in use.
    void limpa();
    // The order the keyboard reaches them: EdFaturas, then each instalment's number, due
    // date and amount ("Pago" takes a click only).
    QList<QWidget*> campos() const;
};

// The invoice's own ICMS: the named entries (EdTipo_ICMS), the rate (EdICMS) and the
// reduced base (EdBase_Reduzida_ICMS). Choosing an entry copies its numbers; changing a
// box selects the entry holding both numbers, or none. Either way mudou() asks the
// window to recompute.
class GrupoICMS : public QObject
{
    Q_OBJECT
public:
    // `entradas` lists the ICMS entries; `procura_entrada` is the entry by :icms and
    // :base_reduzida.
    GrupoICMS(QWidget* parent, fb::Query* entradas, fb::Query* procura_entrada);

    ui::LookupBox* EdTipo_ICMS = nullptr;
    ui::NumberEdit* EdICMS = nullptr;
    ui::NumberEdit* EdBase_Reduzida_ICMS = nullptr;

    // Selects the entry holding the boxes' numbers, or none; nothing is recomputed.
    void procura();
    // Delete on the list: its two boxes are emptied too.
    void apagado();

signals:
    void mudou();

private:
    fb::Query* m_procura;
};

// Selects in `lista` the ICMS entry with these numbers (by the query `procura`, whose
// parameters are :icms and :base_reduzida), or none when there is none or it cannot be read.
void seleciona_entrada(ui::LookupBox* lista, fb::Query* procura, double icms, double base_reduzida);

// Tax substitution: "Usar Subst." shows the panel PaSt with the base as a mark-up
// percentage (EdPorcentagem) or an amount (EdBase_Calculo_ST), the value it gives
// (EdValor_ICMS_ST, computed by the window) and the ST rate with its entry list.
class GrupoST : public QObject
{
    Q_OBJECT
public:
    // The products and IPI totals are the window's boxes: the mark-up is measured on them,
    // with the price option of `lado` read at each conversion. The rate's caption is the
    // kind's own spelling.
    GrupoST(QWidget* parent, fb::Query* entradas, fb::Query* procura_entrada, ui::NumberEdit* totalProdutos,
            ui::NumberEdit* valorIPI, Lado lado, const QString& legendaAliquota);

    QCheckBox* CkSt = nullptr;
    QLabel* LbTributaria = nullptr;
    QWidget* PaSt = nullptr;
    ui::NumberEdit* EdPorcentagem = nullptr;
    Legenda* LbBase_ST = nullptr;
    ui::NumberEdit* EdBase_Calculo_ST = nullptr;
    Legenda* LbValor_ST = nullptr;
    ui::NumberEdit* EdValor_ICMS_ST = nullptr;
    ui::LookupBox* EdTipo_ICMS_ST = nullptr;
    ui::NumberEdit* EdICMS_ST = nullptr;

    // Selects the entry whose ICMS is the ST rate and whose reduced base is that of the
    // entry selected now (0 when none); nothing is recomputed.
    void procura();
    // Delete on the list: the ST rate is emptied too.
    void apagado();
    // The percentage from the ST base and the totals as the boxes hold them (an opened
    // document, once its totals are shown).
    void porcentagem_da_base();
    // The panel shown while "Usar Subst." is ticked.
    void mostra_painel();
    // ICMS_ST and BASE_ICMS_ST of a stored document, no entry chosen, the panel shown as
    // "Usar Subst." (loaded with the other columns) says.
    void carrega(fb::Query& registro);
    // The same into a write's parameters; unticked, the substitution is written as none,
    // whatever the hidden boxes hold.
    void preenche(fb::Query& escrita) const;
    // Its boxes as the totals' inputs.
    void entradas(core::EntradasTotais& e) const;

signals:
    void mudou();

protected:
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    void base_da_porcentagem();

    fb::Query* m_procura;
    ui::NumberEdit* m_totalProdutos;
    ui::NumberEdit* m_valorIPI;
    Lado m_lado;
};

} // namespace documento
