// The save record of level progress and the repairs a record read from a file may need, each named in
// one warning.

#include "progression/GallerySaveData.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/services/Log.h"

namespace KelTemplateNamespace {

namespace {
namespace Nrbf = Engine::Nrbf;

// A record read from a file nearly never lists a level twice, so the costlier merge runs only when
// this finds a repeat: an open-addressed table of positions, at most half full, with one allocation.
bool HasRepeatedIDs(const Nrbf::StringList& ids) {
  // Marks a free slot. The other values are positions in the list, which therefore have to stay
  // below UINT32_MAX.
  constexpr uint32_t EMPTY = UINT32_MAX;
  // The size is a power of two so that the mask below can replace a modulo: 3 IDs give 8 slots, 5
  // IDs ask for 10 and get 16. The free half also guarantees that probing ends.
  std::vector<uint32_t> table(std::bit_ceil(std::max<size_t>(8, 2 * ids.size())), EMPTY);
  const size_t mask = table.size() - 1;
  for (size_t k = 0; k < ids.size(); ++k) {
    // Null entries never enter the table, so the comparison below can dereference whatever
    // position it finds, and several nulls do not count as a repeat.
    if (!ids[k]) continue;
    const std::string& id = *ids[k];
    const size_t hash = std::hash<std::string_view>{}(id);
    size_t slot = hash & mask;
    // Different IDs can land on the same slot, so the full strings are compared and the search
    // moves on, wrapping at the end, until it meets an equal ID or a free slot.
    for (; table[slot] != EMPTY; slot = (slot + 1) & mask) {
      if (*ids[table[slot]] == id) return true;
    }
    table[slot] = static_cast<uint32_t>(k);
  }
  return false;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    text += (text.empty() ? "" : "; ") + part;
  }
  return text;
}
}  // namespace

// The names and kinds here have to agree with what ToRecord writes and FromRecord asks for; a
// member changed in one place must change in all three.
const Nrbf::Schema& GallerySaveData::Schema() {
  static const Nrbf::Schema schema{CLASS_NAME,
                                   {{"passedLevels", Nrbf::MemberKind::StringList},
                                    {"highscores", Nrbf::MemberKind::Int32List},
                                    {"activeLevelIndex", Nrbf::MemberKind::Int32},
                                    {"activeLevelID", Nrbf::MemberKind::String},
                                    {"stage", Nrbf::MemberKind::Int32},
                                    {"checkpoint", Nrbf::MemberKind::Int32},
                                    {"totalPlayedLevelCount", Nrbf::MemberKind::Int32}}};
  return schema;
}

// Members are added in the order of Schema. Both lists are always present, even when empty, so a
// record written here never holds a null list; only the active level's ID can be null.
Nrbf::Record GallerySaveData::ToRecord() const {
  Nrbf::Record record;
  record.ClassName = CLASS_NAME;
  record.Members.reserve(7);
  record.Members.push_back({"passedLevels", std::optional<Nrbf::StringList>(
                                                Nrbf::StringList(PassedLevels.begin(), PassedLevels.end()))});
  record.Members.push_back({"highscores", std::optional<Nrbf::Int32List>(Highscores)});
  record.Members.push_back({"activeLevelIndex", ActiveLevelIndex});
  record.Members.push_back({"activeLevelID", Nrbf::NullableString(ActiveLevelId)});
  record.Members.push_back({"stage", Stage});
  record.Members.push_back({"checkpoint", Checkpoint});
  record.Members.push_back({"totalPlayedLevelCount", TotalPlayedLevelCount});
  return record;
}

GallerySaveData GallerySaveData::FromRecord(const Nrbf::Record& record) {
  GallerySaveData data;
  std::vector<std::string> repairs;

  // The two lists travel in parallel; the stream format cannot tell when they no longer do.
  static const Nrbf::StringList NO_IDS;
  // These empty lists are static so that the references chosen below can bind either to them or to
  // the record's own lists without a copy.
  static const Nrbf::Int32List NO_SCORES;
  const auto* ids = record.Get<std::optional<Nrbf::StringList>>("passedLevels");
  const auto* scores = record.Get<std::optional<Nrbf::Int32List>>("highscores");
  // Only a list that is present but null is reported here; one that Get does not find reads as
  // empty without this message.
  if (ids && !*ids) repairs.emplace_back("the list of completed levels is null and reads as empty");
  if (scores && !*scores) repairs.emplace_back("the list of best scores is null and reads as empty");
  const Nrbf::StringList& idList = ids && *ids ? **ids : NO_IDS;
  const Nrbf::Int32List& scoreList = scores && *scores ? **scores : NO_SCORES;
  if (idList.size() != scoreList.size()) {
    repairs.push_back(std::to_string(idList.size()) + " completed levels but " +
                      std::to_string(scoreList.size()) +
                      " best scores: a level without a score keeps 0, a score without a level is dropped");
  }

  int nullIDs = 0;
  int repeatedIDs = 0;
  data.PassedLevels.reserve(idList.size());
  data.Highscores.reserve(idList.size());
  // Where each ID first stands; only needed, and filled, when some ID is listed twice.
  const bool repeats = HasRepeatedIDs(idList);
  // The keys are views into the record's strings, which stay in place for the whole call, so no ID
  // is copied for the lookup.
  std::unordered_map<std::string_view, size_t> firstPlace;
  for (size_t k = 0; k < idList.size(); ++k) {
    if (!idList[k]) {
      ++nullIDs;
      continue;
    }
    // With three IDs and the scores 5 and 7, the third level gets 0. Scores beyond the last ID are
    // never reached by this loop.
    const int32_t score = k < scoreList.size() ? scoreList[k] : 0;
    if (repeats) {
      // The stored place is the index in PassedLevels, not k, because dropped nulls shift the two
      // apart. IDs A, null, B, A with scores 10, 99, 20, 30 put A at 0 and B at 1; the second A
      // then raises 10 to 30, leaving A, B with 30, 20.
      const auto [it, added] = firstPlace.try_emplace(*idList[k], data.PassedLevels.size());
      if (!added) {
        int32_t& best = data.Highscores[it->second];
        best = std::max(best, score);
        ++repeatedIDs;
        continue;
      }
    }
    // Both lists grow together here and nowhere else in this function, which keeps them parallel.
    data.PassedLevels.push_back(*idList[k]);
    data.Highscores.push_back(score);
  }
  if (nullIDs > 0) repairs.push_back(std::to_string(nullIDs) + " null level IDs dropped with their scores");
  if (repeatedIDs > 0) {
    repairs.push_back(std::to_string(repeatedIDs) + " repeated level IDs merged, keeping the better score");
  }

  // A member that Get does not find leaves the field at its default of 0. Values are taken as
  // read, without a range check, and no repair is noted for them.
  auto readInt = [&record](const char* name, int32_t& field) {
    if (const auto* value = record.Get<int32_t>(name)) field = *value;
  };
  readInt("activeLevelIndex", data.ActiveLevelIndex);
  if (const auto* id = record.Get<Nrbf::NullableString>("activeLevelID")) data.ActiveLevelId = *id;
  readInt("stage", data.Stage);
  readInt("checkpoint", data.Checkpoint);
  readInt("totalPlayedLevelCount", data.TotalPlayedLevelCount);

  // All repairs go into a single warning, and a record that needed none logs nothing. Only the
  // returned data is mended; the file keeps its content until the next save.
  if (!repairs.empty()) Engine::Log::Warning(std::string(FILE_NAME) + " was mended: " + Join(repairs));
  return data;
}

}  // namespace KelTemplateNamespace
