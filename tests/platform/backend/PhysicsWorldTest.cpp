#include "platform/EngineFixture.h"
#include "platform/backend/PhysicsWorld.h"
#include "platform/components/Rigidbody.h"

namespace nh::enginetest {
namespace {

class PhysicsWorldTest : public EngineFixture {};

// A collider belongs to the body of its own object, else of its nearest ancestor; under no body
// it is static.
TEST_F(PhysicsWorldTest, ColliderBelongsToTheNearestBody) {
  run(R"({"objects": [
      {"name": "Truck", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}], "children": [
        {"name": "Cab", "components": [{"type": "BoxCollider"}], "children": [
          {"name": "Mirror", "components": [{"type": "BoxCollider"}]}]},
        {"name": "Trailer", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}],
         "children": [{"name": "Load", "components": [{"type": "BoxCollider"}]}]}]},
      {"name": "Wall", "components": [{"type": "BoxCollider"}]}]})");
  struct Case {
    const char* collider;
    const char* body;  // object of the owning body, or "" for static
  } cases[] = {
      {"/Truck", "/Truck"},                  // its own object's body
      {"/Truck/Cab", "/Truck"},              // the parent's
      {"/Truck/Cab/Mirror", "/Truck"},       // the nearest one up the tree
      {"/Truck/Trailer", "/Truck/Trailer"},  // a body of its own under another
      {"/Truck/Trailer/Load", "/Truck/Trailer"},
      {"/Wall", ""},  // static
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collider);
    Rigidbody* body = PhysicsWorld::owningBody(*at(c.collider).get<Collider>());
    EXPECT_EQ(body ? body->object()->path() : std::string(), c.body);
  }
}

}  // namespace
}  // namespace nh::enginetest
