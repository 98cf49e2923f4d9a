// Fuzz target of the object image codec. Any input: decoding never reads past it nor
// crashes; an accepted image re-encodes to its own bytes; an object read from it, of any
// kind, writes an image that reads back to the same object and writes the same bytes.
#include "printing/ModeloImpressao.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Its own copy of exactly `size` bytes, so the address check sees any read past them.
    const QByteArray dados(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<imagem::Imagem> img = imagem::decodifica(dados);
    if (!img)
        return 0;
    if (imagem::codifica(*img) != dados)
        std::abort();
    for (modelo::Tipo t : modelo::kTipos) {
        const std::optional<modelo::Objeto> o = modelo::de_imagem(t, modelo::kCabecalho, dados);
        if (!o)
            continue;
        const QByteArray escrita = modelo::para_imagem(*o);
        const std::optional<modelo::Objeto> relido = modelo::de_imagem(t, modelo::kCabecalho, escrita);
        if (!relido || modelo::para_imagem(*relido) != escrita)
            std::abort();
        if (relido->texto != o->texto || relido->fonte != o->fonte || relido->left != o->left
            || relido->indice != o->indice || relido->figura != o->figura)
            std::abort();
    }
    return 0;
}
