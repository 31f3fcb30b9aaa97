/*
 * Turns the stick value into a scored dwell and draws the zones it is scored by.
 * UpdateStickPosition places the stick; every frame the zone under it is looked up, and once one
 * score has held for CrackElapsedResultTime it is raised to the listeners each frame until it
 * changes. Scoring and drawing both read Cracks, in the stick's anchored coordinate. The drawing
 * is made once, in Start, so a later change to the list would score but not show.
 */
#include "gameplay/CrackMonitor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/KelTemplate.h"
#include "gameplay/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/loop/World.h"
#include "platform/object/SceneObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"
#include "platform/ui/Image.h"
#include "services/AudioModule.h"

using namespace KelTemplateNamespace;

void CrackMonitor::UpdateStickPosition(float value) {
  if (!Stick) return;
  // The clamp keeps the stick on the gauge: with a limit of 100, a value of 0.5 gives 50 and 1.5
  // gives 100.
  Stick->AnchoredPosition.x = std::clamp(value, -1.0f, 1.0f) * StickPositionLimit;
}

Crack CrackMonitor::GetCurrentCrack() const {
  if (!Stick) return {};
  const float x = Stick->AnchoredPosition.x;
  // The first match wins where zones overlap. A stick exactly on a border shared by two zones is
  // in neither and scores 0.
  for (const Crack& crack : Cracks) {
    if (crack.Position.x < x && x < crack.Position.y) return crack;
  }
  return {};
}

void CrackMonitor::Update() {
  CrackElapsedTimeCheck();
}

void CrackMonitor::CrackElapsedTimeCheck() {
  // Scores are compared, not zones: passing straight from one zone into an overlapping one with
  // the same score neither restarts the dwell nor clicks.
  const int32_t score = GetCurrentCrack().Score;
  if (score != _lastCrackScore) {
    // a new score restarts the dwell; the click sounds also on a change to or from "no zone"
    _lastCrackScore = score;
    _lastCrackElapsedTime = 0;
    if (AudioModule* audio = KelTemplate::Audio()) audio->Play2DClip(CrackChangedClip.Get(), false, 1);
    return;
  }
  _lastCrackElapsedTime += Engine::Time::DeltaTime();  // game time: a time scale of 0 freezes it
  if (_lastCrackElapsedTime < CrackElapsedResultTime) return;
  // Raised again every frame while the stick stays: the controllers end the level on the first.
  if (CrackSuccesedScoreEvent.Empty()) return;
  TraceFirstResult(_lastCrackScore);
  CrackSuccesedScoreEvent.Invoke(_lastCrackScore);
}

void CrackMonitor::TraceFirstResult(int score) {
  if (_resultTraced || score == 0) return;
  const GameManager* level = GameManager::Instance();
  // Leaves the latch unset, so a dwell during play can still be traced.
  if (level && !level->GameStarted) return;  // a dwell before the level starts or after it ended
  _resultTraced = true;
  Engine::World::Current().GetTrace().Write("crack", {{"score", score}});
}

Engine::Color CrackMonitor::ZoneColor(int score, int bestScore) {
  if (score == 0) return NOTHING_COLOR;
  // Tested before the best score, so a gauge with only negative zones shows no best one.
  if (score < 0) return BAD_COLOR;
  return score == bestScore ? BEST_COLOR : GOOD_COLOR;
}

void CrackMonitor::Start() {
  BuildZoneSegments();
}

void CrackMonitor::BuildZoneSegments() {
  if (!Stick) {
    Engine::Log::Warning("CrackMonitor '" + GetSceneObject().Name() + "': no Stick, so no gauge is drawn");
    return;
  }
  Engine::Node* bar = Stick->GetNode().Parent();
  if (!bar) return;
  int bestScore = std::numeric_limits<int>::min();
  for (const Crack& crack : Cracks)
    bestScore = std::max(bestScore, static_cast<int>(crack.Score));
  // A negative limit only mirrors the stick; its reach is the same.
  const float limit = std::abs(StickPositionLimit);
  // Drawn last to first, so where zones overlap the one that counts (listed first) is on top; all
  // of them under the stick.
  for (size_t i = Cracks.size(); i-- > 0;) {
    const Crack& crack = Cracks[i];
    // The negated form also catches bounds that are NaN.
    if (!(crack.Position.x < crack.Position.y)) {
      Engine::Log::Warning(
          "CrackMonitor '" + GetSceneObject().Name() + "': zone " + std::to_string(i) +
          " has its left bound at or right of its right bound; it can never be under the stick");
      continue;
    }
    // With a limit of 100, a zone from -150 to -40 is cut to -100 and -40, which gives a centre of
    // -70 and a width of 60.
    const float left = std::max(crack.Position.x, -limit);
    const float right = std::min(crack.Position.y, limit);
    if (left >= right) continue;  // outside the stick's range: unreachable, nothing to show
    Engine::SceneObject* segment = Engine::SceneObject::Create("Zone " + std::to_string(i), bar);
    auto* rect = segment->AddComponent<Engine::ScreenRect>();
    rect->AnchorMin = rect->AnchorMax = Stick->AnchorMin;  // the stick's coordinate
    rect->Pivot = {0.5f, 0.5f};
    rect->AnchoredPosition = {(left + right) / 2, Stick->AnchoredPosition.y};
    rect->SizeDelta = {right - left, m_zoneHeight};
    auto* image = segment->AddComponent<Engine::Image>();
    image->Color = ZoneColor(crack.Score, bestScore);
    image->RaycastTarget = false;
    if (m_zoneSprite) {
      image->Sprite = m_zoneSprite;
      image->Type = Engine::Image::Kind::Sliced;
    }
    // Taking the stick's own index puts the segment just under it and above those made before: two
    // zones end up in the order Zone 1, Zone 0, stick.
    segment->GetNode().SetSiblingIndex(Stick->GetNode().SiblingIndex());
  }
}

void CrackMonitor::RegisterType() {
  Engine::TypeRegistry& registry = Engine::TypeRegistry::Instance();
  registry.Record<Crack>("Crack").Field("Score", &Crack::Score).Field("Position", &Crack::Position);
  registry.Component<CrackMonitor>("CrackMonitor")
      .Field("Stick", &CrackMonitor::Stick)
      .Field("Cracks", &CrackMonitor::Cracks)
      .Field("CrackChangedClip", &CrackMonitor::CrackChangedClip)
      .Field("StickPositionLimit", &CrackMonitor::StickPositionLimit)
      .Field("CrackElapsedResultTime", &CrackMonitor::CrackElapsedResultTime)
      .Field("m_zoneSprite", &CrackMonitor::m_zoneSprite)
      .Field("m_zoneHeight", &CrackMonitor::m_zoneHeight);
}
