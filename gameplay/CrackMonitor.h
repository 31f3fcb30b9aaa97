#pragma once
// The on-screen gauge of a crack level: a stick that slides over a row of scored zones. The crack
// controller writes the stick position every frame; the monitor clicks when the score under the
// stick changes and, once the stick has stayed under one score for the dwell time (game time),
// raises that score in every frame until the stick leaves. Zones are told apart by score alone.
//
// At start the monitor draws its zones as coloured segments beside the stick, under it: good zones
// green (the best one darker), bad ones red, score-0 zones pale grey.

#include <cstdint>
#include <vector>

#include "gameplay/Crack.h"
#include "platform/audio/engine/AudioClipAsset.h"
#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Event.h"
#include "platform/object/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/ScreenRect.h"

class CrackMonitor : public Engine::Component {
 public:
  static constexpr float DEFAULT_DWELL_TIME = 3;                         // seconds
  static constexpr Engine::Color GOOD_COLOR{0.180f, 0.761f, 0.494f};     // #2EC27E
  static constexpr Engine::Color BEST_COLOR{0.106f, 0.537f, 0.341f};     // #1B8957
  static constexpr Engine::Color BAD_COLOR{0.902f, 0.224f, 0.275f};      // #E63946
  static constexpr Engine::Color NOTHING_COLOR{0.867f, 0.890f, 0.918f};  // #DDE3EA

  // editor-set
  Engine::Ref<Engine::ScreenRect> Stick;  // only its anchored x is moved
  std::vector<Crack> Cracks;              // in priority order: the first zone under the stick counts
  Engine::Ref<Engine::AudioClipAsset> CrackChangedClip;
  float StickPositionLimit = 0;  // the stick's anchored x at full deflection (±1)
  float CrackElapsedResultTime = DEFAULT_DWELL_TIME;

  Engine::Event<int> CrackSuccesedScoreEvent;  // the dwelled score, every frame once it is reached

  // Places the stick at `value` (clamped to [-1, 1]) times StickPositionLimit.
  void UpdateStickPosition(float value);
  // The first zone whose open interval holds the stick's anchored x; the empty record when none.
  Crack GetCurrentCrack() const;

  // The colour a zone of this score is drawn in, given the best score among the zones.
  static Engine::Color ZoneColor(int score, int bestScore);

  static void RegisterType();

 protected:
  void Start() override;   // draws the zones
  void Update() override;  // the dwell check

 private:
  void CrackElapsedTimeCheck();
  void BuildZoneSegments();
  // The first raised non-zero score of a played level goes to the trace, once.
  void TraceFirstResult(int score);

  // editor-set: how the zones are drawn
  Engine::Ref<Engine::Sprite> m_zoneSprite;  // sliced over each segment; none: plain rectangles
  float m_zoneHeight = 44;                   // pixels at reference

  int32_t _lastCrackScore = 0;
  float _lastCrackElapsedTime = 0;  // seconds of game time under _lastCrackScore
  bool _resultTraced = false;
};
