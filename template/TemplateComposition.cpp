/*
 * Gathers in one function the registrations that let data files name the game's types. The groups
 * run from the engine's scene, physics and rig types through the core types and the modules with
 * their configurations to the gameplay types. Nothing is kept here: each call passes the work to a
 * function that belongs to the type or its family. Adding a type to the game therefore takes a
 * call here as well as the class itself.
 */
#include "template/TemplateComposition.h"

#include "core/TemplateRegistration.h"
#include "gameplay/BlendShapeEqualler.h"
#include "gameplay/BodyRelease.h"
#include "gameplay/BoneMonitor.h"
#include "gameplay/BoneMovementController.h"
#include "gameplay/BoneTargetPositionChecker.h"
#include "gameplay/BoneUIFollower.h"
#include "gameplay/BrokeableFakeBone.h"
#include "gameplay/CameraController.h"
#include "gameplay/CameraLocation.h"
#include "gameplay/ClickInput.h"
#include "gameplay/CrackArmController.h"
#include "gameplay/CrackHeadController.h"
#include "gameplay/CrackMonitor.h"
#include "gameplay/CrackSpineController.h"
#include "gameplay/EyeBlink.h"
#include "gameplay/FaceGesture.h"
#include "gameplay/GameManager.h"
#include "gameplay/InputReceiver.h"
#include "gameplay/InteractiveObject.h"
#include "gameplay/ObjectRotater.h"
#include "gameplay/OnDragInput.h"
#include "gameplay/PlayStartSwitch.h"
#include "gameplay/PatientCustomization.h"
#include "gameplay/RandomBlendShape.h"
#include "gameplay/RandomObjectOpener.h"
#include "gameplay/ScreenTrailForTouch.h"
#include "gameplay/ShopCamera.h"
#include "gameplay/StandInJoint.h"
#include "gameplay/SwipeFourDirection.h"
#include "gameplay/Tutorial.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/rig/RigTypes.h"
#include "platform/scene/EngineTypes.h"
#include "progression/GalleryConfiguration.h"
#include "progression/GalleryModule.h"
#include "progression/ShopModule.h"
#include "services/AdsConfiguration.h"
#include "services/AdsModule.h"
#include "services/AnalyticsModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

// Runs straight through, with no branch, result or error check. The list is kept by hand: a type
// left out of it still compiles, and nothing in this function reports the gap.
void RegisterTypes() {
  // These four calls each cover a family of types, while the calls after them register one class
  // each.
  Engine::RegisterEngineTypes();
  Engine::RegisterPhysicsTypes();
  Engine::RegisterRigTypes();
  RegisterCoreTypes();
  // The modules, the root's missing ones among them: it creates those by these names.
  UIModule::RegisterType();
  AdsConfiguration::RegisterType();
  AdsModule::RegisterType();
  AnalyticsModule::RegisterType();
  AudioModule::RegisterType();
  // Resource files name this type directly: a file with "type": "GalleryConfiguration" carries the
  // level list under "fields", so the name is part of the data format.
  GalleryConfiguration::RegisterType();
  GalleryModule::RegisterType();
  ShopModule::RegisterType();
  // The game's own types, which level scenes name.
  GameManager::RegisterType();
  CrackMonitor::RegisterType();
  OnDragInput::RegisterType();
  ClickInput::RegisterType();
  InputReceiver::RegisterType();
  SwipeFourDirection::RegisterType();
  ScreenTrailForTouch::RegisterType();
  Tutorial::RegisterType();
  StandInJoint::RegisterType();
  // the patient's expression and variation, and the bone that bursts
  FaceGesture::RegisterType();
  EyeBlink::RegisterType();
  BlendShapeEqualler::RegisterType();
  RandomBlendShape::RegisterType();
  PatientCustomization::RegisterType();
  RandomObjectOpener::RegisterType();
  ObjectRotater::RegisterType();
  BrokeableFakeBone::RegisterType();
  // the bone placement
  BoneMovementController::RegisterType();
  BoneMonitor::RegisterType();
  BoneTargetPositionChecker::RegisterType();
  BoneUIFollower::RegisterType();
  // the level camera and the crack controllers
  CameraLocation::RegisterType();
  CameraController::RegisterType();
  ShopCamera::RegisterType();
  CrackHeadController::RegisterType();
  CrackArmController::RegisterType();
  CrackSpineController::RegisterType();
  // the interactive level pieces
  AnimatorControllerObject::RegisterType();
  // Several of these object types have no header of their own name in the include list; their
  // declarations come in through another included header, so check for them before removing an
  // include that looks unused.
  CheckObject::RegisterType();
  EventInvokerObject::RegisterType();
  FinishObject::RegisterType();
  BodyRelease::RegisterType();
  // the level's menu look until play starts
  PlayStartSwitch::RegisterType();
}

}  // namespace KelTemplateNamespace
