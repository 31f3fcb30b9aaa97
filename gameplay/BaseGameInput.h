#pragma once
// The common base of the player's inputs: the pointer-event surfaces and the polled inputs.

#include "platform/object/Component.h"

class BaseGameInput : public Engine::Component {};
