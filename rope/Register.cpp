/*
 * Ties each component type of the rope figure to a string in the shared ComponentRegistry, which
 * has to happen before authored data naming these components is loaded.
 */
#include "rope/Register.h"

#include "platform/core/ComponentRegistry.h"
#include "rope/HealthListner.h"
#include "rope/LimbAnchor.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringCharacter.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "rope/authoring/RopeAuthoring.h"

namespace game {

void RegisterRopeComponents() {
  auto& r = engine::ComponentRegistry::Get();
  // Authored data refers to the string, not the C++ type, so a class can be renamed here while its
  // string has to stay.
  r.Register<StringPart>("StringPart");
  r.Register<StringCharacter>("StringCharacter");
  r.Register<HealthListner>("HealthListner");
  r.Register<LimbAnchor>("LimbAnchor");
  r.Register<StringEmitter>("StringEmitter");
  r.Register<RopeNode>("RopeNode");
  r.Register<RopeRenderer>("RopeRenderer");
  r.Register<RopeRendererDebugger>("RopeRendererDebugger");
  // Authoring tools.
  r.Register<StringOptimizer>("StringOptimizer");
  r.Register<SkinTextureExporter>("SkinTextureExporter");
  r.Register<Wrapper>("Wrapper");
  r.Register<StringTester>("StringTester");
}

}  // namespace game
