/*
 * Builds the fields every firm registry shares and binds each to its column through campos, so the
 * base form loads and writes them by column name. The registry's own statements come in as
 * gravacao. A subclass adds the contact fields with cria_contato when it keeps them, and supplies
 * the duplicate-name rule in nome_permitido. Validation checks for a blank name, then that rule,
 * then the CNPJ.
 */
#include "registries/F_Cad_Firma.h"

#include "platform/fb/Fb.h"
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/TextCase.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
const char* const kMascaraFone = "(99) 9999-9999;1; ";
} // namespace

TFCad_Firma::TFCad_Firma(QWidget* parent, const Textos& textos, const Gravacao& grava, ui::FormKeyOptions teclas)
    : TFCad_Registro(parent, textos.caption, textos.grupo, {"BtVoltar", "&Voltar", {}}, teclas), m_textos(textos)
{
    // The statements are stored before the fields are bound, and they must name every column bound
    // below.
    gravacao = grava;
    QWidget* g = GrDados;
    EdNome = registro::maiusculas(g, "EdNome", 60);
    EdEndereco = registro::maiusculas(g, "EdEndereco", 70);
    EdCEP = registro::campo<ui::MaskEdit>(g, "EdCEP");
    EdCEP->setEditMask("99999-999;1; ");
    EdBairro = registro::maiusculas(g, "EdBairro", 30);
    EdCidade = registro::maiusculas(g, "EdCidade", 30);
    EdEstado = registro::maiusculas(g, "EdEstado", 2);
    EdEstado->setMaximumWidth(50);
    EdCNPJ = registro::campo<ui::DocNumberEdit>(g, "EdCNPJ");
    // Cnpj mode accepts only a company number; the customer form switches it to Auto to allow a
    // CPF too.
    EdCNPJ->setMode(core::DocMode::Cnpj);
    EdInsc_Estadual = registro::maiusculas(g, "EdInsc_Estadual", 20);
    EdEmail = registro::campo<QLineEdit>(g, "EdEmail");
    ui::setLower(EdEmail, 100);
    EdObs = registro::campo<QPlainTextEdit>(g, "EdObs");
    EdObs->setTabChangesFocus(true); // Enter breaks the line; Tab leaves
    // Each column name here must match a parameter in gravacao's statements, since binding goes by
    // these names.
    campos.acrescenta({{"NOME", EdNome},
                       {"ENDERECO", EdEndereco},
                       {"CEP", EdCEP},
                       {"BAIRRO", EdBairro},
                       {"CIDADE", EdCidade},
                       {"ESTADO", EdEstado},
                       {"CNPJ", EdCNPJ},
                       {"INSC_ESTADUAL", EdInsc_Estadual},
                       {"EMAIL", EdEmail},
                       {"OBS", EdObs}});
}

// Uses GrDados and campos, so a subclass calls it after this constructor has run.
void TFCad_Firma::cria_contato()
{
    EdResponsavel = registro::maiusculas(GrDados, "EdResponsavel", 60);
    EdFone1 = fone("EdFone1");
    EdFone2 = fone("EdFone2");
    EdFone3 = fone("EdFone3");
    campos.acrescenta({{"RESPONSAVEL", EdResponsavel}, {"FONE1", EdFone1}, {"FONE2", EdFone2}, {"FONE3", EdFone3}});
}

ui::MaskEdit* TFCad_Firma::fone(const char* nome)
{
    auto* f = registro::campo<ui::MaskEdit>(GrDados, nome);
    f->setEditMask(kMascaraFone);
    return f;
}

void TFCad_Firma::padroes()
{
    // Defaults for a new firm; unlike the customer form, there is no commission to clear.
    EdCidade->setText("PORTO ALEGRE");
    EdEstado->setText("RS");
}

bool TFCad_Firma::valida()
{
    if (EdNome->text().trimmed().isEmpty()) {
        registro::falha(EdNome, m_textos.semNome);
        return false;
    }
    // A number left wrong by a click straight on the confirm button is caught here.
    return nome_permitido() && EdCNPJ->check();
}

QString TFCad_Firma::mensagem_insercao() const
{
    // The text comes from the subclass's Textos.
    return m_textos.cadastrado;
}
