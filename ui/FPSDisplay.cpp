#include "ui/FPSDisplay.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Log.h"

namespace KelTemplateNamespace {

namespace {

// A steady 60 frames per second is a frame of 1/60 s, which a float stores a hair too long: 1 / it
// is 59.999996, and truncating would show 59. The tolerance is far below one frame per second.
constexpr float FPS_ROUNDING = 1e-3f;
// A frame of no length (or nearly none) has no meaningful rate; capping it keeps the sum of the
// buffer from overflowing.
constexpr float MAX_MEASURED_FPS = 1000;

}  // namespace

FPSDisplay::FPSDisplay() {
  for (int i = 0; i <= MAX_SHOWN_FPS; ++i) {
    const char digits[] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    _fpsLabels[static_cast<size_t>(i)].assign(digits, sizeof(digits));
  }
}

void FPSDisplay::Awake() {
  _fpsText = GetComponent<Engine::TextLabel>();
  if (!_fpsText)
    Engine::Log::Warning("FPSDisplay on \"" + GetSceneObject().Name() + "\": its object has no text label");
}

void FPSDisplay::Update() {
  const float frame = Engine::Time::UnscaledDeltaTime();
  const float fps = frame > 0 ? std::min(1.0f / frame, MAX_MEASURED_FPS) : MAX_MEASURED_FPS;
  _fpsBuffer[static_cast<size_t>(_fpsBufferIndex)] = static_cast<int>(fps + FPS_ROUNDING);
  _fpsBufferIndex = (_fpsBufferIndex + 1) % BUFFER_LENGTH;

  int sum = 0;
  for (int entry : _fpsBuffer)
    sum += entry;
  const int average = static_cast<int>(static_cast<float>(sum) / BUFFER_LENGTH);

  Engine::TextLabel* text = _fpsText.Get();
  if (!text) return;
  text->SetText(_fpsLabels[static_cast<size_t>(std::clamp(average, 0, MAX_SHOWN_FPS))]);
  // The highest band whose minimum is reached; below every band the colour stays as it was.
  for (auto band = fpsColors.rbegin(); band != fpsColors.rend(); ++band) {
    if (band->MinimumFPS <= average) {
      text->Color = band->Color;
      break;
    }
  }
}

void FPSDisplay::RegisterType() {
  auto& r = Engine::TypeRegistry::Instance();
  r.Record<FPSColor>("FPSDisplay.FPSColor")
      .Field("Color", &FPSColor::Color)
      .Field("MinimumFPS", &FPSColor::MinimumFPS);
  r.Component<FPSDisplay>("FPSDisplay").Field("fpsColors", &FPSDisplay::fpsColors);
}

}  // namespace KelTemplateNamespace
