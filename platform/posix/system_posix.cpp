// Code page, error texts and text conversion of the POSIX backend.
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "platform/code_page.h"
#include "platform/os_status.h"
#include "platform/posix/native_path.h"
#include "platform/text.h"
#include "platform/unique_handle.h"

namespace platform {
namespace {

std::string LocaleCharset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return "ANSI_X3.4-1968";
  std::string charset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return charset;
}

bool IsShiftJisName(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" ||
         name == "CP932" || name == "WINDOWS-31J" || name == "MS_KANJI";
}

std::wstring Decode(const std::string& bytes, const char* from) {
  std::wstring out;
  iconv_t cd = iconv_open("WCHAR_T", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char b : bytes) out.push_back(b < 0x80 ? wchar_t(b) : L'\uFFFD');
    return out;
  }
  std::string in = bytes;
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  wchar_t buffer[256];
  while (inLeft > 0) {
    char* outPtr = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof buffer;
    std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(reinterpret_cast<wchar_t*>(outPtr) - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.push_back(L'\uFFFD');  // EILSEQ or EINVAL: skip one byte
      ++inPtr;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

CodePage CodePage::Ansi() {
  static const CodePage page = IsShiftJisName(LocaleCharset()) ? ShiftJis() : SingleByte();
  return page;
}

std::string SystemMessage(OsErrorCode code) {
  char buffer[256];
  return strerror_r(static_cast<int>(code), buffer, sizeof buffer);
}

// ELOOP: an open with O_NOFOLLOW met a link; ENXIO: the backend's own code
// for an entry that is neither a file nor a folder (file_stream_posix.cpp).
// POSIX locks are advisory and no other program's open blocks a rename or
// an unlink; only a busy resource (EBUSY, ETXTBSY) may free itself.
FileError ConditionOf(OsErrorCode code) {
  switch (code) {
    case 0: return FileError::None;
    case EEXIST: return FileError::AlreadyExists;
    case ENAMETOOLONG: return FileError::NameTooLong;
    case ELOOP:
    case ENXIO: return FileError::NotPlainFile;
    case EBUSY:
    case ETXTBSY: return FileError::Held;
    case EACCES:
    case EPERM:
    case EISDIR: return FileError::Denied;
    case ENOENT:
    case ENOTDIR: return FileError::Missing;
    default: return FileError::Other;
  }
}

SavedLastError::SavedLastError() : saved_(static_cast<unsigned long>(errno)) {}

SavedLastError::~SavedLastError() { errno = static_cast<int>(saved_); }

std::wstring AnsiToWide(const std::string& ansi) {
  static const std::string charset = LocaleCharset();
  return Decode(ansi, charset.c_str());
}

std::wstring Utf8ToWide(const std::string& utf8) { return Decode(utf8, "UTF-8"); }

namespace posix {

std::string NativePath(const std::string& path) {
  const CodePage page = CodePage::Ansi();
  std::string native = path;
  for (std::size_t i = 0; i < native.size(); ++i) {
    if (page.IsLeadByte(static_cast<unsigned char>(native[i]))) {
      ++i;
    } else if (native[i] == '\\') {
      native[i] = '/';
    }
  }
  return native;
}

}  // namespace posix
}  // namespace platform
