// Mapped views on POSIX: mmap of the open descriptor.
#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>

#include "platform/mapped_file.h"

namespace platform {

void MappedView::Reset() {
  if (data_ != nullptr) {
    const int saved = errno;
    munmap(const_cast<char*>(data_), size_);
    errno = saved;
  }
  data_ = nullptr;
  size_ = 0;
}

bool FileMapping::Open(const InputFile& file) {
  struct stat st;
  if (!file.handle().valid() || fstat(static_cast<int>(file.handle().get()), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  file_ = file.handle().get();
  size_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

OsStatus FileMapping::Map(std::uint64_t offset, std::size_t length, MappedView& view) const {
  view.Reset();
  // MAP_POPULATE maps the whole view at once: far fewer page faults than
  // touching it page by page, for at most one view read past a hit.
  void* data = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, static_cast<int>(file_),
                    static_cast<off_t>(offset));
  if (data == MAP_FAILED) return OsStatus::Error(static_cast<OsErrorCode>(errno));
  view.data_ = static_cast<const char*>(data);
  view.size_ = length;
  return OsStatus();
}

}  // namespace platform
