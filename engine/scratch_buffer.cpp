#include "engine/scratch_buffer.h"

#include <memory>

namespace engine {

char* ScratchBuffer() {
  thread_local std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  return buffer.get();
}

}  // namespace engine
