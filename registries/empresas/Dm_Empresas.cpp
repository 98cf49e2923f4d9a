/*
 * Registers the company lookup list under "empresas". Where db::temNfe finds NF-e data, the insert
 * and update queries take the colunas_nfe columns. That list holds every NF-e column the company
 * form binds, plus CIDADE, which the form writes from the municipality lookup instead.
 */
#include "registries/empresas/Dm_Empresas.h"

#include "db/Upgrade.h"

TDmEmpresas* DmEmpresas = nullptr;

TDmEmpresas::TDmEmpresas(TDmConexao& conexao) : cx(conexao)
{
    cx.lookups.registra("empresas", qy_empresas, true);
    if (db::temNfe(cx.Db))
        db::acrescentaColunas(Qy_ins, Qy_up, colunas_nfe);
}

const QStringList TDmEmpresas::colunas_nfe{
    "RAZAO_SOCIAL",    "CNPJ",           "INSC_ESTADUAL",     "INSC_ESTADUAL_ST", "CRT",
    "ENDERECO",        "NUMERO",         "COMPLEMENTO",       "BAIRRO",           "COD_MUNICIPIO",
    "CIDADE",          "ESTADO",         "CEP",               "FONE",             "NFE_SERIE",
    "NFE_AMBIENTE",    "PIS_CST",        "PIS_ALIQUOTA",      "COFINS_CST",       "COFINS_ALIQUOTA",
    "IBSCBS_CST",      "IBSCBS_CLASS_TRIB", "IBS_UF_ALIQUOTA", "IBS_MUN_ALIQUOTA", "CBS_ALIQUOTA",
    "CERTIFICADO",     "TIPO_PAGAMENTO", "IND_PRESENCA"};

void TDmEmpresas::abre_lookups()
{
    cx.lookups.reabre("empresas");
}
