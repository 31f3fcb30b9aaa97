#pragma once
// The composition of the game: every type that data files may name, from the engine's up to the
// modules'. The app and the tests that boot the game call it once, before their world exists, and
// then install the root's start-up hooks (core/TemplateRegistration.h).

namespace KelTemplateNamespace {

void RegisterTypes();

}  // namespace KelTemplateNamespace
