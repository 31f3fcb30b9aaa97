/*
 * Builds the template root's JSON by joining strings: one object per module, plus the references
 * through which the root component finds them. The caller's parts are pasted in as they are,
 * without escaping or checking, so they must already be valid JSON.
 */
#include "tests/support/TemplateJson.h"

namespace Testing {

namespace {

// Empty parts leave their key out entirely: 11, "UI", 10, "UIModule" with an empty part gives
// {"id": 11, "name": "UI", "components": [{"id": 10, "type": "UIModule"}]}.
std::string ModuleObject(int objectId, const char* name, int componentId, const char* type,
                         const ModulePart& part) {
  std::string component = R"({"id": )" + std::to_string(componentId) + R"(, "type": ")" + type + '"';
  if (!part.Fields.empty()) component += R"(, "fields": {)" + part.Fields + "}";
  std::string object = R"({"id": )" + std::to_string(objectId) + R"(, "name": ")" + name +
                       R"(", "components": [)" + component + "}]";
  if (!part.Children.empty()) object += R"(, "children": [)" + part.Children + "]";
  return object + "}";
}

}  // namespace

std::string TemplateJson(const TemplateParts& parts) {
  std::string references =
      R"("uiModule": {"ref": 10}, "shopModule": {"ref": 20}, "galleryModule": {"ref": 30}, "adsModule": {"ref": 40})";
  std::string modules = ModuleObject(11, "UI", 10, "UIModule", parts.UI) + ",\n" +
                        ModuleObject(21, "Shop", 20, "ShopModule", parts.Shop) + ",\n" +
                        ModuleObject(31, "Gallery", 30, "GalleryModule", parts.Gallery) + ",\n" +
                        ModuleObject(41, "Ads", 40, "AdsModule", parts.Ads);
  // The reference and the object are added together, since a reference to 50 without its object
  // would point at nothing.
  if (parts.Audio) {
    references += R"(, "audioModule": {"ref": 50})";
    modules += ",\n" + ModuleObject(51, "Audio", 50, "AudioModule", *parts.Audio);
  }
  return R"({"objects": [{"id": 1, "name": "KelTemplate", "components": [{"id": 2, "type": "KelTemplate", "fields": {)" +
         references + R"(}}], "children": [)" + "\n" + modules + "]}]}";
}

}  // namespace Testing
