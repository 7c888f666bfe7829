/*
 * Aligns a buffer by over-allocating and skipping ahead.
 */
#include "engine/page_buffer.h"

#include <cstdint>

namespace engine {

PageBuffer::PageBuffer(std::size_t size) : storage_(new char[size + kPageSize - 1]) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(storage_.get());
  // An address 16 past a page skips 4080; the outer remainder turns an aligned one's 4096 into 0.
  data_ = storage_.get() + (kPageSize - at % kPageSize) % kPageSize;
}

}  // namespace engine
