#include "reports/comissao_representantes/F_Imp_comissao_representante.h"

#include "platform/grid/LookupBox.h"
#include "reports/comissao_representantes/Qr_Comissao_representantes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

TFImp_comissao_representante::TFImp_comissao_representante(QWidget* parent) : TFImp_Relatorio(11, parent)
{
    setObjectName("FImp_comissao_representante");
    setWindowTitle(QStringLiteral("Relatório de Comissões dos Representantes"));
    edmes = new QComboBox(this);
    edmes->setObjectName("edmes");
    edmes->addItems(relatorio::nomes_meses());
    edmes->setCurrentIndex(-1);
    edano = new QSpinBox(this);
    edano->setObjectName("edano");
    edano->setRange(1800, 3000);
    EdRepresentante = campo_representante("EdRepresentante");
    edempresa = campo_empresa("edempresa");
    ckfat = new QRadioButton(QStringLiteral("Faturamentos"), this);
    ckfat->setObjectName("ckfat");
    ckfat->setChecked(true);
    ckrec = new QRadioButton(QStringLiteral("Recebimentos"), this);
    ckrec->setObjectName("ckrec");
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(ckfat);
    tipo->addWidget(ckrec);
    tipo->addStretch();
    monta({{{QStringLiteral("Mes:"), edmes}, {QStringLiteral("Ano:"), edano}},
           {{QStringLiteral("Repres.:"), EdRepresentante, 3}},
           {{QStringLiteral("Emp.:"), edempresa, 3}},
           {{QStringLiteral("Tipo:"), tipo, 3}}});
    liga(QStringLiteral("mes"), edmes);
    liga(QStringLiteral("ano"), edano);
    liga(QStringLiteral("representante"), EdRepresentante);
    liga(QStringLiteral("empresa"), edempresa);
}

relatorio::Parametros TFImp_comissao_representante::parametros() const
{
    return {
        {QStringLiteral("mes"), QString::number(edmes->currentIndex() + 1)},
        {QStringLiteral("ano"), QString::number(edano->value())},
        {QStringLiteral("representante"), chave(EdRepresentante)},
        {QStringLiteral("empresa"), chave(edempresa)},
        {QStringLiteral("tipo"), ckrec->isChecked() ? QStringLiteral("recebimentos") : QStringLiteral("faturamentos")}};
}

void TFImp_comissao_representante::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    if (edano->value() == edano->minimum() || edmes->currentIndex() < 0) {
        const QDate hoje = QDate::currentDate();
        edmes->setCurrentIndex(hoje.month() - 1);
        edano->setValue(hoje.year());
    }
    edmes->setFocus();
}
