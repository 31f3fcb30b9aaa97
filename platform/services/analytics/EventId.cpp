/*
 * Checks event ids and assembles progression ids from their parts. Both kinds of id rest on
 * IsValidIdPart, which tests length and then each character; design ids arrive whole and are split
 * at the colons, while progression ids are joined here after their parts pass.
 */
#include "platform/services/analytics/EventId.h"

namespace Engine::Analytics {

namespace {

constexpr std::string_view ALLOWED_MARKS = " \t\n\v\f\r-_.()!?";  // white space and punctuation

bool IsAllowedIdCharacter(char c) {
  // Explicit ASCII ranges keep the result independent of the locale and reject the bytes of
  // multi-byte UTF-8 characters.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return ALLOWED_MARKS.find(c) != std::string_view::npos;
}

}  // namespace

std::string_view ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Fail:
      return "Fail";
    case ProgressionStatus::Complete:
      return "Complete";
  }
  return "Start";
}

bool IsValidIdPart(std::string_view part) {
  if (part.empty() || part.size() > MAX_ID_PART_LENGTH) return false;
  for (const char c : part) {
    if (!IsAllowedIdCharacter(c)) return false;
  }
  return true;
}

bool IsValidDesignId(std::string_view eventId) {
  int parts = 0;
  size_t begin = 0;
  for (;;) {
    const size_t end = eventId.find(':', begin);
    const std::string_view part =
        eventId.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    // Empty parts fail here, so "a::b" and "a:" are refused; a sixth part fails on the count.
    if (!IsValidIdPart(part) || ++parts > MAX_DESIGN_ID_PARTS) return false;
    if (end == std::string_view::npos) return true;
    begin = end + 1;
  }
}

bool BuildProgressionId(ProgressionStatus status, std::string_view part1, std::string_view part2,
                        std::string_view part3, std::string& out) {
  out.clear();
  if (!IsValidIdPart(part1)) return false;
  if (!part2.empty() && !IsValidIdPart(part2)) return false;
  // Without part2, a part3 would slide into the second position and be read as that level.
  if (!part3.empty() && (part2.empty() || !IsValidIdPart(part3))) return false;

  out.append(ToString(status)).append(1, ':').append(part1);
  if (!part2.empty()) out.append(1, ':').append(part2);
  if (!part3.empty()) out.append(1, ':').append(part3);
  return true;
}

}  // namespace Engine::Analytics
