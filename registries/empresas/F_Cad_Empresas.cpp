/*
 * The company edit form: a name on the first page and, on two pages from fiscal::cria_paginas, the
 * company's fiscal identity and its NF-e issuing settings. The NF-e fields are always built and
 * laid out. Only where db::temNfe holds are they bound to columns, checked in valida and given a
 * municipality lookup. m_municipio is non-null exactly in that case, and valida, escrita and the
 * rest test it instead of asking the database again. escrita adds CIDADE from the lookup's chosen
 * name.
 */
#include "registries/empresas/F_Cad_Empresas.h"

#include "db/Dm_Conexao.h"
#include "db/Upgrade.h"
#include "platform/fb/Fb.h"
#include "platform/grid/LookupBox.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/FormGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/NumberEdit.h"
#include "registries/Fiscal.h"
#include "registries/empresas/Dm_Empresas.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

using registro::campo;
using registro::maiusculas;

namespace {

// Rates are edited with two decimals.
ui::NumberEdit* aliquota(QWidget* parent, const char* nome)
{
    auto* e = campo<ui::NumberEdit>(parent, nome);
    e->setDecimals(2);
    return e;
}

// An upper-case code field limited to tamanho characters and at most 90 pixels wide.
QLineEdit* codigo(QWidget* parent, const char* nome, int tamanho)
{
    QLineEdit* e = maiusculas(parent, nome, tamanho);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

TFCad_Empresas::TFCad_Empresas(QWidget* parent)
    : TFCad_Registro(parent, "Cadastro de Empresas", " Dados da Empresa ", {"BtVoltar", "Voltar", "Voltar"})
{
    setObjectName("FCad_Empresas");
    const bool nfe = db::temNfe(DmConexao->Db);
    const fiscal::Paginas paginas = fiscal::cria_paginas(GrDados, "Empresa", {"Dados Fiscais", "NF-e"}, nfe);
    // Created on GrDados, then moved into the main page by addRow.
    EdNome = registro::maiusculas(GrDados, "EdNome", TamanhoNome);
    auto* lay = new QFormLayout(paginas.principal);
    lay->addRow("Nome:", EdNome);
    EdNome->setMinimumWidth(300);
    // Set here, since the base constructor is given no queries.
    gravacao = {&DmEmpresas->Qy_ins, &DmEmpresas->Qy_up, "cod_empresa"};
    campos.acrescenta({{"NOME", EdNome}});

    // The pages follow the titles' order: nfe[0] is "Dados Fiscais" and nfe[1] is "NF-e".
    QWidget* f = paginas.nfe[0];
    EdRazao_Social = maiusculas(f, "EdRazao_Social", 60);
    EdCNPJ = campo<ui::DocNumberEdit>(f, "EdCNPJ");
    EdCNPJ->setMode(core::DocMode::Cnpj);
    EdInsc_Estadual = maiusculas(f, "EdInsc_Estadual", 20);
    EdInsc_Estadual_ST = maiusculas(f, "EdInsc_Estadual_ST", 20);
    EdCRT = fiscal::combo_codigos(f, "EdCRT", fiscal::kCrt);
    EdEndereco = maiusculas(f, "EdEndereco", 60);
    EdNumero = maiusculas(f, "EdNumero", 60);
    EdNumero->setMaximumWidth(90);
    EdComplemento = maiusculas(f, "EdComplemento", 60);
    EdBairro = maiusculas(f, "EdBairro", 60);
    // Two characters, the length of a state code, which the municipality lookup filters by.
    EdEstado = maiusculas(f, "EdEstado", 2);
    EdEstado->setMaximumWidth(50);
    EdMunicipio = campo<ui::LookupBox>(f, "EdMunicipio");
    EdMunicipio->setToolTip("Os municípios do estado informado em \"UF:\"");
    EdCEP = campo<ui::MaskEdit>(f, "EdCEP");
    EdCEP->setEditMask("99999-999;1; ");
    EdCEP->setMinimumWidth(100);
    EdFone = campo<ui::MaskEdit>(f, "EdFone");
    EdFone->setEditMask("(99) 9999-9999;1; ");
    EdFone->setMinimumWidth(130);
    const ui::FormGrid fiscais(f, {{{"Razão Social:", EdRazao_Social, 5}},
                                   {{"CNPJ:", EdCNPJ, 2}, {"Regime (CRT):", EdCRT, 2}},
                                   {{"Insc. Estadual:", EdInsc_Estadual, 2}, {"Insc. Est. ST:", EdInsc_Estadual_ST, 2}},
                                   {{"Endereço:", EdEndereco, 3}, {"Número:", EdNumero}},
                                   {{"Complemento:", EdComplemento, 2}, {"Bairro:", EdBairro, 2}},
                                   {{"UF:", EdEstado}, {"Município:", EdMunicipio, 3}},
                                   {{"CEP:", EdCEP}, {"Telefone:", EdFone}}});

    QWidget* n = paginas.nfe[1];
    EdSerie = campo<QSpinBox>(n, "EdSerie");
    // Series 0 to 999. padroes starts it at 1.
    EdSerie->setRange(0, 999);
    EdAmbiente = fiscal::combo_codigos(n, "EdAmbiente", fiscal::kAmbiente);
    EdTipo_Pagamento = fiscal::combo_codigos(n, "EdTipo_Pagamento", fiscal::kPagamento);
    EdInd_Presenca = fiscal::combo_codigos(n, "EdInd_Presenca", fiscal::kPresenca);
    EdPIS_CST = codigo(n, "EdPIS_CST", 2);
    EdPIS_Aliquota = aliquota(n, "EdPIS_Aliquota");
    EdCOFINS_CST = codigo(n, "EdCOFINS_CST", 2);
    EdCOFINS_Aliquota = aliquota(n, "EdCOFINS_Aliquota");
    EdIBSCBS_CST = codigo(n, "EdIBSCBS_CST", 3);
    EdIBSCBS_Class_Trib = codigo(n, "EdIBSCBS_Class_Trib", 6);
    EdIBS_UF_Aliquota = aliquota(n, "EdIBS_UF_Aliquota");
    EdIBS_Mun_Aliquota = aliquota(n, "EdIBS_Mun_Aliquota");
    EdCBS_Aliquota = aliquota(n, "EdCBS_Aliquota");
    EdCertificado = campo<QLineEdit>(n, "EdCertificado");
    EdCertificado->setMaxLength(255);
    BtCertificado = campo<QToolButton>(n, "BtCertificado");
    BtCertificado->setToolTip("Escolher o arquivo do certificado");
    BtCertificado->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BtCertificado->setFocusPolicy(Qt::NoFocus);
    auto* certificado = new QHBoxLayout;
    certificado->setSpacing(2);
    certificado->addWidget(EdCertificado, 1);
    certificado->addWidget(BtCertificado);
    const ui::FormGrid nfes(n, {{{"Série:", EdSerie}, {"Ambiente:", EdAmbiente, 3}},
                                {{"Pagamento:", EdTipo_Pagamento, 2}, {"Presença:", EdInd_Presenca, 2}},
                                {{"CST PIS:", EdPIS_CST}, {"Alíquota PIS (%):", EdPIS_Aliquota}},
                                {{"CST COFINS:", EdCOFINS_CST}, {"Alíquota COFINS (%):", EdCOFINS_Aliquota}},
                                {{"CST IBS/CBS:", EdIBSCBS_CST}, {"Classif. Tributária:", EdIBSCBS_Class_Trib}},
                                {{"IBS UF (%):", EdIBS_UF_Aliquota}, {"IBS Município (%):", EdIBS_Mun_Aliquota}},
                                {{"CBS (%):", EdCBS_Aliquota}},
                                {{"Certificado A1:", certificado, 3}}});
    // Without NF-e the form keeps its base size, since only the name page shows.
    if (nfe)
        resize(620, 380);
    // Tab order is the name, then the fiscal page, then the NF-e page.
    ordem_tab(QList<QWidget*>{EdNome} + fiscais.fields() + nfes.fields());
    connect(BtCertificado, &QToolButton::clicked, this, &TFCad_Empresas::BtCertificadoClick);

    if (nfe) {
        // No city field is given: CIDADE is set in escrita from nome(), not from a form field.
        m_municipio = new fiscal::Municipio(*DmConexao, EdMunicipio, EdEstado);
        // CIDADE, the municipality's name, is written from the lookup (escrita).
        campos.acrescenta({{"RAZAO_SOCIAL", EdRazao_Social},
                           {"CNPJ", EdCNPJ},
                           {"INSC_ESTADUAL", EdInsc_Estadual},
                           {"INSC_ESTADUAL_ST", EdInsc_Estadual_ST},
                           {"CRT", EdCRT, campos::Regra::Codigo},
                           {"ENDERECO", EdEndereco},
                           {"NUMERO", EdNumero},
                           {"COMPLEMENTO", EdComplemento},
                           {"BAIRRO", EdBairro},
                           {"ESTADO", EdEstado},
                           {"COD_MUNICIPIO", EdMunicipio},
                           {"CEP", EdCEP},
                           {"FONE", EdFone},
                           {"NFE_SERIE", EdSerie},
                           {"NFE_AMBIENTE", EdAmbiente, campos::Regra::Codigo},
                           {"TIPO_PAGAMENTO", EdTipo_Pagamento, campos::Regra::Codigo},
                           {"IND_PRESENCA", EdInd_Presenca, campos::Regra::Codigo},
                           {"PIS_CST", EdPIS_CST},
                           {"PIS_ALIQUOTA", EdPIS_Aliquota},
                           {"COFINS_CST", EdCOFINS_CST},
                           {"COFINS_ALIQUOTA", EdCOFINS_Aliquota},
                           {"IBSCBS_CST", EdIBSCBS_CST},
                           {"IBSCBS_CLASS_TRIB", EdIBSCBS_Class_Trib},
                           {"IBS_UF_ALIQUOTA", EdIBS_UF_Aliquota},
                           {"IBS_MUN_ALIQUOTA", EdIBS_Mun_Aliquota},
                           {"CBS_ALIQUOTA", EdCBS_Aliquota},
                           {"CERTIFICADO", EdCertificado}});
    }
}

// A new company starts with the settings a regular-regime firm trying NF-e out would use.
void TFCad_Empresas::padroes()
{
    // indexOf matches the whole entry text. If an entry's wording changes, it returns -1, and
    // setCurrentIndex(-1) leaves the combo with no selection.
    EdCRT->setCurrentIndex(fiscal::kCrt.indexOf("3 - Regime Normal"));
    EdSerie->setValue(1);
    EdAmbiente->setCurrentIndex(fiscal::kAmbiente.indexOf("2 - Homologação"));
    EdTipo_Pagamento->setCurrentIndex(fiscal::kPagamento.indexOf("15 - Boleto Bancário"));
    EdInd_Presenca->setCurrentIndex(fiscal::kPresenca.indexOf("9 - Operação não presencial, outros"));
    EdPIS_CST->setText("01");
    EdPIS_Aliquota->setValue(1.65);
    EdCOFINS_CST->setText("01");
    EdCOFINS_Aliquota->setValue(7.6);
    EdIBSCBS_CST->setText("000");
    EdIBSCBS_Class_Trib->setText("000001");
    EdIBS_UF_Aliquota->setValue(0.1);
    EdIBS_Mun_Aliquota->setValue(0);
    EdCBS_Aliquota->setValue(0.9);
}

bool TFCad_Empresas::valida()
{
    // The name is required even without NF-e.
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, "Você deve informar o nome da impressa.");
        return false;
    }
    // Without NF-e the fiscal fields are not bound, so they are not checked.
    if (!m_municipio)
        return true;
    // The CNPJ is checked before the codes, so a bad CNPJ is reported first.
    if (!EdCNPJ->check())
        return false;
    // Codes of a fixed number of digits: blank, or all of them.
    if (!fiscal::valida_codigos({{EdPIS_CST, 2, "O CST do PIS deve ter 2 dígitos."},
                   {EdCOFINS_CST, 2, "O CST da COFINS deve ter 2 dígitos."},
                   {EdIBSCBS_CST, 3, "O CST do IBS/CBS deve ter 3 dígitos."},
                   {EdIBSCBS_Class_Trib, 6, "A classificação tributária do IBS/CBS deve ter 6 dígitos."}}))
        return false;
    return true;
}

fb::Query& TFCad_Empresas::escrita(bool insercao)
{
    // The base builds the query from the bound fields. CIDADE is added afterwards, and it is empty
    // when no municipality is chosen.
    fb::Query& q = TFCad_Registro::escrita(insercao);
    if (m_municipio)
        q.setText("CIDADE", m_municipio->nome());
    return q;
}

void TFCad_Empresas::BtCertificadoClick()
{
    // The escolhe_certificado hook, when set, replaces the dialog. The dialog opens at the current
    // path, without the native dialog.
    const QString arquivo =
        escolhe_certificado ? escolhe_certificado()
                            : QFileDialog::getOpenFileName(this, "Certificado A1", EdCertificado->text(),
                                                           "Certificados A1 (*.pfx *.p12);;Todos os Arquivos (*)",
                                                           nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled choice returns an empty string and leaves the field unchanged.
    if (!arquivo.isEmpty())
        EdCertificado->setText(arquivo);
}

QString TFCad_Empresas::mensagem_insercao() const
{
    return "Empresa cadastrada com sucesso.";
}

void TFCad_Empresas::FormClose()
{
    // The company lookup is reopened only after a save, unlike the customer form, which reopens
    // its lookup on every close.
    if (gravou)
        DmEmpresas->abre_lookups();
}
