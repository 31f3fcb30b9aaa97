#pragma once
// Shows the average frame rate of the last 60 frames in the text label on its object, coloured by
// the band the average falls in. The 100 possible texts are made up front, so a frame only picks
// one: nothing is allocated per frame.

#include <array>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

namespace KelTemplateNamespace {

class FPSDisplay : public Engine::Component {
 public:
  static constexpr int BUFFER_LENGTH = 60;  // frames averaged
  static constexpr int MAX_SHOWN_FPS = 99;  // the texts are two digits

  // A colour band: from MinimumFPS up to the next band's minimum.
  struct FPSColor {
    Engine::Color Color = Engine::Color::White();
    int MinimumFPS = 0;
  };

  FPSDisplay();

  static void RegisterType();

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<FPSColor> fpsColors;  // editor-set, in rising order of MinimumFPS

  std::array<std::string, MAX_SHOWN_FPS + 1> _fpsLabels;  // "00" .. "99"
  Engine::Ref<Engine::TextLabel> _fpsText;
  std::array<int, BUFFER_LENGTH> _fpsBuffer{};  // frames not yet measured count as 0
  int _fpsBufferIndex = 0;                      // next slot to write
};

}  // namespace KelTemplateNamespace
