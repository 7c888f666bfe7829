// Targets without x86 vectors: only the scalar kernel of byte_search.cpp.
#include "engine/search_kernels.h"

namespace engine::kernels {

const Kernels* Sse2Kernels() { return nullptr; }
const Kernels* Avx2Kernels() { return nullptr; }

}  // namespace engine::kernels
