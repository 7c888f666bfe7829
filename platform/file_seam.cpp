#include "platform/file_seam.h"

#include <type_traits>
#include <utility>

#include "platform/file_table.h"

namespace platform {
namespace {

FileSeam* installed = nullptr;

// Only the table makes the backend's objects: a call around it does not build.
static_assert(!std::is_default_constructible_v<Backend> && !std::is_copy_constructible_v<Backend>);
static_assert(!std::is_default_constructible_v<BackendCalls> && !std::is_copy_constructible_v<BackendCalls>);

}  // namespace

const Backend FileTable::backend_;
const BackendCalls FileTable::calls_;
std::recursive_mutex FileTable::seamTurn_;

FileSeam* SetFileSeam(FileSeam* seam) { return std::exchange(installed, seam); }

FileSeam* CurrentFileSeam() { return installed; }

void FileTraits::Close(std::intptr_t file) { FileTable::Call(FileCall::Release).Release(file); }

OsStatus BackendCalls::WriteLog(const FileHandle& file, const void* data, std::size_t size) const {
  return FileTable::backend_.Write(file, data, size, 0);  // the log is no course file: never cut short
}

}  // namespace platform
