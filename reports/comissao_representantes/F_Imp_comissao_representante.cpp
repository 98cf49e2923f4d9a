/*
 * A window for the representatives' commission report: each field is bound to a parameter name
 * (mes, ano, representante, empresa, tipo) with the text it gives, the fields are laid out in four
 * rows, and on show the current month is filled in when none is chosen.
 */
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
    // The month's text is its index plus one, so the first name gives "1"; with nothing chosen the
    // index is -1 and the text is "0".
    campo_numero("mes", edmes, [this] { return QString::number(edmes->currentIndex() + 1); });
    campo_numero("ano", edano, [this] { return QString::number(edano->value()); });
    EdRepresentante = campo_chave("representante", "EdRepresentante");
    edempresa = campo_chave("empresa", "edempresa");
    // The buttons come back in the order given, so index 0 is billings and 1 receipts; their
    // values are the lower-case texts the report compares.
    const QList<QRadioButton*> tipos =
        campo_escolha("tipo", {{"ckfat", QStringLiteral("Faturamentos"), QStringLiteral("faturamentos")},
                               {"ckrec", QStringLiteral("Recebimentos"), QStringLiteral("recebimentos")}});
    ckfat = tipos[0];
    ckrec = tipos[1];
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(ckfat);
    tipo->addWidget(ckrec);
    tipo->addStretch();
    monta({{{QStringLiteral("Mes:"), edmes}, {QStringLiteral("Ano:"), edano}},
           {{QStringLiteral("Repres.:"), EdRepresentante, 3}},
           {{QStringLiteral("Emp.:"), edempresa, 3}},
           {{QStringLiteral("Tipo:"), tipo, 3}}});
}

void TFImp_comissao_representante::showEvent(QShowEvent* e)
{
    TFImp_Relatorio::showEvent(e);
    // An untouched spin box sits at 1800, since the range clamps its starting value up to the
    // minimum; either that or no month chosen takes this month and year, while a choice already
    // made survives later shows.
    if (edano->value() == edano->minimum() || edmes->currentIndex() < 0) {
        const QDate hoje = QDate::currentDate();
        edmes->setCurrentIndex(hoje.month() - 1);
        edano->setValue(hoje.year());
    }
    edmes->setFocus();
}
