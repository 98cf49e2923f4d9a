/*
 * Runs the NF-e actions of a sales invoice or a company against the tax authority. Each public
 * action first asks for any text it needs with `pede_texto`, or opens its own window in the case
 * of `inutiliza_nfe`. It then finds the certificate through a `TDmTransmissao` lookup in `na_nota`
 * or `na_empresa`. Finally `com_transmissao` opens the session, builds an `emissao::Transmissao`
 * and shows the authority's answer. No lookup or session begins until the clerk has supplied the
 * text and the confirmation.
 */
#include "app/AcoesNfe.h"

#include "app/SessaoNfe.h"
#include "db/Dm_Conexao.h"
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace app {

namespace {

// Runs `acao` on the life cycle of a company's certificate (the password asked once per
// session; nothing opened without `com_certificado`), with the wait cursor while the
// authority is asked, and tells its answer. False when nothing was asked (no
// certificate, the clerk gave up).
bool com_transmissao(QWidget* parent, TDmTransmissao& dm, const QString& certificado,
                     const std::function<emissao::Resposta(emissao::Transmissao&)>& acao, bool com_certificado = true)
{
    SessaoNfe s;
    QString erro;
    // The && short-circuits, so when `com_certificado` is false no password is asked and `s` stays
    // as constructed.
    if (com_certificado && !abre_sessao_nfe(certificado, nfe::senha_da_sessao(parent), &s, &erro)) {
        // A failed opening with an empty text returns quietly, with no message box.
        if (!erro.isEmpty())
            ui::error(parent, erro);
        return false;
    }
    // The certificate pointer is null whenever the session holds none, which is always so when
    // `com_certificado` is false.
    emissao::Transmissao t(dm, s.enderecos, s.credencial, gerador_nfe(s), s.certificado ? &*s.certificado : nullptr);
    // The wait cursor covers only the call to the authority, not the password prompt or the
    // answer's message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const emissao::Resposta r = acao(t);
    QApplication::restoreOverrideCursor();
    if (r.ok)
        ui::information(parent, r.mensagem);
    else
        ui::error(parent, r.mensagem);
    // True even when the authority refused; a caller that must tell success apart, as
    // `inutiliza_nfe` does, reads `r.ok` inside its own action.
    return true;
}

// The same for an invoice: its company's certificate.
void na_nota(QWidget* parent, int cod_nota, const std::function<emissao::Resposta(emissao::Transmissao&)>& acao)
{
    // The same data module serves both the lookup and the transmission it is handed to.
    TDmTransmissao dm(*DmConexao);
    QString certificado;
    try {
        dm.Qy_empresa_nota.setInt("cod_nota", cod_nota);
        dm.Qy_empresa_nota.open();
        // Existence is read before the query is closed, and the query is closed before any message
        // box waits on the clerk.
        const bool existe = !dm.Qy_empresa_nota.isEmpty();
        if (existe)
            certificado = dm.Qy_empresa_nota.asString("certificado");
        dm.Qy_empresa_nota.close();
        if (!existe) {
            ui::error(parent, QStringLiteral("Nota %1 não encontrada.").arg(cod_nota));
            return;
        }
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return;
    }
    com_transmissao(parent, dm, certificado, acao);
}

// The same for a company: its certificate, when the action needs one.
void na_empresa(QWidget* parent, int cod_empresa, bool com_certificado,
                const std::function<emissao::Resposta(emissao::Transmissao&)>& acao)
{
    TDmTransmissao dm(*DmConexao);
    QString certificado;
    bool existe = false;
    try {
        dm.Qy_empresas.open();
        // A linear scan of every company; `!existe` ends the loop after the first match, so
        // looking for 3 among 1, 3, 5 never reads 5.
        for (bool ok = dm.Qy_empresas.first(); ok && !existe; ok = dm.Qy_empresas.next())
            if (dm.Qy_empresas.asInt("cod_empresa") == cod_empresa) {
                existe = true;
                certificado = dm.Qy_empresas.asString("certificado");
            }
        dm.Qy_empresas.close();
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return;
    }
    if (!existe) {
        ui::error(parent, QStringLiteral("Empresa %1 não encontrada.").arg(cod_empresa));
        return;
    }
    com_transmissao(parent, dm, certificado, acao, com_certificado);
}

// A text asked until it is one the authority takes, or the clerk gives up (empty).
QString pede_texto(QWidget* parent, const QString& titulo, const QString& rotulo, int minimo, int maximo,
                   const QString& nome, bool varias_linhas)
{
    // The text survives each round, so a refused text reappears in the dialog to be edited instead
    // of retyped.
    QString texto;
    for (;;) {
        bool ok = false;
        texto = varias_linhas ? QInputDialog::getMultiLineText(parent, titulo, rotulo, texto, &ok)
                              : QInputDialog::getText(parent, titulo, rotulo, QLineEdit::Normal, texto, &ok);
        // Cancelling the dialog gives an empty string, which every caller takes as giving up.
        if (!ok)
            return {};
        // An empty refusal means the text is accepted; otherwise it is the message to show, worded
        // with `nome`.
        const QString recusa = emissao::recusa_texto(texto, minimo, maximo, nome);
        if (recusa.isEmpty())
            return texto;
        ui::error(parent, recusa);
    }
}

} // namespace

void transmite_nfe(QWidget* parent, int cod_nota)
{
    na_nota(parent, cod_nota, [cod_nota](emissao::Transmissao& t) { return t.envia(cod_nota); });
}

void consulta_nfe(QWidget* parent, int cod_nota)
{
    na_nota(parent, cod_nota, [cod_nota](emissao::Transmissao& t) { return t.consulta(cod_nota); });
}

void cancela_nfe(QWidget* parent, int cod_nota)
{
    const QString justificativa =
        pede_texto(parent, QStringLiteral("Cancelar NF-e"),
                   QStringLiteral("Justificativa do cancelamento (de %1 a %2 caracteres):")
                       .arg(emissao::kJustificativaMinima)
                       .arg(emissao::kJustificativaMaxima),
                   emissao::kJustificativaMinima, emissao::kJustificativaMaxima,
                   QStringLiteral("A justificativa do cancelamento"), false);
    // The short-circuit asks the confirmation only after a justification was given.
    if (justificativa.isEmpty()
        || !ui::question(parent, QStringLiteral("Cancelar a NF-e desta nota na SEFAZ? O estoque dos itens voltará.")))
        return;
    // Capturing by reference holds because `na_nota` runs the action before returning.
    na_nota(parent, cod_nota, [&](emissao::Transmissao& t) { return t.cancela(cod_nota, justificativa); });
}

void corrige_nfe(QWidget* parent, int cod_nota)
{
    QString correcao = pede_texto(parent, QStringLiteral("Carta de Correção"),
                                  QStringLiteral("Correção (de %1 a %2 caracteres, numa linha):")
                                      .arg(emissao::kCorrecaoMinima)
                                      .arg(emissao::kCorrecaoMaxima),
                                  emissao::kCorrecaoMinima, emissao::kCorrecaoMaxima,
                                  QStringLiteral("O texto da carta de correção"), true);
    if (correcao.isEmpty())
        return;
    na_nota(parent, cod_nota, [&](emissao::Transmissao& t) { return t.corrige(cod_nota, correcao); });
}

void inutiliza_nfe(QWidget* parent)
{
    // The data module outlives the modal window, since the click handler below uses it by
    // reference.
    TDmTransmissao dm(*DmConexao);
    QDialog janela(parent);
    janela.setObjectName(QStringLiteral("FInutilizacao_Nfe"));
    janela.setWindowTitle(QStringLiteral("Inutilizar Números de NF-e"));
    auto* EdEmpresa = new QComboBox(&janela);
    EdEmpresa->setObjectName(QStringLiteral("EdEmpresa"));
    // These two lists run parallel to the combo's indexes, so index `i` of the combo picks that
    // company's certificate and series.
    QStringList certificados;
    QList<int> series;
    try {
        dm.Qy_empresas.open();
        for (bool ok = dm.Qy_empresas.first(); ok; ok = dm.Qy_empresas.next()) {
            EdEmpresa->addItem(dm.Qy_empresas.asString("nome").trimmed(), dm.Qy_empresas.asInt("cod_empresa"));
            certificados << dm.Qy_empresas.asString("certificado");
            // A company without a series starts at 1.
            series << (dm.Qy_empresas.isNull("nfe_serie") ? 1 : dm.Qy_empresas.asInt("nfe_serie"));
        }
        dm.Qy_empresas.close();
    } catch (const fb::Error& e) {
        ui::error(parent, e.text());
        return;
    }
    const auto numero = [&janela](const char* nome, int minimo, int maximo) {
        auto* n = new QSpinBox(&janela);
        n->setObjectName(QString::fromLatin1(nome));
        n->setRange(minimo, maximo);
        return n;
    };
    QSpinBox* EdSerie = numero("EdSerie", 0, 999);
    // The company's own series to start with.
    const auto serie_da_empresa = [&] { EdSerie->setValue(series.value(EdEmpresa->currentIndex(), 1)); };
    serie_da_empresa();
    // Changing the company resets the series to that company's own; `series.value` gives 1 when
    // the index is -1.
    QObject::connect(EdEmpresa, &QComboBox::currentIndexChanged, &janela, serie_da_empresa);
    QSpinBox* EdDe = numero("EdDe", 1, 999999999);
    QSpinBox* EdAte = numero("EdAte", 1, 999999999);
    auto* EdJustificativa = new QLineEdit(&janela);
    EdJustificativa->setObjectName(QStringLiteral("EdJustificativa"));
    // Only the maximum is enforced while typing; the minimum is checked on the click.
    EdJustificativa->setMaxLength(emissao::kJustificativaMaxima);
    auto* formulario = new QFormLayout(&janela);
    formulario->addRow(QStringLiteral("Empresa:"), EdEmpresa);
    formulario->addRow(QStringLiteral("Série:"), EdSerie);
    formulario->addRow(QStringLiteral("Do número:"), EdDe);
    formulario->addRow(QStringLiteral("Até o número:"), EdAte);
    formulario->addRow(QStringLiteral("Justificativa:"), EdJustificativa);
    auto* botoes = new QDialogButtonBox(&janela);
    QPushButton* BtInutilizar = botoes->addButton(QStringLiteral("&Inutilizar"), QDialogButtonBox::AcceptRole);
    BtInutilizar->setObjectName(QStringLiteral("BtInutilizar"));
    botoes->addButton(QStringLiteral("&Voltar"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("BtVoltar"));
    formulario->addRow(botoes);
    // Only rejection is wired to the dialog; the accept-role button closes it only through
    // `janela.accept()` after a success.
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    // A refusal keeps the window with what was typed.
    QObject::connect(BtInutilizar, &QPushButton::clicked, &janela, [&] {
        const int i = EdEmpresa->currentIndex();
        // An index of -1 means the combo lists no company, so there is nothing to void.
        if (i < 0)
            return;
        const QString justificativa = EdJustificativa->text();
        const QString recusa = emissao::recusa_texto(justificativa, emissao::kJustificativaMinima,
                                                     emissao::kJustificativaMaxima,
                                                     QStringLiteral("A justificativa da inutilização"));
        if (!recusa.isEmpty()) {
            ui::error(&janela, recusa);
            EdJustificativa->setFocus();
            return;
        }
        if (!ui::question(&janela, QStringLiteral("Inutilizar na SEFAZ os números %1 a %2 da série %3? Nenhuma nota "
                                                  "poderá usá-los depois.")
                                       .arg(EdDe->value())
                                       .arg(EdAte->value())
                                       .arg(EdSerie->value())))
            return;
        // `com_transmissao` returns true whether or not the authority accepted, so the action
        // records `r.ok` itself and the window closes only on success.
        bool ok = false;
        com_transmissao(&janela, dm, certificados.value(i), [&](emissao::Transmissao& t) {
            // The company code comes from the combo item's data, not from its index.
            const emissao::Resposta r = t.inutiliza(EdEmpresa->currentData().toInt(), EdSerie->value(), EdDe->value(),
                                                    EdAte->value(), justificativa);
            ok = r.ok;
            return r;
        });
        if (ok)
            janela.accept();
    });
    // Modal: the lists, the data module and the widgets captured above live until the window
    // closes.
    janela.exec();
}

void entra_contingencia_nfe(QWidget* parent, int cod_empresa)
{
    // The upper bound here is `kContingenciaMaxima`, not the cancellation's
    // `kJustificativaMaxima`.
    const QString justificativa = pede_texto(parent, QStringLiteral("Entrar em Contingência"),
                                             QStringLiteral("Justificativa da contingência (de %1 a %2 caracteres):")
                                                 .arg(emissao::kJustificativaMinima)
                                                 .arg(emissao::kContingenciaMaxima),
                                             emissao::kJustificativaMinima, emissao::kContingenciaMaxima,
                                             QStringLiteral("A justificativa da contingência"), false);
    if (justificativa.isEmpty())
        return;
    na_empresa(parent, cod_empresa, true,
               [&](emissao::Transmissao& t) { return t.entra_contingencia(cod_empresa, justificativa); });
}

void sai_contingencia_nfe(QWidget* parent, int cod_empresa)
{
    if (!ui::question(parent, QStringLiteral("Encerrar a contingência? As NF-e voltam ao autorizador do estado.")))
        return;
    // No certificate: the session is not opened and the transmission gets a null certificate.
    na_empresa(parent, cod_empresa, false,
               [cod_empresa](emissao::Transmissao& t) { return t.sai_contingencia(cod_empresa); });
}

} // namespace app
