/*
 * Supplier form over TFCad_Firma. It overrides loading, the duplicate-name check (applied to
 * insertion only), the choice of write query, and reopening the lookups on close.
 */
#pragma once
// "Cadastro de Fornecedores": inserts and alters one supplier.
#include "registries/F_Cad_Firma.h"

class TFCad_fornecedor : public TFCad_Firma
{
    Q_OBJECT
public:
    explicit TFCad_fornecedor(QWidget* parent = nullptr);
    static TFCad_fornecedor* instancia() { return registro::instancia<TFCad_fornecedor>(); }

    void carrega(fb::Query& registro) override;

protected:
    bool nome_permitido() override;
    fb::Query& escrita(bool insercao) override;
    void FormClose() override;
};
