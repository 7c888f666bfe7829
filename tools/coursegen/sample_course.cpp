#include "tools/coursegen/sample_course.h"

#include <algorithm>
#include <string_view>

#include "engine/patterns.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"

namespace coursegen {
namespace {

// Japanese text as Shift_JIS bytes. Each byte is escaped, and each literal
// ends at a character boundary so that no escape runs into the next text.
constexpr std::string_view kTitle = "\x83\x6b\x83\x72\x83\x8c\x83\x67";  // ヌビレト
// 第1課　表示のしかた: 表 is 0x95 0x5C, a trail byte that looks like "\".
constexpr std::string_view kLessonTitle =
    "\x91\xe6\x31\x89\xdb\x81\x40\x95\x5c\x8e\xa6\x82\xcc\x82\xb5\x82\xa9\x82\xbd";
// ソフトの設定: ソ is 0x83 0x5C.
constexpr std::string_view kSettings = "\x83\x5c\x83\x74\x83\x67\x82\xcc\x90\xdd\x92\xe8";
// 学習を終了しました。
constexpr std::string_view kFinished =
    "\x8a\x77\x8f\x4b\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42";
constexpr std::string_view kLessonList = "\x83\x8c\x83\x62\x83\x58\x83\x93\x82\xcc\x88\xea\x97\x97";  // レッスンの一覧
constexpr std::string_view kTest = "\x94\x5c\x97\xcd\x83\x65\x83\x58\x83\x67";  // 能力テスト

// The lines of `groups`, in turn.
std::vector<std::string> Joined(std::initializer_list<const std::vector<std::string>*> groups) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>* group : groups) lines.insert(lines.end(), group->begin(), group->end());
  return lines;
}

class CourseWriter {
 public:
  explicit CourseWriter(std::string folder, int fillerLines)
      : folder_(std::move(folder)), fillerLines_(fillerLines) {}

  void Folder(const std::string& relative) {
    const std::string path = platform::JoinPath(folder_, relative);
    if (platform::GetAttributes(path) == platform::kNoSuchFile) {
      platform::ThrowIfFailed(platform::CreateFolder(path), platform::IoOperation::Create, path);
    }
  }

  // Writes the file `relative` with `lines`, each ended by CR LF, and notes
  // whether it needs the update.
  void File(const std::string& relative, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const std::string path = platform::JoinPath(folder_, relative);
    platform::OutputFile file;
    platform::ThrowIfFailed(file.CreateOrTruncate(path), platform::IoOperation::Create, path);
    platform::ThrowIfFailed(file.Write(bytes.data(), bytes.size()), platform::IoOperation::Write, path);
    platform::ThrowIfFailed(file.Close(), platform::IoOperation::Write, path);
    const bool course = EndsWith(relative, ".js") || EndsWith(relative, ".htm");
    const bool old = std::any_of(engine::patterns::kDetected.begin(), engine::patterns::kDetected.end(),
                                 [&](std::string_view pattern) { return bytes.find(pattern) != std::string::npos; });
    (course && old ? summary_.needsUpdate : summary_.untouched).push_back(relative);
  }

  // Lines of Japanese prose, as an HTML paragraph or a script comment.
  std::vector<std::string> Filler(bool script) const {
    std::vector<std::string> lines;
    for (int i = 0; i < fillerLines_; ++i) {
      std::string text = std::string(i % 2 == 0 ? kLessonTitle : kSettings) + " " + std::to_string(i + 1) +
                         " " + std::string(kTitle);
      lines.push_back(script ? "// " + text : "<p>" + text + "</p>");
    }
    return lines;
  }

  CourseSummary Finish() {
    std::sort(summary_.needsUpdate.begin(), summary_.needsUpdate.end());
    std::sort(summary_.untouched.begin(), summary_.untouched.end());
    return summary_;
  }

 private:
  static bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  std::string folder_;
  int fillerLines_;
  CourseSummary summary_;
};

std::vector<std::string> Page(const CourseWriter& writer, std::string_view title,
                              const std::vector<std::string>& script) {
  std::vector<std::string> lines = {"<html>", "<head>",
                                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
                                    "<title>" + std::string(title) + "</title>",
                                    "<link rel=\"stylesheet\" href=\"nbr.css\">"};
  if (!script.empty()) {
    lines.push_back("<script type=\"text/javascript\">");
    lines.push_back("function Open(name) {");
    lines.insert(lines.end(), script.begin(), script.end());
    lines.push_back("}");
    lines.push_back("</script>");
  }
  lines.push_back("</head>");
  lines.push_back("<body>");
  lines.push_back("<h1>" + std::string(title) + "</h1>");
  for (std::string& line : writer.Filler(false)) lines.push_back(std::move(line));
  lines.push_back("</body>");
  lines.push_back("</html>");
  return lines;
}

std::vector<std::string> Script(const CourseWriter& writer, const std::vector<std::string>& body) {
  std::vector<std::string> lines = writer.Filler(true);
  lines.push_back("function SetLesson(name) {");
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("}");
  return lines;
}

}  // namespace

std::string RowLine(std::size_t row) {
  // A text that ends a statement stands alone; any other is a value.
  const std::string_view text = engine::patterns::kRows[row].searched;
  if (text.back() == ';') return "  " + std::string(text);
  return "  var text" + std::to_string(row + 1) + " = " + std::string(text) + ";";
}

std::vector<std::string> RowLines(bool detected) {
  std::vector<std::string> lines;
  for (std::size_t row = 0; row < engine::patterns::kRowCount; ++row) {
    if ((engine::patterns::kRows[row].role == engine::patterns::Role::Detected) == detected) {
      lines.push_back(RowLine(row));
    }
  }
  return lines;
}

CourseSummary WriteSampleCourse(const std::string& folder, const CourseOptions& options) {
  if (platform::GetAttributes(folder) == platform::kNoSuchFile) {
    platform::ThrowIfFailed(platform::CreateFolder(folder), platform::IoOperation::Create, folder);
  }
  CourseWriter writer(folder, options.fillerLines);
  writer.File("ver.txt", {options.version});
  // The old path handling, a line for each row of the table: every row in
  // a page and in the lessons' scripts and pages; a page with the detection
  // patterns alone; a lesson's index with the rows that are only replaced
  // (not converted: they are not looked for).
  const std::vector<std::string> detected = RowLines(true);
  const std::vector<std::string> replaced = RowLines(false);
  const std::vector<std::string> every = Joined({&detected, &replaced});
  const std::vector<std::string> firstDetected = {detected.front()};
  writer.File("cookie.js", Script(writer, Joined({&firstDetected, &replaced})));
  writer.File("default.htm", Page(writer, kTitle, every));
  writer.File("finished.htm", Page(writer, kFinished, {}));
  writer.File("setting.htm", Page(writer, kSettings, detected));
  writer.File("nbr.css", {"body { font-family: \"MS UI Gothic\"; }", "h1 { font-size: 120%; }"});
  writer.File("readme.txt", {std::string(kTitle) + " " + detected.back()});

  for (int lesson = 1; lesson <= options.lessons; ++lesson) {
    const std::string name = std::string(lesson < 10 ? "lesson0" : "lesson") + std::to_string(lesson);
    writer.Folder(name);
    for (int page = 1; page <= options.pagesPerLesson; ++page) {
      writer.File(name + "\\page" + std::to_string(page) + ".htm", Page(writer, kLessonTitle, every));
    }
    writer.File(name + "\\lesson.js", Script(writer, every));
    writer.File(name + "\\index.htm", Page(writer, kLessonList, replaced));
    writer.Folder(name + "\\test");
    writer.File(name + "\\test\\test.htm", Page(writer, kTest, firstDetected));
  }
  return writer.Finish();
}

}  // namespace coursegen
