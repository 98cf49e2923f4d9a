#pragma once
// The sales invoice list's NF-e actions with the tax authority: "Transmitir NF-e",
// "Consultar NF-e", "Cancelar NF-e", "Carta de Correção", "Inutilizar Números",
// "Entrar em Contingência" and "Sair da Contingência"; the
// shell hands them to TFrNotas, as it hands the printout and the DANFE.
class QWidget;

namespace app {

void transmite_nfe(QWidget* parent, int cod_nota);
void consulta_nfe(QWidget* parent, int cod_nota);
// Asks the reason (15 to 255 characters) and cancels; the stock returns.
void cancela_nfe(QWidget* parent, int cod_nota);
// Asks the correction's text (15 to 1000 characters) and registers the letter.
void corrige_nfe(QWidget* parent, int cod_nota);
// The voiding window: company, series, first and last number, reason.
void inutiliza_nfe(QWidget* parent);
// Asks the reason (15 to 256 characters) and switches the company to its SVC, which the
// authority's status service must allow.
void entra_contingencia_nfe(QWidget* parent, int cod_empresa);
// Back to the company's own authoriser after a question; no certificate is needed.
void sai_contingencia_nfe(QWidget* parent, int cod_empresa);

} // namespace app
