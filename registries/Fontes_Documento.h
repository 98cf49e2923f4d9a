#pragma once
// What the document windows read from the registries, and how they insert into and
// alter a registry record on the spot (through the registry's own edit form).
#include "patterns/Partes_Documento.h"

documento::Fontes fontes_documento();
