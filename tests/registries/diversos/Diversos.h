#pragma once
// The representatives, observation texts and species registries on one started
// program, each test starting from empty tables.
#include "RegistryTest.h"

class Diversos : public RegistryTest
{
protected:
    void SetUp() override { limpa({"notas", "pedidos", "clientes", "representantes", "obs", "especies"}); }
};
