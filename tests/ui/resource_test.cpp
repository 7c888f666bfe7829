// The program file's resources: version record, icon and manifest, in the
// tree's own NBRUpdate.exe and, when it has been built, dist/NBRUpdate.exe.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/windows_api.h"

namespace {

// The first path goes in unchecked: if that file is missing, its version size comes back as 0 and
// the test stops there.
std::vector<std::wstring> ProgramFiles() {
  std::vector<std::wstring> files = {NBR_UPDATE_EXE};
  if (GetFileAttributesW(NBR_DIST_EXE) != INVALID_FILE_ATTRIBUTES) files.push_back(NBR_DIST_EXE);
  return files;
}

// The key names one string table, language 0411 (Japanese) with code page 04B0 (1200, Unicode), so
// a string stored only under another table reads as empty. The value found points into `data`;
// returning a wstring copies it out.
std::wstring VersionString(const std::vector<char>& data, const wchar_t* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\041104B0\\") + name;
  if (!VerQueryValueW(data.data(), key.c_str(), &value, &size) || size == 0) return L"";
  return static_cast<const wchar_t*>(value);
}

TEST(Resources, VersionRecordIconAndManifest) {
  for (const std::wstring& file : ProgramFiles()) {
    SCOPED_TRACE(std::string(file.begin(), file.end()));
    DWORD ignored = 0;
    // The size is 0 when the file has no version record or cannot be read, which leaves the vector
    // empty.
    std::vector<char> data(GetFileVersionInfoSizeW(file.c_str(), &ignored));
    ASSERT_FALSE(data.empty());
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(data.size()), data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // `fixed` is set to point inside `data`, so it holds only as long as that buffer does.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00020000u);
    EXPECT_EQ(VersionString(data, L"FileVersion"), L"1.0.2.0");
    EXPECT_EQ(VersionString(data, L"ProductName"), L"ヌビレト");
    const std::wstring description = VersionString(data, L"FileDescription");
    EXPECT_NE(description.find(L"ヌビレト"), std::wstring::npos);
    EXPECT_NE(description.find(L"Internet Explorer 7"), std::wstring::npos);
    EXPECT_NE(description.find(L"Windows Vista"), std::wstring::npos);

    // Mapped as data, the program's code does not run; only its resources are reached.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    // Type 24 is RT_MANIFEST, and ID 1 is where Windows looks for a program's own manifest.
    HRSRC manifestInfo = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifestInfo, nullptr);
    // A resource has no terminating zero, so its length must come from SizeofResource.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, manifestInfo))),
                               SizeofResource(module, manifestInfo));
    // Plain substrings, so attribute order and layout are free; the last two run from the opening
    // tag's end to the closing tag and so pin the whole value.
    for (const char* part : {"level=\"requireAdministrator\"", "Microsoft.Windows.Common-Controls",
                             "version=\"6.0.0.0\"", "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true/pm</dpiAware>",
                             ">PerMonitorV2, PerMonitor</dpiAwareness>"}) {
      EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
    HICON icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    EXPECT_EQ(bitmap.bmHeight, 32);
    // GetIconInfo hands out new copies of both bitmaps, which are the caller's to delete apart
    // from the icon itself.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(module);
  }
}

}  // namespace
