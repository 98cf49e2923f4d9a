#pragma once
// What the document windows read from the registries, and how they insert into and
// alter a registry record on the spot (through the registry's own edit form).
#include "patterns/DocumentParts.h"

// The ICMS entry lists are not the registries' yet: the document kind adds them.
documento::Fontes fontes_documento();
