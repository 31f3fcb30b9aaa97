/*
 * Registers both light components with the type registry, binding a name to each member that the
 * frame renderer later copies into its scene list.
 */
#include "platform/render/Light.h"

#include "platform/scene/TypeRegistry.h"

namespace Engine {

void DirectionalLight::RegisterType() {
  // The registered name "color" differs from the member LightColor, so the member can be renamed
  // without changing the name the registry knows.
  TypeRegistry::Instance()
      .Component<DirectionalLight>("DirectionalLight")
      .Field("color", &DirectionalLight::LightColor)
      .Field("intensity", &DirectionalLight::Intensity)
      .Field("shadows", &DirectionalLight::Shadows)
      .Field("shadowStrength", &DirectionalLight::ShadowStrength);
}

void AmbientLight::RegisterType() {
  TypeRegistry::Instance()
      .Component<AmbientLight>("AmbientLight")
      .Field("skyColor", &AmbientLight::SkyColor)
      .Field("groundColor", &AmbientLight::GroundColor)
      .Field("intensity", &AmbientLight::Intensity)
      .Field("rimColor", &AmbientLight::RimColor)
      .Field("rimIntensity", &AmbientLight::RimIntensity);
}

}  // namespace Engine
