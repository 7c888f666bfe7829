#include "tests/fault/campaign/campaign_course.h"

#include "engine/patterns.h"
#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/exact_names.h"
#include "tests/support/reference_conversion.h"
#include "tools/coursegen/sample_course.h"

namespace nbrtest {
namespace {

// Lines of script, a line for each row of the replacement table
// (coursegen::RowLine), among plain lines, LF and CR LF ends, a Shift_JIS
// text whose second byte is 0x5C: the first and the last detection
// pattern, every other row, the rows that are only replaced.
std::size_t DetectedRow(bool last) {
  std::size_t found = engine::patterns::kRowCount;
  for (std::size_t row = 0; row < engine::patterns::kRowCount; ++row) {
    if (engine::patterns::kRows[row].role != engine::patterns::Role::Detected) continue;
    if (last || found == engine::patterns::kRowCount) found = row;
  }
  return found;
}
const std::size_t kFirstDetected = DetectedRow(false);
const std::size_t kLastDetected = DetectedRow(true);

// The lines of the rows that `picks` picks, CR LF and LF ends in turn.
template <typename Picks>
std::string RowsWhere(Picks picks) {
  std::string text;
  for (std::size_t row = 0, n = 0; row < engine::patterns::kRowCount; ++row) {
    if (picks(row)) text += coursegen::RowLine(row) + (n++ % 2 == 0 ? "\r\n" : "\n");
  }
  return text;
}

const std::string kDetect = coursegen::RowLine(kFirstDetected) + "\r\n";
const std::string kDetectLast = coursegen::RowLine(kLastDetected) + "\n";
const std::string kOtherRows =
    RowsWhere([](std::size_t row) { return row != kFirstDetected && row != kLastDetected; });
const std::string kReplaced =
    RowsWhere([](std::size_t row) { return engine::patterns::kRows[row].role == engine::patterns::Role::Replaced; });
const std::string kPlain = "var parts = path.split(\"/\");\r\ndocument.write(\"\x83\x5c\x83\x93\");\n";

std::string LargeScript() {
  std::string text;
  while (text.size() < (std::size_t(600) << 10)) text += kPlain + kReplaced;
  return text + kDetect;  // the only hit comes in the last chunk
}

constexpr char kVersion[] = "1.0.1\r\n";

}  // namespace

std::vector<CampaignFile> CampaignCourse(CourseKind kind) {
  std::vector<CampaignFile> files = {
      {"ver.txt", kVersion, false},
      {"cookie.js", kPlain + kDetect + kOtherRows + kDetectLast, true},  // every row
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
  if (kind == CourseKind::CaseNames) {
    files.push_back({"a\\Case.js", kDetect + kPlain, true});
    files.push_back({"a\\case.js", kPlain + kDetectLast, true, true});
    files.push_back({"c\\x.js", kDetect, true});
    files.push_back({"c\\X.JS\\y.js", kOtherRows + kDetectLast, true, true});
  }
  return files;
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
    if (file.exact) {
      // Its folders too: "X.JS" beside the file "x.js".
      const std::size_t slash = file.name.rfind('\\');
      const std::string folder = slash == std::string::npos ? root : platform::JoinPath(root, file.name.substr(0, slash));
      const platform::FileAttributes there = platform::GetAttributes(folder);
      if (there == platform::kNoSuchFile || (there & platform::kAttrDirectory) == 0) {
        const std::size_t up = folder.rfind('\\');
        if (!MakeFolderByExactName(folder.substr(0, up), folder.substr(up + 1))) return false;
      }
      if (!MakeFileByExactName(folder, file.name.substr(slash + 1), file.original)) return false;
      continue;
    }
    platform::OutputFile out;
    if (!out.CreateOrTruncate(platform::JoinPath(root, file.name)).ok()) return false;
    if (!out.Write(file.original.data(), file.original.size()).ok() || !out.Close().ok()) return false;
  }
  return true;
}

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// True when another file of `files`, or a folder on the path of one, bears
// the name of `name` in its folder, ASCII letter case ignored.
bool NameTaken(const std::vector<CampaignFile>& files, const std::string& name) {
  for (const CampaignFile& other : files) {
    if (other.name == name) continue;
    for (std::size_t end = other.name.find('\\'); ; end = other.name.find('\\', end + 1)) {
      const std::string entry = other.name.substr(0, end);  // a folder on its path, or the file itself
      if (Lower(entry) == Lower(name)) return true;
      if (end == std::string::npos) break;
    }
  }
  return false;
}

}  // namespace

CourseModel ModelOf(RunMode mode, CourseKind kind) {
  const platform::CodePage codePage = platform::CodePage::Ansi();
  TreeBytes original, updated, backedUp;
  std::map<std::string, std::string> converted;
  const std::vector<CampaignFile> files = CampaignCourse(kind);
  bool failed = false;
  for (const CampaignFile& file : files) {
    original[file.name] = file.original;
    const bool due = file.treated && ReferenceNeedsUpdate(file.original);
    const bool needs = due && !NameTaken(files, file.name);
    failed = failed || (due && !needs);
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
    case RunMode::Update: return {original, updated, converted, failed ? 3 : 0};
    case RunMode::Backup: return {original, backedUp, converted, failed ? 3 : 0};
    case RunMode::Undo: break;
  }
  // The undo takes each conversion back: the original bytes are its
  // "conversion" here. A file that the update failed has no backup, and
  // no line.
  std::map<std::string, std::string> restored;
  for (const auto& [name, bytes] : converted) restored[name] = original.at(name);
  return {backedUp, original, restored, 0};
}

}  // namespace nbrtest
