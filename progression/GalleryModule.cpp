/*
 * Keeps the player's place in the level list, the stage and checkpoint, and the best scores, and
 * writes them to the save file as they change. Awake loads the record; SetConfiguration then
 * numbers the levels, decides whether play is random and settles the active level against that
 * record. Once every configured level is passed, IncrementActiveLevel picks positions at random
 * instead of in order. In the record, PassedLevels and Highscores are parallel lists: a score
 * belongs to the ID at the same position, so both must be changed together.
 */
#include "progression/GalleryModule.h"

#include <algorithm>
#include <climits>

#include "core/KelTemplate.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "progression/SaveFile.h"

namespace KelTemplateNamespace {

namespace {

// One more, without running past the largest int a damaged save could bring in.
int32_t Increment(int32_t value) {
  // The test comes first because adding one to the largest signed value is undefined.
  return value < INT32_MAX ? value + 1 : value;
}

// stage * perStage + checkpoint, kept inside int for any stored values.
int ProgressNumber(int32_t stage, int perStage, int32_t checkpoint) {
  // Stage 2 with 5 checkpoints per stage and checkpoint 3 gives 13. The 64-bit product cannot
  // overflow for 32-bit inputs, so the clamp sees the true value.
  const int64_t level = int64_t{stage} * perStage + checkpoint;
  return static_cast<int>(std::clamp<int64_t>(level, INT_MIN, INT_MAX));
}

// Save records hold .NET strings: UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
// A level ID that is not would make every later write of the record fail.
bool IsStorableText(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      // Bytes 80 to BF cannot start a sequence, C0 and C1 could only start overlong forms, and F5
      // and above would exceed U+10FFFF.
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // The lead byte alone does not settle the range: ED A0 80 has a valid lead but decodes to the
    // surrogate D800, and F4 90 80 80 to 110000.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

}  // namespace

GalleryModule::GalleryModule() {
  levelHighscores.reserve(32);
}

// The record must be loaded before SetConfiguration runs, because the completed count and the
// active level are worked out there and not in LoadSettings.
void GalleryModule::Awake() {
  SetUpScreen();
  LoadSettings();
}

// configuration

void GalleryModule::SetConfiguration(GalleryConfiguration* newConfiguration) {
  // Installing the current configuration again does nothing, so levels changed in place are not
  // renumbered by it.
  if (Engine::Object::IsNone(newConfiguration) || newConfiguration == configuration.Get()) return;

  configuration = newConfiguration;
  std::vector<LevelHolder>& levels = newConfiguration->m_levels;
  // Numbering comes before the active level is settled, which stores the level's Index in the
  // record.
  for (size_t i = 0; i < levels.size(); ++i) {
    levels[i].Index = static_cast<int>(i);
  }
  if (levels.empty()) {
    Engine::Log::Error("The gallery configuration \"" + newConfiguration->Name() +
                       "\" has no levels; there is no level to play");
  }
  ResetGalleryItems();

  const int perStage = newConfiguration->CheckpointsPerLevel;
  if (newConfiguration->HasBonusLevels && !levels.empty() &&
      (perStage < 1 || static_cast<int>(levels.size()) < perStage)) {
    Engine::Log::Warning(
        "The gallery configuration \"" + newConfiguration->Name() +
        "\" has bonus levels but not one full stage of CheckpointsPerLevel levels; random picks "
        "choose among all levels");
  }

  // The mode is settled before the active level, so that a start in random mode keeps the player's
  // checkpoint instead of putting it back in step with the level's position.
  CountCompletedLevels();
  // The saved ID is preferred to the saved index, so a level that moved from position 1 to 4 stays
  // active and the index becomes 4. An ID no longer in the list gives null, and the saved index
  // decides.
  SettleActiveLevel(saveData.ActiveLevelId ? (*this)[*saveData.ActiveLevelId] : nullptr);
}

int GalleryModule::NumberOfLevels() const {
  const GalleryConfiguration* config = configuration.Get();
  return config ? static_cast<int>(config->Levels().size()) : 0;
}

// The pointer leads into the configuration's own list, so it holds only while that list is
// unchanged. With no configuration the count is 0 and every position gives null.
const GalleryModule::LevelHolder* GalleryModule::operator[](int position) const {
  if (position < 0 || position >= NumberOfLevels()) return nullptr;
  return &configuration->Levels()[static_cast<size_t>(position)];
}

const GalleryModule::LevelHolder* GalleryModule::operator[](std::string_view levelID) const {
  const GalleryConfiguration* config = configuration.Get();
  if (!config) return nullptr;
  for (const LevelHolder& level : config->Levels()) {
    // When an ID is listed twice, the first position wins.
    if (level.ID == levelID) return &level;
  }
  return nullptr;
}

// active level

int GalleryModule::ActivePosition() const {
  // A saved index of 12 with 5 levels gives 4. The inner max keeps the upper bound from falling
  // below 0 when there are no levels, which std::clamp does not allow.
  return std::clamp<int>(saveData.ActiveLevelIndex, 0, std::max(0, NumberOfLevels() - 1));
}

// Returns a copy, or an empty holder when there are no levels, so callers need no null check.
GalleryModule::LevelHolder GalleryModule::ActiveLevel() const {
  const LevelHolder* level = (*this)[ActivePosition()];
  return level ? *level : LevelHolder();
}

int GalleryModule::ActiveLevelIndex() const {
  const LevelHolder* level = (*this)[ActivePosition()];
  return level ? level->Index : 0;
}

void GalleryModule::SetActiveLevel(std::string_view levelID) {
  SettleActiveLevel((*this)[levelID]);
}

// Makes `level` the active one and brings the record into line with it; null means keep the saved
// position. The stage is left as it is.
void GalleryModule::SettleActiveLevel(const LevelHolder* level) {
  if (NumberOfLevels() == 0) return;
  const GalleryConfiguration& config = *configuration;
  if (!level) level = (*this)[ActivePosition()];
  if (!level) return;
  saveData.ActiveLevelIndex = level->Index;
  saveData.ActiveLevelId = level->ID;

  // At least 1, so that the remainder below never divides by zero.
  const int perStage = std::max(1, config.CheckpointsPerLevel);
  // Index 7 with 3 levels per stage is checkpoint 1.
  const int checkpoint = level->Index % perStage;
  // In random mode the checkpoint runs on its own, except that a bonus level is always the stage's
  // last checkpoint. One outside the stage (a save from longer stages, or a damaged one) is put back.
  const bool bonusLevel = config.HasBonusLevels && checkpoint == config.CheckpointsPerLevel - 1;
  const bool outsideStage = saveData.Checkpoint < 0 || saveData.Checkpoint >= perStage;
  if (bonusLevel || !playingRandomLevels || outsideStage) saveData.Checkpoint = checkpoint;
  SaveSettings();
}

void GalleryModule::IncrementActiveLevel() {
  if (!RequireLevels("moving to the next level")) return;
  const GalleryConfiguration& config = *configuration;
  const int perStage = std::max(1, config.CheckpointsPerLevel);
  // Checkpoint 2 of 3 wraps to 0, which starts the next stage. A remainder keeps the sign in C++,
  // so a stored -5 gives -1 here and is lifted to 2 below.
  const int64_t next = (int64_t{saveData.Checkpoint} + 1) % perStage;
  saveData.Checkpoint = static_cast<int32_t>(next < 0 ? next + perStage : next);
  if (saveData.Checkpoint == 0) saveData.Stage = Increment(saveData.Stage);

  // The checkpoint must already be advanced, since the random pick reads it to choose between
  // bonus and regular levels. The active index must still be the old one, since both branches
  // start from it or avoid it.
  const int position = playingRandomLevels ? PickRandomPosition() : (ActivePosition() + 1) % NumberOfLevels();
  saveData.ActiveLevelIndex = position;
  saveData.ActiveLevelId = config.Levels()[static_cast<size_t>(position)].ID;
  saveData.TotalPlayedLevelCount = Increment(saveData.TotalPlayedLevelCount);
  SaveSettings();
}

// Needs a configuration with at least one level; IncrementActiveLevel checks that first.
int GalleryModule::PickRandomPosition() const {
  const GalleryConfiguration& config = *configuration;
  const int count = NumberOfLevels();
  const int perStage = config.CheckpointsPerLevel;
  // Only full stages count: 10 levels in stages of 4 give 2, and with bonus levels positions 8 and
  // 9 are then not picked at random.
  const int stages = perStage > 0 ? count / perStage : 0;
  // Bonus levels need at least one full stage; without one every level is a candidate.
  const bool bonusStages = config.HasBonusLevels && stages > 0;
  const bool bonusCheckpoint = bonusStages && saveData.Checkpoint == perStage - 1;
  const auto pick = [&] {
    if (!bonusStages) return Engine::Random::Range(0, count);
    const int stage = Engine::Random::Range(0, stages);
    // With stages of 4, stage 1 gives position 7 at the bonus checkpoint and one of 4 to 6
    // otherwise.
    return stage * perStage + (bonusCheckpoint ? perStage - 1 : Engine::Random::Range(0, perStage - 1));
  };

  // With a single candidate there is no other level: it is played again rather than searched forever.
  const int candidates = !bonusStages ? count : bonusCheckpoint ? stages : stages * (perStage - 1);
  if (candidates <= 1) return pick();
  const int current = ActivePosition();
  int position = current;
  // At least two positions can come up, so one of them differs from the current level and the loop
  // ends.
  while (position == current)
    position = pick();
  return position;
}

// progress

int GalleryModule::CheckpointsPerStage() const {
  const GalleryConfiguration* config = configuration.Get();
  return config ? config->CheckpointsPerLevel : 0;
}

bool GalleryModule::PlayingBonusLevel() const {
  const GalleryConfiguration* config = configuration.Get();
  // Widened before adding one, so the largest stored checkpoint does not overflow.
  return config && config->HasBonusLevels && int64_t{saveData.Checkpoint} + 1 == config->CheckpointsPerLevel;
}

void GalleryModule::GetCurrentProgress(int& stage, int& checkpoint) const {
  stage = saveData.Stage;
  checkpoint = saveData.Checkpoint;
}

void GalleryModule::GetCurrentProgress(int& level) const {
  level = ProgressNumber(saveData.Stage, CheckpointsPerStage(), saveData.Checkpoint);
}

// Tells where IncrementActiveLevel would lead, without changing the record: with 3 per stage,
// checkpoint 1 leads to 2, and 2 leads to checkpoint 0 of the next stage. Without a configuration
// the stage size is 0, so it is the next stage.
void GalleryModule::GetNextProgress(int& stage, int& checkpoint) const {
  if (int64_t{saveData.Checkpoint} + 1 < CheckpointsPerStage()) {
    stage = saveData.Stage;
    checkpoint = saveData.Checkpoint + 1;
  } else {
    stage = Increment(saveData.Stage);
    checkpoint = 0;
  }
}

void GalleryModule::GetNextProgress(int& level) const {
  const int current = ProgressNumber(saveData.Stage, CheckpointsPerStage(), saveData.Checkpoint);
  // Past the top of int the number stays where it is instead of wrapping to a negative one.
  level = current < INT_MAX ? current + 1 : current;
}

// Recomputes both values from the record. PassedLevels may hold IDs from other configurations, so
// the configured levels are walked and not the passed list.
void GalleryModule::CountCompletedLevels() {
  completedLevelCount = 0;
  playingRandomLevels = false;
  const GalleryConfiguration* config = configuration.Get();
  if (!config) return;
  const std::vector<std::string>& passed = saveData.PassedLevels;
  for (const LevelHolder& level : config->Levels()) {
    // The comparison adds 1 or 0. A level listed twice counts twice, which matches NumberOfLevels.
    completedLevelCount += std::find(passed.begin(), passed.end(), level.ID) != passed.end();
  }
  // An empty configuration also ends up in random mode, but RequireLevels stops
  // IncrementActiveLevel before a pick.
  playingRandomLevels = completedLevelCount >= NumberOfLevels();
}

// best scores

int GalleryModule::GetHighscore(std::string_view levelID) const {
  const std::vector<std::string>& passed = saveData.PassedLevels;
  const auto it = std::find(passed.begin(), passed.end(), levelID);
  // The position found among the IDs is also the position of the score.
  return it == passed.end() ? -1 : saveData.Highscores[static_cast<size_t>(it - passed.begin())];
}

// Records a result and keeps the best one per ID: 60 then 80 stores 80, and a later 70 changes
// nothing. A first result also marks the level as passed and may turn random mode on.
void GalleryModule::SubmitScore(const std::string& levelID, int score) {
  if (!IsStorableText(levelID)) {
    Engine::Log::Error(
        "SubmitScore: the level ID is not valid UTF-8 and cannot be saved; the score is ignored");
    return;
  }
  std::vector<std::string>& passed = saveData.PassedLevels;
  const auto it = std::find(passed.begin(), passed.end(), levelID);
  if (it == passed.end()) {
    passed.push_back(levelID);
    saveData.Highscores.push_back(score);
    // Only configured levels count toward random mode; a score for another ID is kept all the same.
    if (const GalleryConfiguration* config = configuration.Get()) {
      for (const LevelHolder& level : config->Levels()) {
        // Adds one for each listing of the ID, in step with CountCompletedLevels.
        completedLevelCount += level.ID == levelID;
      }
      if (completedLevelCount >= NumberOfLevels()) playingRandomLevels = true;
    }
  } else {
    int32_t& best = saveData.Highscores[static_cast<size_t>(it - passed.begin())];
    // An equal or lower score leaves early, so neither the screen nor the file is touched.
    if (best >= score) return;
    best = score;
  }
  levelHighscores[levelID] = score;
  if (initialized) {
    // An ID outside the configuration has no cell to refresh, though its score is still saved.
    if (const LevelHolder* level = (*this)[levelID]) RefreshAfterScore(level->Index, score);
  }
  SaveSettings();
}

// Rebuilds the passed list from the configuration alone: earlier scores are replaced by
// UNLOCK_ALL_SCORE, and IDs that are not configured drop out.
void GalleryModule::UnlockAllLevels() {
  if (!RequireLevels("unlocking every level")) return;
  std::vector<std::string>& passed = saveData.PassedLevels;
  passed.clear();
  saveData.Highscores.clear();
  for (const LevelHolder& level : configuration->Levels()) {
    if (std::find(passed.begin(), passed.end(), level.ID) != passed.end())
      continue;  // listed twice: passed once
    passed.push_back(level.ID);
    saveData.Highscores.push_back(UNLOCK_ALL_SCORE);
  }
  SaveSettings();
}

// save file

std::string GalleryModule::SavePath() {
  return SaveFile::PathOf(SAVE_FILE_NAME);
}

void GalleryModule::SaveSettings() {
  SaveFile::Write(SAVE_FILE_NAME, saveData);
}

void GalleryModule::LoadSettings() {
  saveData = SaveFile::ReadOrFresh<SaveData>(SAVE_FILE_NAME);
  for (size_t k = 0; k < saveData.Highscores.size(); ++k) {
    // Copies each saved pair into the lookup by ID, which needs an ID for every score.
    levelHighscores[saveData.PassedLevels[k]] = saveData.Highscores[k];
  }
}

void GalleryModule::ResetSettings() {
  // A file that cannot be deleted would be read back: start from a fresh record all the same.
  if (SaveFile::Delete(SAVE_FILE_NAME)) {
    // With the file gone, the load yields a fresh record.
    LoadSettings();
  } else {
    saveData = SaveData();
  }
}

// Guards actions that need a level to work on. After true, the caller may dereference the
// configuration and index its first level; after false, the reason is already logged. `action`
// completes the message, as in "Call SetConfiguration before moving to the next level!".
bool GalleryModule::RequireLevels(std::string_view action) const {
  const GalleryConfiguration* config = configuration.Get();
  if (!config) {
    Engine::Log::Error("Call SetConfiguration before " + std::string(action) + "!");
    return false;
  }
  if (config->Levels().empty()) {
    Engine::Log::Error("The gallery configuration \"" + config->Name() + "\" has no levels; " +
                       std::string(action) + " does nothing");
    return false;
  }
  return true;
}

void GalleryModule::RegisterType() {
  // The cell type is registered here too, so registering the module covers both.
  GalleryItem::RegisterType();
  Engine::TypeRegistry::Instance()
      .Component<GalleryModule>("GalleryModule")
      .Field("galleryItemTemplate", &GalleryModule::galleryItemTemplate)
      .Field("itemsScrollView", &GalleryModule::itemsScrollView)
      .Field("itemsHolder", &GalleryModule::itemsHolder)
      .Field("closeButton", &GalleryModule::closeButton)
      .Field("playButton", &GalleryModule::playButton)
      .Field("selectedItemHighlight", &GalleryModule::selectedItemHighlight)
      .Field("m_lockedItemColor", &GalleryModule::m_lockedItemColor)
      .Field("activeItemBackgroundColor", &GalleryModule::activeItemBackgroundColor);
}

}  // namespace KelTemplateNamespace
