// The texts of the progress log's lines, after the file's path: the
// window's log and a run's log file show them. engine::FormatLogLine puts a
// line together; the program's other texts are in ui/messages.h.
#pragma once

namespace engine::log_texts {

// A converted file: then the run's count and kOrdinalEnd.
inline constexpr const wchar_t* kConverted = L"  アップデート成功：";
// A file that the undo put back: then the run's count and kOrdinalEnd.
inline constexpr const wchar_t* kRestored = L"  元に戻しました：";
// After the count: makes it an ordinal (the n-th file).
inline constexpr const wchar_t* kOrdinalEnd = L"件目";
// A file that could not be converted or put back.
inline constexpr const wchar_t* kFailed = L"  失敗";
// A file that the check found: it needs the update.
inline constexpr const wchar_t* kDue = L"  アップデートが必要";

}  // namespace engine::log_texts
