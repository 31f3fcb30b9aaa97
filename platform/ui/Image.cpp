#include "platform/ui/Image.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

void Image::RegisterType() {
  auto& r = TypeRegistry::Instance();
  r.Enum<Type>("Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillAmount", &Image::fillAmount);
}

}  // namespace Engine
