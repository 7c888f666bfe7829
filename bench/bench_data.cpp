// Writes the benchmark data: nbr_bench_gen KIND ARGS
//   lines PATH BYTES HITS     script-like lines of about 60 bytes, LF, with
//                             HITS lines holding a row of the replacement
//                             table, spread evenly (the rows in turn)
//   oneline PATH BYTES HITS   the same text with every LF made a space
//   nohit PATH BYTES          the same kind of lines, backslashes included,
//                             without either detection pattern
//   tree FOLDER FILES FOLDERS PERCENT
//                             FILES small files in FOLDERS folders (two
//                             levels), PERCENT of them needing the update
//   files FOLDER COUNT BYTES  COUNT files of about BYTES bytes, each needing
//                             the update
// The output is the same for the same arguments.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// A small fixed-seed generator: the data is the same on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Ordinary lines: backslashes, near misses of the patterns, no hit.
const char* const kPlain[] = {
    "  var parts%u = path.split(\"\\\\\"); // folder names\n",
    "  if (s.indexOf(\"/\") >= 0) { count%u++; }\n",
    "  var re%u = /\\\\/g; s = s.replace(re%u, \"/\");\n",
    "  document.write(\"<td class=\\\"c%u\\\">\" + t + \"</td>\");\n",
    "  for (var i = 0; i < list.length; i++) total%u += list[i];\n",
    "  var dot%u = name.lastIndexOf(\".\"); // extension\n",
    "  href%u = \"C:\\\\Program Files\\\\NBR\\\\lesson\" + n + \".htm\";\n",
    "  return s.indexOf(\"\\\\n\") < 0 ? first%u : second;\n",
    "  SetLessonItem(name, %u); top.frames[1].focus();\n",
    "  if (key%u == null) { return false; } else { key = \"\"; }\n",
};
// Lines holding one row of the replacement table each; the first two hold a
// detection pattern.
const char* const kHits[] = {
    "  var at%u = url.indexOf(\"\\\\\"); // old separator\n",
    "  var end%u = url.lastIndexOf(\"\\\\\") + 1;\n",
    "  top.location.href = \"skeleton\\\\target.htm\"; // %u\n",
    "  SetLessonItemCookie(name); // %u\n",
};

class Output {
 public:
  explicit Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) Fail("cannot create", path);
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
  }
  ~Output() {
    if (std::fclose(file_) != 0) Fail("cannot write", "output");
  }
  void Put(const char* text, std::size_t size) {
    if (std::fwrite(text, 1, size, file_) != size) Fail("cannot write", "output");
    written_ += size;
  }
  std::uint64_t written() const { return written_; }
  [[noreturn]] static void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "nbr_bench_gen: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::exit(1);
  }

 private:
  std::FILE* file_;
  std::uint64_t written_ = 0;
};

// Writes about `bytes` bytes of lines, `hits` of them from kHits, spread
// evenly; `lineEnd` replaces each LF.
void WriteText(Output& out, std::uint64_t bytes, std::uint64_t hits, char lineEnd, Random& random) {
  const std::uint64_t every = hits > 0 ? bytes / hits : 0;
  std::uint64_t nextHit = every / 2, hitsDone = 0;
  char line[256];
  while (out.written() < bytes) {
    const bool hit = hitsDone < hits && out.written() >= nextHit;
    const char* form = hit ? kHits[hitsDone % 4] : kPlain[random.Below(10)];
    const unsigned number = random.Below(100000);
    int size = std::snprintf(line, sizeof line, form, number, number);
    if (hit) {
      ++hitsDone;
      nextHit += every;
    }
    if (out.written() + static_cast<std::uint64_t>(size) > bytes && !hit) {
      size = static_cast<int>(bytes - out.written());  // the last line, cut short
      if (size > 0) line[size - 1] = '\n';
    }
    if (lineEnd != '\n') line[size - 1] = lineEnd;
    out.Put(line, static_cast<std::size_t>(size));
  }
}

void MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) Output::Fail("cannot create", path);
}

// A small course-like file: a few hundred bytes to a few KiB of lines.
void WriteSmall(const std::string& path, bool needsUpdate, std::uint64_t bytes, Random& random) {
  Output out(path);
  WriteText(out, bytes, needsUpdate ? 1 : 0, '\n', random);
}

std::uint64_t Number(const char* text) { return std::strtoull(text, nullptr, 10); }

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  Random random(20240601);
  if ((kind == "lines" || kind == "oneline") && argc == 5) {
    Output out(argv[2]);
    WriteText(out, Number(argv[3]), Number(argv[4]), kind == "lines" ? '\n' : ' ', random);
  } else if (kind == "nohit" && argc == 4) {
    Output out(argv[2]);
    WriteText(out, Number(argv[3]), 0, '\n', random);
  } else if (kind == "tree" && argc == 6) {
    const std::string root = argv[2];
    const std::uint64_t files = Number(argv[3]), folders = Number(argv[4]), percent = Number(argv[5]);
    const char* const extensions[] = {".js", ".js", ".js", ".htm", ".htm", ".htm", ".css", ".gif", ".txt", ".js"};
    MakeFolder(root);
    std::uint64_t top = 1;
    while (top * top < folders) ++top;
    const std::uint64_t hitEvery = percent > 0 ? 100 / percent : 0;
    std::uint64_t made = 0;
    bool pending = false;  // a hit is due; it goes to the next course file
    for (std::uint64_t f = 0; f < folders; ++f) {
      const std::string parent = root + "/part" + std::to_string(f / top);
      MakeFolder(parent);
      const std::string folder = parent + "/lesson" + std::to_string(f % top);
      MakeFolder(folder);
      const std::uint64_t here = files / folders + (f < files % folders ? 1 : 0);
      for (std::uint64_t i = 0; i < here; ++i, ++made) {
        const char* extension = extensions[i % 10];
        const bool course = std::strcmp(extension, ".js") == 0 || std::strcmp(extension, ".htm") == 0;
        if (hitEvery > 0 && (made + 1) % hitEvery == 0) pending = true;
        const bool hit = pending && course;
        if (hit) pending = false;
        WriteSmall(folder + "/page" + std::to_string(i) + extension, hit, 800 + random.Below(3200), random);
      }
    }
  } else if (kind == "files" && argc == 5) {
    const std::string folder = argv[2];
    MakeFolder(folder);
    for (std::uint64_t i = 0, count = Number(argv[3]); i < count; ++i) {
      WriteSmall(folder + "/file" + std::to_string(i) + ".js", true, Number(argv[4]), random);
    }
  } else {
    std::fprintf(stderr, "usage: nbr_bench_gen lines|oneline PATH BYTES HITS | nohit PATH BYTES |"
                         " tree FOLDER FILES FOLDERS PERCENT | files FOLDER COUNT BYTES\n");
    return 2;
  }
  return 0;
}
