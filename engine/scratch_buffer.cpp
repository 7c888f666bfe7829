/*
 * Gives repeated calls on one thread the same buffer, freed at thread exit.
 */
#include "engine/scratch_buffer.h"

#include "engine/page_buffer.h"

namespace engine {

char* ScratchBuffer() {
  thread_local PageBuffer buffer(kChunkSize);
  return buffer.data();
}

}  // namespace engine
