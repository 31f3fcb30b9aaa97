#pragma once
// Declares the core's data types and installs the root's start-up hooks in a world. The game's
// composition (template/TemplateComposition.h) adds the modules' types; a world of core types alone
// serves the core's own tests.

namespace Engine {
class World;
}

namespace KelTemplateNamespace {

// The root, the animation module and the delay runner.
void RegisterCoreTypes();
// KelTemplate::Initialize before the first scene loads, KelTemplateSetup::Setup after it.
void InstallStartupHooks(Engine::World& world);

}  // namespace KelTemplateNamespace
