// The detection patterns and the rows of the replacement table. Each "\\"
// in the course's text is two backslash bytes.
#pragma once

#include <string_view>

namespace engine::patterns {

inline constexpr std::string_view kIndexOf = "indexOf(\"\\\\\")";               // 13 bytes
inline constexpr std::string_view kLastIndexOf = "lastIndexOf(\"\\\\\")";       // 17 bytes
inline constexpr std::string_view kSkeleton = "\"skeleton\\\\target.htm\"";      // 22 bytes
inline constexpr std::string_view kSetCookie = "SetLessonItemCookie(name);";    // 26 bytes

inline constexpr std::string_view kIndexOfNew = "indexOf(\"/\")";
inline constexpr std::string_view kLastIndexOfNew = "lastIndexOf(\"/\")";
inline constexpr std::string_view kSkeletonNew = "\"skeleton/target.htm\"";
inline constexpr std::string_view kSetCookieNew = "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));";

// Where the doubled backslash stands within each pattern that holds one.
inline constexpr std::size_t kIndexOfBackslashes = 9;
inline constexpr std::size_t kLastIndexOfBackslashes = 13;
inline constexpr std::size_t kSkeletonBackslashes = 9;

// Where the "k" of "ookie", which the converter's byte search stops at,
// stands in kSetCookie.
inline constexpr std::size_t kSetCookieAnchorAt = 16;

inline constexpr std::size_t kLongestSearched = kSetCookie.size();
inline constexpr std::size_t kLongestDetected = kLastIndexOf.size();

static_assert(kIndexOf.size() == 13 && kLastIndexOf.size() == 17 && kSkeleton.size() == 22 &&
              kSetCookie.size() == 26 && kSetCookieNew.size() == 44);
static_assert(kSetCookie.substr(kSetCookieAnchorAt - 1, 3) == "oki");
static_assert(kIndexOf.substr(kIndexOfBackslashes, 2) == "\\\\" &&
              kLastIndexOf.substr(kLastIndexOfBackslashes, 2) == "\\\\" &&
              kSkeleton.substr(kSkeletonBackslashes, 2) == "\\\\");

}  // namespace engine::patterns
