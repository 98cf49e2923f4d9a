#pragma once
// Conventions shared by every data module.
#include "platform/fb/Fb.h"

// Opens a lookup list and reads its first eight rows ahead. Most lists stay on the
// eighth row; those whose callers read the current row at once go back to the first.
inline void abre_lookup(fb::Query& q, bool backToFirst)
{
    q.close();
    q.open();
    for (int i = 0; i < 7 && q.next(); ++i) {
    }
    if (backToFirst)
        q.first();
}
