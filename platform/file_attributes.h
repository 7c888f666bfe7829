// File attribute bits with their Windows values. The POSIX backend maps its
// file types onto them (see files.h).
#pragma once

#include <cstdint>

namespace platform {

using FileAttributes = std::uint32_t;

inline constexpr FileAttributes kAttrReadOnly = 0x1;
inline constexpr FileAttributes kAttrHidden = 0x2;
inline constexpr FileAttributes kAttrSystem = 0x4;
inline constexpr FileAttributes kAttrDirectory = 0x10;
inline constexpr FileAttributes kAttrArchive = 0x20;
inline constexpr FileAttributes kAttrReparsePoint = 0x400;

// What GetAttributes answers for a name that nothing bears.
inline constexpr FileAttributes kNoSuchFile = 0xFFFFFFFF;

}  // namespace platform
