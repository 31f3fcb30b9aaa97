#pragma once
// Declares the template's data types and installs its start-up hooks in a world. The app and the
// test world call these once per world.

namespace Engine {
class World;
}

namespace KelTemplateNamespace {

// Every component, asset, record and enumeration type of the game that data files may name.
void RegisterTypes();
// KelTemplate::Initialize before the first scene loads, KelTemplateSetup::Setup after it.
void InstallStartupHooks(Engine::World& world);

}  // namespace KelTemplateNamespace
