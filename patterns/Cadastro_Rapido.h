#pragma once
// Quick insertion and alteration: another form inserts or alters a registry record on the
// spot through that registry's own edit form, and its lookup then shows the record.
class QString;
class TFCad_Registro;
namespace fb {
class Query;
}
namespace ui {
class LookupBox;
}

namespace registro {

// Opens the form for one insertion that closes it; once written, the key its insert
// returned is chosen in the lookup. True when a record was written.
bool insercao_rapida(TFCad_Registro& form, ui::LookupBox& lookup);

// Opens the form on the record chosen in the lookup (read with qy_get_dados, whose one
// parameter is the key); once written, the lookup lists are reread so that the changed
// name shows. Nothing happens when nothing is chosen. True when the record was written.
bool alteracao_rapida(TFCad_Registro& form, ui::LookupBox& lookup, fb::Query& qy_get_dados, const QString& campoNome);

} // namespace registro
