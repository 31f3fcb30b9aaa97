#pragma once
// The template root that the game's tests write into their content: the "KelTemplate" object whose
// component refers to the interface, shop, level list, ads and audio modules, each module on an
// object of its own below it. A test gives only what differs: the modules' fields and children.
//
//   content.WriteResource("KelTemplate", Testing::TemplateJson({.UI = {.Fields = R"("UIElements": [])"}}));
//
// The ids are fixed so that a test's own JSON can refer to them: the root object 1 with its component
// 2; the modules' components 10 (UI), 20 (Shop), 30 (Gallery), 40 (Ads), 50 (Audio) on the objects
// 11, 21, 31, 41 and 51 of those names.

#include <optional>
#include <string>

namespace Testing {

// One module: its component's fields and its object's children, each as JSON without the enclosing
// braces or brackets; empty for none.
struct ModulePart {
  std::string Fields;
  std::string Children;
};

struct TemplateParts {
  ModulePart UI;
  ModulePart Shop;
  ModulePart Gallery;
  ModulePart Ads;
  // std::nullopt leaves the audio module out, so the root makes one of its own.
  std::optional<ModulePart> Audio = ModulePart{};
};

std::string TemplateJson(const TemplateParts& parts);

}  // namespace Testing
