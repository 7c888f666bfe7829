// A stand-in for the Windows calls beneath the Windows backend
// (platform/win32/system_calls.h) that answers as Windows documents them
// where Wine answers otherwise, on a small volume of its own, the drive S:
// (every other path goes to the system):
// - a file link (a symbolic link) and a junction are reparse points: an
//   open without FILE_FLAG_OPEN_REPARSE_POINT follows the last name's link,
//   one with it opens the link itself, whose handle and attribute query
//   bear FILE_ATTRIBUTE_REPARSE_POINT; a link on the way is always followed;
// - a handle is named after what was opened (a followed link: its target);
// - a folder opens only with FILE_FLAG_BACKUP_SEMANTICS;
// - a name whose file is being deleted while another program holds it
//   refuses every open and attribute query with ERROR_ACCESS_DENIED until
//   that program closes it;
// - named kernel objects live in a session's name space ("Local\" or no
//   prefix) or in the global one ("Global\"), and another session's
//   objects are seen only in the global one.
// Installed for the life of the object (one made while another is installed
// stands in for it until it ends); Windows trees only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win32/system_calls.h"

namespace nbrtest {

class WindowsStandIn {
 public:
  WindowsStandIn();
  WindowsStandIn(const WindowsStandIn&) = delete;
  WindowsStandIn& operator=(const WindowsStandIn&) = delete;
  ~WindowsStandIn();

  // The volume: absolute paths on S: ("S:\course\a.js"); letter case aside.
  void AddFolder(const std::string& path);
  void AddFile(const std::string& path);
  // A symbolic link to a file, and a junction to a folder, leading to
  // `target` (an absolute path on S:).
  void AddFileLink(const std::string& path, const std::string& target);
  void AddJunction(const std::string& path, const std::string& target);
  // Marks the file `path` as deleted while another program still holds it
  // open: refused to the next `attempts` opens, then gone (that program
  // closed it); a negative count: held for good.
  void MarkDeletePending(const std::string& path, int attempts);

  // A mutex `name` ("Global\x", "Local\x" or "x") made by a program in
  // another session; `denied`: one this user may not open (made by SYSTEM).
  void AddOtherSessionsMutex(const std::wstring& name, bool denied = false);

  // Every object of the volume that an open reached, in order, as its
  // path (a followed link: its target's).
  const std::vector<std::string>& opened() const { return opened_; }
  // How many opens met the name `path`.
  int OpenAttempts(const std::string& path) const;

 private:
  enum class Kind { File, Folder, FileLink, Junction };
  struct Entry {
    Kind kind = Kind::File;
    std::string path;    // as added
    std::string target;  // links: what they lead to
    int deletePending = 0;
  };
  struct Reached {
    const Entry* entry = nullptr;
    DWORD error = ERROR_SUCCESS;  // why nothing was reached
    std::string parentKey;        // the key of the folder it is (or would be) in
    std::string name;             // its last name, as asked
  };
  struct MutexEntry {
    bool denied = false;
  };

  static HANDLE WINAPI OnCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                    DWORD disposition, DWORD flags, HANDLE model);
  static DWORD WINAPI OnGetFileType(HANDLE file);
  static BOOL WINAPI OnGetFileInformation(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
  static DWORD WINAPI OnGetFileAttributes(LPCSTR name);
  static LONG WINAPI OnQueryInformationFile(HANDLE file, void* status, void* information, ULONG length,
                                            ULONG informationClass);
  static HANDLE WINAPI OnCreateMutex(LPSECURITY_ATTRIBUTES security, BOOL owned, LPCWSTR name);
  static HANDLE WINAPI OnOpenMutex(DWORD access, BOOL inherit, LPCWSTR name);

  static bool OnVolume(const char* name);
  static std::string KeyOf(const std::string& path);
  static DWORD AttributesOf(const Entry& entry, bool itself);
  // Follows `path` through the volume: every link on the way, and the last
  // name's too when `followLast`.
  Reached Resolve(const std::string& path, bool followLast) const;
  // The key of `name` in the name space that it names, for this session.
  static std::wstring MutexKey(const std::wstring& name, bool ours);

  WindowsStandIn* previous_;  // the stand-in this one stands in for, if any
  platform::win32::SystemCalls replaced_;  // put back at the end
  platform::win32::SystemCalls system_;    // what every other path goes to
  std::map<std::string, Entry> entries_;  // by KeyOf(path)
  std::map<HANDLE, const Entry*> handles_;
  std::map<std::wstring, MutexEntry> mutexes_;
  std::vector<std::string> opened_;
  std::map<std::string, int> attempts_;  // by key
};

}  // namespace nbrtest
