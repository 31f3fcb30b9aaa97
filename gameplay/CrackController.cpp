/*
 * Ties a controller to its input and its gauge while it is enabled, and feeds the gauge each
 * frame; either reference may be empty.
 */
#include "gameplay/CrackController.h"

void CrackController::OnEnable() {
  if (eventSystemInput) eventSystemInput->PointerEventDataEvent.Add(this, &CrackController::UpdateLocation);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Add(this, &CrackController::CrackSuccesedScore);
}

void CrackController::OnDisable() {
  if (eventSystemInput)
    eventSystemInput->PointerEventDataEvent.Remove(this, &CrackController::UpdateLocation);
  if (crackMonitor) crackMonitor->CrackSuccesedScoreEvent.Remove(this, &CrackController::CrackSuccesedScore);
}

void CrackController::Update() {
  // Drift first, so the gauge gets the deflection this frame ends up with.
  ReturnToFirstLocation();
  if (crackMonitor) crackMonitor->UpdateStickPosition(GetStickPositionRaw());
}
