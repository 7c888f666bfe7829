#include "tests/fault/campaign/campaign_course.h"

#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/reference_conversion.h"

namespace nbrtest {
namespace {

// Lines of script: the detection patterns and the other rows among plain
// lines, LF and CR LF ends, a Shift_JIS text whose second byte is 0x5C.
const std::string kDetect = "var at = url.indexOf(\"\\\\\");\r\n";
const std::string kDetectLast = "var end = url.lastIndexOf(\"\\\\\") + 1;\n";
const std::string kOtherRows = "top.location.href = \"skeleton\\\\target.htm\";\r\nSetLessonItemCookie(name);\n";
const std::string kPlain = "var parts = path.split(\"/\");\r\ndocument.write(\"\x83\x5c\x83\x93\");\n";

std::string LargeScript() {
  std::string text;
  while (text.size() < (std::size_t(600) << 10)) text += kPlain + kOtherRows;
  return text + kDetect;  // the only hit comes in the last chunk
}

constexpr char kVersion[] = "1.0.1\r\n";

}  // namespace

std::vector<CampaignFile> CampaignCourse() {
  return {
      {"ver.txt", kVersion, false},
      {"cookie.js", kPlain + kDetect + kOtherRows, true},
      {"default.htm", "<script>\n" + kDetectLast + "</script>\n", true},
      {"finished.htm", "<p>" + kPlain + "</p>", true},
      {"setting.htm", kOtherRows + kDetect, true},
      {"nbr.css", "body { color: black; }\r\n", false},
      {"a\\lesson.JS", kDetectLast + kPlain + kDetectLast, true},
      {"a\\notes.txt", kDetect, false},
      {"a\\b\\large.js", LargeScript(), true},
      {"a\\b\\plain.htm", kPlain, true},
      {"c\\Index.HTM", kPlain + kDetect, true},
  };
}

std::vector<CampaignFile> OutsideFiles() {
  return {
      {"own.js", kDetect, false},
      {"own_v1_0_0.js", kPlain, false},
      {"ver.txt", kVersion, false},
      {"own.js.nbrtmp", kPlain, false},
  };
}

bool LayOut(const std::string& root, const std::vector<CampaignFile>& files) {
  platform::CreateFolder(root);
  for (const CampaignFile& file : files) {
    for (std::size_t slash = file.name.find('\\'); slash != std::string::npos;
         slash = file.name.find('\\', slash + 1)) {
      platform::CreateFolder(platform::JoinPath(root, file.name.substr(0, slash)));  // one that exists fails
    }
    platform::OutputFile out;
    if (!out.CreateOrTruncate(platform::JoinPath(root, file.name)).ok()) return false;
    if (!out.Write(file.original.data(), file.original.size()).ok() || !out.Close().ok()) return false;
  }
  return true;
}

CourseModel ModelOf(RunMode mode) {
  const platform::CodePage codePage = platform::CodePage::Ansi();
  TreeBytes original, updated, backedUp;
  std::map<std::string, std::string> converted;
  for (const CampaignFile& file : CampaignCourse()) {
    original[file.name] = file.original;
    const bool needs = file.treated && ReferenceNeedsUpdate(file.original);
    const std::string bytes = needs ? ReferenceConvert(file.original, codePage) : file.original;
    updated[file.name] = bytes;
    backedUp[file.name] = bytes;
    if (needs) {
      converted[file.name] = bytes;
      backedUp[ModelBackupName(file.name)] = file.original;
    }
  }
  updated["ver.txt"] = "1.0.2";
  backedUp["ver.txt"] = "1.0.2";
  backedUp[ModelBackupName("ver.txt")] = kVersion;
  switch (mode) {
    case RunMode::Update: return {original, updated, converted};
    case RunMode::Backup: return {original, backedUp, converted};
    case RunMode::Undo: break;
  }
  // The undo takes each conversion back: the original bytes are its
  // "conversion" here.
  std::map<std::string, std::string> restored;
  for (const auto& [name, bytes] : converted) restored[name] = original.at(name);
  return {backedUp, original, restored};
}

}  // namespace nbrtest
