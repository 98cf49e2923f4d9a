/*
 * Maps NF-e state codes to captions, decides from a state whether the invoice may still change,
 * and builds the message that refuses a change.
 */
#include "db/SituacaoNfe.h"

namespace db {

QString nome_situacao_nfe(int situacao)
{
    switch (situacao) {
    case NfeAssinada:
        return QStringLiteral("Assinada");
    case NfeEnviada:
        return QStringLiteral("Enviada");
    case NfeAutorizada:
        return QStringLiteral("Autorizada");
    case NfeRejeitada:
        return QStringLiteral("Rejeitada");
    case NfeDenegada:
        return QStringLiteral("Denegada");
    case NfeCancelada:
        return QStringLiteral("Cancelada");
    default:
        // NfeNenhuma and any code outside the enum both read "Não enviada".
        return QStringLiteral("Não enviada");
    }
}

bool nfe_libera_nota(int situacao)
{
    return situacao == NfeNenhuma || situacao == NfeAssinada || situacao == NfeRejeitada;
}

QString nfe_recusa_alteracao(int situacao)
{
    // -1 is not a state of the enum and must be caught here; otherwise it would fall to the
    // general message below.
    if (situacao == -1)
        return QStringLiteral("A NF-e desta nota está sendo transmitida por outro usuário: a nota não pode ser alterada "
                              "nem excluída agora.");
    if (nfe_libera_nota(situacao))
        return {};
    if (situacao == NfeEnviada)
        return QStringLiteral("A NF-e desta nota foi enviada e aguarda a resposta da SEFAZ: a nota não pode ser "
                              "alterada nem excluída. Consulte a NF-e.");
    // Reached for Autorizada, Denegada, Cancelada and unknown codes: 3 gives "A NF-e desta nota
    // está autorizada: ...", while an unknown code such as 9 gives "está não enviada".
    return QStringLiteral("A NF-e desta nota está %1: a nota não pode mais ser alterada, excluída nem ter seus "
                          "produtos trocados.")
        .arg(nome_situacao_nfe(situacao).toLower());
}

} // namespace db
