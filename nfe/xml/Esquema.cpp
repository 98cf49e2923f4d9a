/*
 * Validates documents against the NF-e XSD files, each loaded once per file name and cached in a
 * process-wide table under one mutex. The folder is the one set with define_pasta_esquemas, or
 * else found beside the program, under ../share, or at the install path fixed when building.
 * valida keeps only the first error of error level or above, strips namespace braces from its
 * message and pairs it with a readable element path. With sem_assinatura it ignores the complaint
 * that the root lacks its Signature, so an unsigned document can be checked before signing.
 */
#include "nfe/xml/Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <libxml/xmlschemas.h>

#include <mutex>

#ifndef MEROVIX_PASTA_ESQUEMAS_INSTALADOS
#define MEROVIX_PASTA_ESQUEMAS_INSTALADOS "/usr/share/merovix/schemas"
#endif

namespace nfe {

namespace {

constexpr const char* kPacote = "PL_010b_V1.30";

std::mutex g_trava;
QString g_pasta;
QHash<QString, xmlSchemaPtr> g_esquemas; // kept for the process's life

// "/NFe/infNFe/det[3]/prod/NCM": local names, an index where siblings share the name.
QString caminho(xmlNodePtr no)
{
    QStringList partes;
    // The walk stops at the document node, which is not an element, so the path starts at the root
    // element.
    for (xmlNodePtr n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
        QString nome = QString::fromUtf8(reinterpret_cast<const char*>(n->name));
        // antes is the 1-based position among same-named siblings and total their count; the index
        // is added only when the name repeats, e.g. the third det of five gives det[3].
        int antes = 0;
        int total = 0;
        if (n->parent)
            for (xmlNodePtr s = n->parent->children; s; s = s->next)
                if (s->type == XML_ELEMENT_NODE && xmlStrEqual(s->name, n->name)) {
                    ++total;
                    if (s == n)
                        antes = total;
                }
        if (total > 1)
            nome += QStringLiteral("[%1]").arg(antes);
        partes.prepend(nome);
    }
    return u'/' + partes.join(u'/');
}

struct Coleta
{
    std::optional<ErroEsquema> primeiro;
    xmlNodePtr raiz = nullptr;
    bool sem_assinatura = false;
};

void ao_erro(void* dados, xmlErrorPtr e)
{
    auto* c = static_cast<Coleta*>(dados);
    // Only the first error is kept; later ones and warnings are ignored, so the message is the one
    // that failed the document.
    if (c->primeiro || !e || e->level < XML_ERR_ERROR)
        return;
    auto* no = static_cast<xmlNodePtr>(e->node);
    QString motivo = QString::fromUtf8(e->message ? e->message : "").trimmed();
    // The signature comes after this check.
    if (c->sem_assinatura && no == c->raiz && motivo.contains(QLatin1String("xmldsig#}Signature")))
        return;
    static const QRegularExpression ns(QStringLiteral("\\{[^}]*\\}"));
    // Namespace URIs in braces are removed, so "{uri}NCM" reads "NCM".
    motivo.replace(ns, QString());
    c->primeiro = ErroEsquema{no ? caminho(no) : QString(), motivo};
}

// Beside the program (the build folder), then where a package puts them (bin/../share).
QString pasta_padrao()
{
    const QDir programa(QCoreApplication::applicationDirPath());
    for (const QString& pasta : {programa.filePath(QStringLiteral("schemas/") + kPacote),
                                 programa.filePath(QStringLiteral("../share/merovix/schemas/") + kPacote)})
        if (QFileInfo::exists(pasta))
            return QDir::cleanPath(pasta);
    return QStringLiteral(MEROVIX_PASTA_ESQUEMAS_INSTALADOS "/") + kPacote;
}

xmlSchemaPtr esquema(const QString& arquivo, QString* erro)
{
    std::lock_guard lock(g_trava);
    // A cached schema is returned without touching the disk; a failed load is not cached, so it is
    // tried again on the next call.
    if (xmlSchemaPtr s = g_esquemas.value(arquivo))
        return s;
    // Not pasta_esquemas(): it takes the same lock, which is held here.
    const QString pasta = g_pasta.isEmpty() ? pasta_padrao() : g_pasta;
    const QString caminho_xsd = QDir(pasta).filePath(arquivo);
    if (!QFileInfo::exists(caminho_xsd)) {
        *erro = QStringLiteral("Esquema da NF-e não encontrado: %1").arg(caminho_xsd);
        return nullptr;
    }
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(QFile::encodeName(caminho_xsd).constData());
    // Parser messages are silenced; a failure is reported only as the unreadable-schema message
    // below.
    xmlSchemaSetParserStructuredErrors(pc, [](void*, xmlErrorPtr) {}, nullptr);
    xmlSchemaPtr s = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (!s) {
        *erro = QStringLiteral("Esquema da NF-e ilegível: %1").arg(caminho_xsd);
        return nullptr;
    }
    g_esquemas.insert(arquivo, s);
    return s;
}

} // namespace

QString pasta_esquemas()
{
    {
        std::lock_guard lock(g_trava);
        // The lock is released before pasta_padrao, which only looks at the filesystem.
        if (!g_pasta.isEmpty())
            return g_pasta;
    }
    return pasta_padrao();
}

void define_pasta_esquemas(const QString& pasta)
{
    std::lock_guard lock(g_trava);
    // Affects only schemas not yet cached; files already loaded from an earlier folder stay in
    // use.
    g_pasta = pasta;
}

QString ErroEsquema::texto() const
{
    return caminho.isEmpty() ? motivo : caminho + QStringLiteral(": ") + motivo;
}

std::optional<ErroEsquema> valida(const DocXml& doc, const char* arquivo, bool sem_assinatura)
{
    QString erro;
    xmlSchemaPtr s = esquema(QString::fromLatin1(arquivo), &erro);
    // A missing or unreadable schema comes back as an error without a path, the same way as a
    // document error.
    if (!s)
        return ErroEsquema{QString(), erro};
    if (!doc)
        return ErroEsquema{QString(), QStringLiteral("Documento vazio")};
    Coleta c;
    c.raiz = doc.raiz();
    c.sem_assinatura = sem_assinatura;
    xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(s);
    xmlSchemaSetValidStructuredErrors(vc, &ao_erro, &c);
    const int r = xmlSchemaValidateDoc(vc, doc.get());
    xmlSchemaFreeValidCtxt(vc);
    if (c.primeiro)
        return c.primeiro;
    // A non-zero result with no collected error gives a generic message; with sem_assinatura such
    // a result is accepted, since it may come from the skipped Signature error.
    if (r != 0 && !sem_assinatura)
        return ErroEsquema{QString(), QStringLiteral("Documento inválido (erro %1)").arg(r)};
    return std::nullopt;
}

} // namespace nfe
