#pragma once
// The DANFE of a sales invoice, from the NF-e XML stored with it: the invoice list's
// "DANFE" and the headless `merovix --danfe COD_NOTA --pdf ARQUIVO`.
#include <QStringList>

#include <functional>

class QWidget;

namespace app {

// Shows the invoice's DANFE in the preview; an invoice without NF-e XML, or XML that
// cannot be read, is told in an error box.
void visualiza_danfe(QWidget* parent, int cod_nota);

// merovix --danfe COD_NOTA --pdf ARQUIVO: args[i] is "--danfe"; `comDados` runs its
// work with the data modules up, as the other headless options do.
int comandoDanfe(const QStringList& args, int i, const std::function<int(const std::function<int()>&)>& comDados);

} // namespace app
