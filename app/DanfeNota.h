#pragma once
// The DANFE of a sales invoice, from the NF-e XML stored with it: the invoice list's
// "DANFE" and the headless `merovix --danfe COD_NOTA --pdf ARQUIVO`.
#include <QString>

class QWidget;

namespace app {

// Shows the invoice's DANFE in the preview; an invoice without NF-e XML, or XML that
// cannot be read, is told in an error box.
void visualiza_danfe(QWidget* parent, int cod_nota);

// merovix --danfe COD_NOTA --pdf ARQUIVO, with the data modules up: the exit status,
// the reason on the error output.
int gravaDanfe(int cod_nota, const QString& arquivo);

} // namespace app
