#include "platform/file_seam.h"

#include <utility>

namespace platform {
namespace {

FileSeam* installed = nullptr;

}  // namespace

FileSeam* SetFileSeam(FileSeam* seam) { return std::exchange(installed, seam); }

FileSeam* CurrentFileSeam() { return installed; }

}  // namespace platform
