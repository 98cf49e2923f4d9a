/*
 * Builds the customer edit form inside GrDados and lays it out on a six-column grid. The base form
 * drives it: padroes fills a new record, carrega loads a stored one, valida checks it and executa
 * binds every field by hand to Qy_ins or Qy_up. The representative box reads
 * DmRepresentantes->Qy_representantes, and its buttons open TFCad_Representantes for quick inserts
 * and changes. A pick copies that representative's commission into the customer's. DmClientes and
 * DmRepresentantes must exist before the constructor runs.
 */
#include "registries/F_Cad_Clientes.h"

#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Msg.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TextCase.h"
#include "registries/Cadastro_Rapido.h"
#include "registries/Dm_Clientes.h"
#include "registries/Dm_Representantes.h"
#include "registries/F_Cad_Representantes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using registro::campo;
using registro::maiusculas;

namespace {
// A ten-digit telephone with the area code in parentheses, shared by the three phone fields.
const char* const kMascaraFone = "(99) 9999-9999;1; ";
} // namespace

TFCad_Clientes::TFCad_Clientes(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Clientes", " Dados do Cliente ", {"BtVoltar", "&Voltar", {}},
                     {.deleteClearsLookups = true})
{
    setObjectName("FCad_Clientes");
    QWidget* g = GrDados;

    EdNome = maiusculas(g, "EdNome", 60);
    EdRepresentante = campo<ui::LookupBox>(g, "EdRepresentante");
    // COD_REPRESENTANTE is the key the box holds and NOME the text it shows; the list comes from
    // the representatives lookup.
    EdRepresentante->setSource(&DmRepresentantes->Qy_representantes, "COD_REPRESENTANTE", "NOME");
    EdRepresentante->setDropDownRows(8);
    // A representative inserted or altered on the spot, in its own form.
    BtNovo_Repres = campo<QToolButton>(g, "BtNovo_Repres");
    BtNovo_Repres->setToolTip("Inserir Representante");
    BtNovo_Repres->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    BtAltera_Repres = campo<QToolButton>(g, "BtAltera_Repres");
    BtAltera_Repres->setToolTip("Alterar Representante");
    BtAltera_Repres->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    // NoFocus keeps both buttons out of Tab traversal, so Tab goes straight from the
    // representative box to the commission.
    for (QToolButton* b : {BtNovo_Repres, BtAltera_Repres})
        b->setFocusPolicy(Qt::NoFocus);
    EdComissao_Representante = campo<ui::NumberEdit>(g, "EdComissao_Representante");
    // The commission is a percentage, kept to two decimals (e.g. 3.50).
    EdComissao_Representante->setDecimals(2);
    EdResponsavel = maiusculas(g, "EdResponsavel", 60);
    EdEndereco = maiusculas(g, "EdEndereco", 70);
    EdCEP = campo<ui::MaskEdit>(g, "EdCEP");
    EdCEP->setEditMask("99999-999;1; ");
    EdBairro = maiusculas(g, "EdBairro", 30);
    EdCidade = maiusculas(g, "EdCidade", 30);
    EdEstado = maiusculas(g, "EdEstado", 2);
    EdEstado->setMaximumWidth(50);
    EdCNPJ = campo<ui::DocNumberEdit>(g, "EdCNPJ");
    // Auto lets the field take either a CNPJ or a CPF, as the "CNPJ/CPF" label says; the firm form
    // fixes it to Cnpj.
    EdCNPJ->setMode(core::DocMode::Auto);
    EdInsc_Estadual = maiusculas(g, "EdInsc_Estadual", 20);
    EdFone1 = campo<ui::MaskEdit>(g, "EdFone1");
    EdFone2 = campo<ui::MaskEdit>(g, "EdFone2");
    EdFone3 = campo<ui::MaskEdit>(g, "EdFone3");
    for (ui::MaskEdit* f : {EdFone1, EdFone2, EdFone3})
        f->setEditMask(kMascaraFone);
    EdEmail = campo<QLineEdit>(g, "EdEmail");
    ui::setLower(EdEmail, 100);
    EdObs = campo<QPlainTextEdit>(g, "EdObs");
    EdObs->setTabChangesFocus(true);  // Enter breaks the line; Tab leaves

    // Labels sit in columns 0, 2 and 4, and fields sit in 1, 3 and 5. Only the field columns
    // stretch, so widening the form widens the fields and leaves the labels alone.
    auto* lay = new QGridLayout(g);
    auto rotulo = [g](const char* texto) { return new QLabel(texto, g); };
    lay->addWidget(rotulo("Nome:"), 0, 0);
    lay->addWidget(EdNome, 0, 1, 1, 5);
    lay->addWidget(rotulo("Repres.:"), 1, 0);
    auto* repres = new QHBoxLayout;
    repres->setSpacing(2);
    repres->addWidget(EdRepresentante, 1);
    repres->addWidget(BtNovo_Repres);
    repres->addWidget(BtAltera_Repres);
    lay->addLayout(repres, 1, 1, 1, 3);
    lay->addWidget(rotulo("Comissão (%):"), 1, 4);
    lay->addWidget(EdComissao_Representante, 1, 5);
    lay->addWidget(rotulo("Resposável:"), 2, 0);
    lay->addWidget(EdResponsavel, 2, 1, 1, 5);
    lay->addWidget(rotulo("Endereço:"), 3, 0);
    lay->addWidget(EdEndereco, 3, 1, 1, 5);
    lay->addWidget(rotulo("CEP:"), 4, 0);
    lay->addWidget(EdCEP, 4, 1);
    lay->addWidget(rotulo("Bairro:"), 4, 2);
    lay->addWidget(EdBairro, 4, 3, 1, 3);
    lay->addWidget(rotulo("Cidade:"), 5, 0);
    lay->addWidget(EdCidade, 5, 1, 1, 3);
    lay->addWidget(rotulo("UF:"), 5, 4);
    lay->addWidget(EdEstado, 5, 5);
    lay->addWidget(rotulo("CNPJ/CPF:"), 6, 0);
    lay->addWidget(EdCNPJ, 6, 1, 1, 2);
    lay->addWidget(rotulo("Insc. Estadual:"), 6, 3);
    lay->addWidget(EdInsc_Estadual, 6, 4, 1, 2);
    lay->addWidget(rotulo("Telefone 1:"), 7, 0);
    lay->addWidget(EdFone1, 7, 1);
    lay->addWidget(rotulo("Telefone 2:"), 7, 2);
    lay->addWidget(EdFone2, 7, 3);
    lay->addWidget(rotulo("Telefone 3:"), 7, 4);
    lay->addWidget(EdFone3, 7, 5);
    lay->addWidget(rotulo("E-mail:"), 8, 0);
    lay->addWidget(EdEmail, 8, 1, 1, 5);
    lay->addWidget(rotulo("Obs:"), 9, 0, Qt::AlignTop);
    lay->addWidget(EdObs, 9, 1, 1, 5);
    lay->setColumnStretch(1, 1);
    lay->setColumnStretch(3, 1);
    lay->setColumnStretch(5, 1);
    resize(640, 440);

    // Sets the Tab order field by field, in the visual order, skipping the two NoFocus buttons.
    ordem_tab({EdNome, EdRepresentante, EdComissao_Representante, EdResponsavel, EdEndereco, EdCEP, EdBairro,
               EdCidade, EdEstado, EdCNPJ, EdInsc_Estadual, EdFone1, EdFone2, EdFone3, EdEmail, EdObs});

    // Choosing a representative overwrites the commission with that representative's own rate.
    connect(EdRepresentante, &ui::LookupBox::chosen, this, &TFCad_Clientes::EdRepresentanteClick);
    connect(BtNovo_Repres, &QToolButton::clicked, this, &TFCad_Clientes::BtNovo_RepresClick);
    connect(BtAltera_Repres, &QToolButton::clicked, this, &TFCad_Clientes::BtAltera_RepresClick);
}

void TFCad_Clientes::padroes()
{
    EdCidade->setText("PORTO ALEGRE");
    EdEstado->setText("RS");
    // Blank rather than zero, so a new customer starts with no commission shown.
    EdComissao_Representante->setBlank();
}

void TFCad_Clientes::carrega(fb::Query& r)
{
    EdNome->setText(r.asString("NOME"));
    // A null column becomes -1, the same value executa writes when the box is left empty.
    EdRepresentante->setKey(r.isNull("COD_REPRESENTANTE") ? -1 : r.asInt("COD_REPRESENTANTE"));
    if (r.isNull("COMISSAO_REPRESENTANTE"))
        EdComissao_Representante->setBlank();
    else
        EdComissao_Representante->setValue(r.asDouble("COMISSAO_REPRESENTANTE"));
    EdResponsavel->setText(r.asString("RESPONSAVEL"));
    EdEndereco->setText(r.asString("ENDERECO"));
    // The phone and CEP fields load through setMaskedText, matching executa, which saves them with
    // maskedText.
    EdCEP->setMaskedText(r.asString("CEP"));
    EdBairro->setText(r.asString("BAIRRO"));
    EdCidade->setText(r.asString("CIDADE"));
    EdEstado->setText(r.asString("ESTADO"));
    EdCNPJ->setDocText(r.asString("CNPJ"));
    EdInsc_Estadual->setText(r.asString("INSC_ESTADUAL"));
    EdFone1->setMaskedText(r.asString("FONE1"));
    EdFone2->setMaskedText(r.asString("FONE2"));
    EdFone3->setMaskedText(r.asString("FONE3"));
    EdEmail->setText(r.asString("EMAIL"));
    EdObs->setPlainText(r.asString("OBS"));
}

// The representative's own commission becomes this customer's.
void TFCad_Clientes::EdRepresentanteClick()
{
    // Reads COMISSAO from the chosen representative's row: a representative with 5 sets the field
    // to 5.00, replacing whatever was typed.
    EdComissao_Representante->setValue(EdRepresentante->value("COMISSAO").toDouble());
}

void TFCad_Clientes::BtNovo_RepresClick()
{
    // Only when the quick insert reports success is the commission copied, exactly as a pick from
    // the list would copy it.
    if (registro::insercao_rapida(*TFCad_Representantes::instancia(), *EdRepresentante,
                                  DmRepresentantes->Qy_get_max))
        EdRepresentanteClick();
}

void TFCad_Clientes::BtAltera_RepresClick()
{
    // After an alteration the commission is not copied again, so a changed rate reaches this
    // customer only by choosing the representative once more.
    registro::alteracao_rapida(*TFCad_Representantes::instancia(), *EdRepresentante,
                               DmRepresentantes->Qy_get_dados, "NOME");
}

bool TFCad_Clientes::valida()
{
    // The blank check comes first, so the duplicate query never runs with an empty name.
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome do cliente.");
        return false;
    }
    // nome_livre checks the name against Qy_existe, which finds another customer with the same
    // name while ignoring this record's current one.
    if (!nome_livre(EdNome, DmClientes->Qy_existe))
        return false;
    // A number left wrong by a click straight on the confirm button is caught here.
    return EdCNPJ->check();
}

void TFCad_Clientes::executa(bool insercao)
{
    // Both statements take the same parameters except cod_cliente, which only the update's where
    // clause has, so one set of bindings serves both.
    fb::Query& q = insercao ? DmClientes->Qy_ins : DmClientes->Qy_up;
    q.setText("BAIRRO", EdBairro->text());
    q.setText("CEP", EdCEP->maskedText());
    q.setText("CIDADE", EdCidade->text());
    q.setText("CNPJ", EdCNPJ->docText());
    q.setText("EMAIL", EdEmail->text());
    q.setText("ENDERECO", EdEndereco->text());
    q.setText("ESTADO", EdEstado->text());
    q.setText("FONE1", EdFone1->maskedText());
    q.setText("FONE2", EdFone2->maskedText());
    q.setText("FONE3", EdFone3->maskedText());
    q.setText("INSC_ESTADUAL", EdInsc_Estadual->text());
    q.setText("NOME", EdNome->text());
    // The notes go in through setBlobText, unlike the plain text fields.
    q.setBlobText("OBS", EdObs->toPlainText());
    q.setText("RESPONSAVEL", EdResponsavel->text());
    // The test uses the shown text, not the key. A box whose text was cleared writes -1 even if it
    // still holds an old key.
    q.setInt("COD_REPRESENTANTE",
             EdRepresentante->displayText().trimmed().isEmpty() ? -1 : EdRepresentante->key());
    q.setDouble("COMISSAO_REPRESENTANTE", EdComissao_Representante->value());
    if (!insercao)
        q.setInt("cod_cliente", cod_registro);
    // The statement runs on Trans_Update, the transaction for registry writes.
    q.execute();
}

QString TFCad_Clientes::mensagem_insercao() const
{
    return "Cliente cadastrado com sucesso.";
}

void TFCad_Clientes::FormClose()
{
    // Reopens the customers' lookup when the form closes, so other forms' lists show the names
    // inserted or changed here.
    DmClientes->abre_lookups();
}
