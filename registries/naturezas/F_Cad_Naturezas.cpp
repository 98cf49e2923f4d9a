/*
 * Builds the nature-of-operation form: a four-digit CFOP, a description and a sales flag, saved
 * through Qy_ins or Qy_up keyed by cod_natureza. Loading a record keeps its CFOP in cfop_anterior.
 * Validation uses that value to tell the record's own CFOP from another row's. Closing the form
 * reopens the nature lookups.
 */
#include "registries/naturezas/F_Cad_Naturezas.h"

#include "platform/fb/Fb.h"
#include "registries/naturezas/Dm_Naturezas.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

TFCad_Naturezas::TFCad_Naturezas(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Naturezas", " Dados da Natureza ", {"BtVoltar", "&Voltar", {}})
{
    setObjectName("FCad_Naturezas");
    EdCFOP = registro::campo<QLineEdit>(GrDados, "EdCFOP");
    // The fiscal code is four digits: nothing else, and no fifth, can be typed.
    EdCFOP->setMaxLength(4);
    EdCFOP->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), EdCFOP));
    EdCFOP->setMaximumWidth(80);
    EdNatureza = registro::maiusculas(GrDados, "EdNatureza", 50);
    EdNatureza->setMinimumWidth(360);
    CkVenda = registro::campo<QCheckBox>(GrDados, "CkVenda");
    CkVenda->setText("Natureza de Venda");

    auto* lay = new QFormLayout(GrDados);
    lay->addRow("CFOP:", EdCFOP);
    lay->addRow("Natureza:", EdNatureza);
    lay->addRow(QString(), CkVenda);
    ordem_tab({EdCFOP, EdNatureza, CkVenda});
    // CFOP is bound with the Inteiro rule; the validator above limits its text to at most four
    // digits, so the number goes from 0 to 9999.
    gravacao = {&DmNaturezas->Qy_ins, &DmNaturezas->Qy_up, "cod_natureza"};
    campos.acrescenta({{"CFOP", EdCFOP, campos::Regra::Inteiro}, {"NATUREZA", EdNatureza}, {"VENDA", CkVenda}});
}

QWidget* TFCad_Naturezas::campo_inicial() const
{
    return EdCFOP;
}

void TFCad_Naturezas::padroes()
{
    CkVenda->setChecked(false);
}

void TFCad_Naturezas::carrega(fb::Query& r)
{
    TFCad_Registro::carrega(r);
    // A null CFOP becomes -10, the same value insertion passes to the duplicate check.
    cfop_anterior = r.isNull("CFOP") ? -10 : r.asInt("CFOP");
}

bool TFCad_Naturezas::valida()
{
    // The empty check comes first: toInt on an empty text gives 0, and that 0 would otherwise
    // reach the duplicate check.
    if (EdCFOP->text().trimmed().isEmpty()) {
        registro::falha(EdCFOP, "Você deve informar o CFOP.");
        return false;
    }
    // No stored CFOP is -10, so in insertion every record counts.
    if (!valor_livre(EdCFOP, DmNaturezas->Qy_existe_cfop, insercao() ? -10 : cfop_anterior, EdCFOP->text().toInt(),
                     "O CFOP informado já está cadastrado."))
        return false;
    if (EdNatureza->text().trimmed().isEmpty()) {
        registro::falha(EdNatureza, "Você deve informar a natureza.");
        return false;
    }
    // The name check works like the CFOP check: Qy_existe skips rows holding the old name, so a
    // record that keeps its description passes, while one taking another row's description fails.
    return valor_livre(EdNatureza, DmNaturezas->Qy_existe, insercao() ? QStringLiteral("fdcvz") : nome_anterior,
                       EdNatureza->text(), "A natureza informada já está cadastrada.");
}

QString TFCad_Naturezas::mensagem_insercao() const
{
    return "Natureza cadastrada com sucesso.";
}

void TFCad_Naturezas::FormClose()
{
    // Reopens the "naturezas" lookup group so both lookup queries reflect what was saved.
    DmNaturezas->abre_lookups();
}
