#pragma once
// Event ids as the collector accepts them. A progression id is "Status:part1[:part2[:part3]]"; a design id is
// 1 to 5 parts joined by ':'. Every part is 1 to 64 characters from ASCII letters, digits, white space and
// "- _ . ( ) ! ?"; a ':' is only ever a separator.

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine::Analytics {

enum class ProgressionStatus { Start, Fail, Complete };

constexpr size_t MAX_ID_PART_LENGTH = 64;
constexpr int MAX_DESIGN_ID_PARTS = 5;

std::string_view ToString(ProgressionStatus status);  // "Start", "Fail", "Complete"

bool IsValidIdPart(std::string_view part);
bool IsValidDesignId(std::string_view eventId);

// Writes "Status:part1[:part2[:part3]]" into out, which is cleared first so its capacity is reused. An empty
// part2 or part3 means the level is not used. False, with out left empty, when a used part is invalid or
// part3 is given without part2.
bool BuildProgressionId(ProgressionStatus status, std::string_view part1, std::string_view part2,
                        std::string_view part3, std::string& out);

}  // namespace Engine::Analytics
