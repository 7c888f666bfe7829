#include "tests/support/exact_names.h"

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text.h"
#include "tests/support/file_bytes.h"

#ifdef _WIN32
#include <atomic>

#include "platform/win32/windows_api.h"
#endif

namespace nbrtest {
namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  platform::OutputFile out;
  return out.CreateNew(path).ok() && out.Write(bytes.data(), bytes.size()).ok() && out.Close().ok();
}

#ifdef _WIN32
// Returns the Unix name of the Windows path `path` (UTF-8), or "" outside
// Wine.
std::string UnixNameOf(const std::string& path) {
  using Function = char*(CDECL*)(const wchar_t*);
  static const Function unixName = platform::SystemFunction<Function>(L"kernel32.dll", "wine_get_unix_file_name");
  if (unixName == nullptr) return {};
  char* name = unixName(platform::AnsiToWide(path).c_str());
  if (name == nullptr) return {};
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// `text` in single quotes for /bin/sh.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the shell commands `commands` through /bin/sh, which a Wine process
// starts like any program: Wine answers for a Unix program at once while
// it runs on, so the script removes itself last and the wait is for that
// (milliseconds; 30 s means it failed). The script's own path holds no
// space, as Wine hands the command line's words on as they are.
bool RunShell(const std::string& commands) {
  static std::atomic<int> serial{0};
  const std::string script = platform::JoinPath(
      platform::TemporaryFolder(),
      "nbr-exact-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(serial++) + ".sh");
  const std::string unixScript = UnixNameOf(script);
  if (unixScript.empty() || unixScript.find_first_of(" \"'") != std::string::npos) return false;
  if (!WriteWhole(script, commands + "\nrm -f " + Quoted(unixScript) + "\n")) return false;
  std::wstring line = L"/bin/sh " + platform::AnsiToWide(unixScript);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    platform::RemoveFile(script);
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 3000; ++waited) {
    if (!Exists(script)) return true;
    Sleep(10);
  }
  return false;
}

// The Unix name of `folder`\`name`: the folder's, and the name's UTF-8,
// each "\" of it a "/".
std::string UnixEntry(const std::string& folder, const std::string& name) {
  const std::string unixFolder = UnixNameOf(folder);
  if (unixFolder.empty()) return {};
  std::string unixName = platform::WideToUtf8(platform::AnsiToWide(name));
  for (char& c : unixName) c = c == '\\' ? '/' : c;
  return unixFolder + "/" + unixName;
}
#endif

}  // namespace

bool MakeFileByExactName(const std::string& folder, const std::string& name, const std::string& bytes) {
#ifdef _WIN32
  // Written under a plain name first, then moved to the exact one.
  const std::string plain = platform::JoinPath(folder, "nbr-exact-name.tmp");
  const std::string from = UnixNameOf(plain), to = UnixEntry(folder, name);
  if (from.empty() || to.empty() || !WriteWhole(plain, bytes)) return false;
  return RunShell("mv -- " + Quoted(from) + " " + Quoted(to));
#else
  return WriteWhole(platform::JoinPath(folder, name), bytes);
#endif
}

bool MakeFolderByExactName(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  const std::string to = UnixEntry(folder, name);
  return !to.empty() && RunShell("mkdir -- " + Quoted(to));
#else
  return platform::CreateFolder(platform::JoinPath(folder, name)).ok();
#endif
}

void RemoveTreeByExactNames(const std::string& path) {
  RemoveTree(path);
#ifdef _WIN32
  if (Exists(path)) {
    const std::string unixPath = UnixNameOf(path);
    if (!unixPath.empty()) RunShell("chmod -R u+w -- " + Quoted(unixPath) + "; rm -rf -- " + Quoted(unixPath));
  }
#endif
}

}  // namespace nbrtest
