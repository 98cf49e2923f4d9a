#pragma once
// The states of an invoice's NF-e (NOTAS_NFE.SITUACAO), which the invoice's windows, its
// list and the NF-e's life cycle all read.
#include <QString>

namespace db {

enum SituacaoNfe {
    NfeNenhuma = 0,    // no NF-e yet
    NfeAssinada = 1,   // signed, not sent
    NfeEnviada = 2,    // sent, the authority's answer pending
    NfeAutorizada = 3,
    NfeRejeitada = 4,  // refused: the invoice may be corrected and sent again
    NfeDenegada = 5,
    NfeCancelada = 6,
};

// The state's caption ("Autorizada"), as the invoice list shows it.
QString nome_situacao_nfe(int situacao);

// Whether an invoice whose NF-e is in this state may still be altered, deleted or have
// its products replaced: not once it went to the authority and was not refused.
bool nfe_libera_nota(int situacao);

// Why such an invoice cannot change ("A NF-e desta nota está autorizada: ..."); empty
// when it can. -1: another user holds the NF-e's row (it is being sent).
QString nfe_recusa_alteracao(int situacao);

} // namespace db
