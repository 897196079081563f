/*
 * Feeds scene text and files to SceneLoader and checks both outcomes: a scene whose fields,
 * references and control actions came out right, or no scene and the exact error lines. Text cases
 * go through loadErrors or loadText and stop at the load result, while the field-form test hands
 * its scene to the engine and clicks a button in it. Two tests look past a single load: one asks a
 * running engine for a broken scene and checks that the old one carries on, the other shares one
 * set of parsed files between loaders. Log lines are drained before the action under test, so each
 * comparison sees what that action alone added.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/FieldsProbe.h"
#include "platform/components/Button.h"

namespace nh::enginetest {

class SceneLoaderTest : public EngineFixture {
 public:
  // The hook is set before restart() so that the engine built there knows the type name "Fields",
  // which the scenes below use. Swapped round, those scenes would meet an engine made before the
  // hook was in place.
  SceneLoaderTest() {
    moreClasses = [](Registry& r) { r.add<FieldsProbe>("Fields"); };
    restart();
  }
  // Also used to build an expected error line further down: a fault in a file is reported under
  // the path it was opened by, so the folder prefix is part of the text compared.
  static std::string data(const std::string& file) {
    return std::string(NH_TEST_DATA_DIR) + "/engine/" + file;
  }
};

// Every field form, the object keys, references forwards and backwards, "#Class" picking one
// component of an object, and control actions.
TEST_F(SceneLoaderTest, LoadsEveryFieldForm) {
  SceneLoader loader(*engine);
  auto result = loader.loadFile(data("fields.json"), "Fields", 7);
  // gtest evaluates the streamed message only when the assertion fails, so front() is not called
  // on the empty error list of a good load.
  ASSERT_TRUE(result.scene) << result.errors.front();
  // The scene is moved into the engine, so from here on objects are looked up by path in the
  // running engine and not through result.
  engine->runScene(std::move(result.scene));
  EXPECT_EQ(engine->scenes().activeName(), "Fields");
  // Name and index are the arguments given to loadFile above, carried through to the active scene.
  EXPECT_EQ(engine->scenes().activeBuildIndex(), 7);

  SceneObject& manager = at("/Manager");
  auto& f = *manager.get<FieldsProbe>();
  EXPECT_EQ(f.count, -7);
  // Exact comparison is fine for the floats here: 0.25, 0.5 and 1.5 have exact binary forms, so
  // reading them from decimal text loses nothing.
  EXPECT_EQ(f.speed, 0.25f);
  EXPECT_TRUE(f.flag);
  EXPECT_EQ(f.label, "Night");
  // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
  // its commas and hand EXPECT_EQ too many arguments.
  EXPECT_EQ(f.tint, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(f.offset, (Vec3{0, 1.5f, -2}));
  EXPECT_EQ(f.clip.name, "horn");
  EXPECT_EQ(f.target, &at("/Canvas/Panel"));
  // The field holds a component, not an object: the loader has to find the Camera carried by the
  // object the path names, so the pointer is compared with that object's own Camera.
  EXPECT_EQ(f.cam, at("/Cameras/Main").get<Camera>());
  EXPECT_EQ(f.cam->farClip, 300);
  EXPECT_EQ(f.probe, at("/Speaker").get<Probe>());
  // The order of the list matters as much as its content, and the last entry points back at the
  // object that carries the field.
  EXPECT_EQ(f.items, (std::vector<SceneObject*>{&at("/Canvas"), &at("/Canvas/Panel"), &manager}));
  EXPECT_EQ(f.prices, (std::vector<int>{0, 5000, 12000}));
  EXPECT_EQ(f.flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(f.sources, (std::vector<AudioSource*>{at("/Speaker").get<AudioSource>()}));
  EXPECT_EQ(f.spare, nullptr);

  EXPECT_EQ(manager.tag(), "GameController");
  EXPECT_EQ(at("/Canvas").tag(), "Untagged");
  // The panel starts switched off; the click at the end of this test has to switch it on, so this
  // check is also the starting point for that one.
  EXPECT_FALSE(at("/Canvas/Panel").activeSelf());
  EXPECT_FALSE(manager.get<Probe>()->enabled());
  EXPECT_EQ(manager.get<Probe>()->note, "second component");
  // Parent moved to (1,2,3), turned 90 degrees about up, scaled 2: the child's local (1,0,0)
  // lands 2 m along the parent's turned x axis.
  const Vec3 child = at("/Manager/Child").position();
  // Worked through: (1,0,0) scaled by 2 is (2,0,0), turned 90 degrees about up it is (0,0,-2), and
  // moved by (1,2,3) it lands at (1,2,1). Scale, then turn, then move: another order gives another
  // point. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(child.x, 1, 1e-5);
  EXPECT_NEAR(child.y, 2, 1e-5);
  EXPECT_NEAR(child.z, 1, 1e-5);

  // Drops the steps logged since the scene started, so the next comparison holds what the click
  // caused and nothing else.
  steps();
  at("/Canvas/Go").get<Button>()->click();
  // Two of the button's actions take an argument, an integer and a string, and they must run in
  // the order listed.
  EXPECT_EQ(steps(), (Steps{"Speaker.Take 3", "Speaker.Say hi"}));
  // Count writes no step line, so its call shows up in the probe's counter instead.
  EXPECT_EQ(at("/Speaker").get<Probe>()->calls, 1);
  EXPECT_TRUE(at("/Canvas/Panel").activeInHierarchy());
}

// Everything is checked before a scene may start: each fault is one error line naming the file,
// the object path and the field, and there is no scene.
TEST_F(SceneLoaderTest, FaultsAreOneLineEachAndGiveNoScene) {
  // Objects A (with Fields) and /A/B; the row's text replaces FIELDS (Fields' members) or the
  // whole file.
  auto withFields = [](const std::string& fields) {
    // The two entries in items meet the minimum that Fields declares for that array; with fewer,
    // every row would report a second fault. The row's text is pasted straight after them, which
    // is why each one starts with a comma. S carries both an AudioSource and a Probe, so a
    // "#Class" suffix can pick the wrong one.
    return R"({"objects": [{"name": "A", "components": [{"type": "Fields", "items": ["/A", "/A"])" +
           fields + R"(}], "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
      {"name": "S", "components": [{"type": "AudioSource"}, {"type": "Probe"}]}]})";
  };
  // The number rows sit just past a type's edge. 4294967296 is 2^32 and would become 0 if cut to
  // 32 bits; 18446744073709551615 is 2^64 - 1 and would become -1. 1e39 fits a double but not a
  // float, whose largest value is about 3.4e38, so it gets through the JSON reader and must be
  // caught by the field's own check.
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "bad.json: /A: unknown class \"Nope\""},
      {"unknown field",
       R"({"objects": [{"name": "A", "children": [
           {"name": "B", "components": [{"type": "Probe", "colour": 1}]}]}]})",
       "bad.json: /A/B: Probe.colour: unknown field of Probe"},
      {"unresolved reference", withFields(R"(, "target": "/Missing")"),
       "bad.json: /A: Fields.target: reference \"/Missing\" does not resolve to an object of the "
       "scene"},
      {"reference of the wrong kind (component)", withFields(R"(, "cam": "/A/B")"),
       "bad.json: /A: Fields.cam: reference \"/A/B\" is of the wrong kind: the object carries no "
       "component of the field's type"},
      {"reference of the wrong kind (#Class names another component)",
       withFields(R"(, "sources": ["/S#Probe"])"),
       "bad.json: /A: Fields.sources: element 0: reference \"/S\" is of the wrong kind: the object "
       "carries no component of the field's type named Probe"},
      {"reference of the wrong kind (object field with #Class)",
       withFields(R"(, "target": "/A/B#Camera")"),
       "bad.json: /A: Fields.target: reference \"/A/B#Camera\" is of the wrong kind: the object "
       "carries no Camera"},
      {"reference without a leading slash", withFields(R"(, "target": "A")"),
       "bad.json: /A: Fields.target: reference \"A\" must start with /"},
      {"array shorter than its class declares",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields", "items": ["/A"]}]}]})",
       "bad.json: /A: Fields.items: needs at least 2 elements, has 1"},
      {"array missing altogether",
       R"({"objects": [{"name": "A", "components": [{"type": "Fields"}]}]})",
       "bad.json: /A: Fields.items: needs at least 2 elements, has 0"},
      {"integer of the wrong type", withFields(R"(, "count": "3")"),
       "bad.json: /A: Fields.count: expected an integer"},
      {"integer beyond 32 bits", withFields(R"(, "count": 4294967296)"),
       "bad.json: /A: Fields.count: integer out of 32-bit range"},
      {"unsigned integer that would wrap to -1",
       withFields(R"(, "prices": [18446744073709551615])"),
       "bad.json: /A: Fields.prices: element 0: integer out of 32-bit range"},
      {"number beyond a float", withFields(R"(, "speed": 1e39)"),
       "bad.json: /A: Fields.speed: number out of 32-bit float range"},
      {"colour of three numbers", withFields(R"(, "tint": [1, 1, 1])"),
       "bad.json: /A: Fields.tint: expected an array of 4 numbers"},
      {"transform of two numbers", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "bad.json: /A: \"position\": expected an array of 3 numbers"},
      {"unknown object key", R"({"objects": [{"name": "A", "mesh": "truck"}]})",
       "bad.json: /A: unknown key \"mesh\" (an object has name, tag, active, position, rotation, "
       "scale, components, children, comment)"},
      {"unknown top-level key", R"({"objects": [], "lights": []})",
       "bad.json: unknown top-level key \"lights\" (a scene file has scene, comment, objects)"},
      {"scene name not a string", R"({"scene": 3, "objects": []})",
       "bad.json: \"scene\" must be a string"},
      {"not JSON", R"({"objects": [)",
       "bad.json: not valid JSON at the end of the file, byte 13 (line 1, column 14): "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"no object list", R"({"scene": "X"})", "bad.json: expected {\"objects\": [...]}"},
      {"object without a name", R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
       "bad.json: /A: every object needs a non-empty \"name\""},
      {"name with a slash", R"({"objects": [{"name": "A/B"}]})",
       "bad.json: /A/B: object names may not contain / or #"},
      {"component without a type", R"({"objects": [{"name": "A", "components": [{"note": 1}]}]})",
       "bad.json: /A: every component needs a \"type\" naming its class"},
      {"enabled not a flag",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": 0}]}]})",
       "bad.json: /A: Probe.enabled: must be true or false"},
      {"control naming an unknown operation",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"},
           {"type": "Button", "onClick": [{"target": "/A#Probe", "op": "Nope"}]}]}]})",
       "bad.json: /A: Button.onClick: element 0: Probe has no operation \"Nope\""},
      {"control binding a string to an integer operation",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"},
           {"type": "Button", "onClick": [{"target": "/A#Probe", "op": "Take", "arg": "3"}]}]}]})",
       "bad.json: /A: Button.onClick: element 0: Probe.Take takes an integer \"arg\": expected an "
       "integer"},
      {"control giving an argument to an operation without one",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"},
           {"type": "Button", "onClick": [{"target": "/A#Probe", "op": "Count", "arg": 1}]}]}]})",
       "bad.json: /A: Button.onClick: element 0: Probe.Count takes no argument"},
      {"control target without its class",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"},
           {"type": "Button", "onClick": [{"target": "/A", "op": "Count"}]}]}]})",
       "bad.json: /A: Button.onClick: element 0: the target of an operation names its class: "
       "\"/A#Class\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing with a one-line list also fails on a follow-on error, so a fault must not set off
    // a second message about the same cause.
    EXPECT_EQ(loadErrors(c.text), Steps{c.error});
    // The engine is not restarted between rows, so a step left behind by one refused scene would
    // show up here.
    EXPECT_EQ(steps(), Steps{}) << "nothing of a refused scene ran";
  }
}

// Physics values are checked at load like every other field: a body, collider, wheel set, joint
// or mover the world could not build is one line naming the object and the field, and no scene.
TEST_F(SceneLoaderTest, PhysicsValuesAreCheckedAtLoad) {
  // Object /T/P carries the row's components (a Rigidbody first where the row needs one); /T is
  // a plain body for joints to couple to.
  auto with = [](const std::string& components) {
    // The text may hold several components separated by commas. The Rigidbody on T does not count
    // as P's own, which is what the row with a joint on an object without a body relies on.
    return R"({"objects": [{"name": "T", "components": [{"type": "Rigidbody"}], "children": [
        {"name": "P", "components": [)" +
           components + R"(]}]}]})";
  };
  // Some rows traced: triangles [0, 1, 2, 2, 3, 9] over 3 vertices allow indexes 0 to 2, so
  // element 4 (vertex 3) is reported and the 9 after it is not. A capsule of radius 0.5 needs a
  // height of at least 1, so 0.8 fails. The 1e38 values still fit a float, so the refusal has to
  // come from the range check of the field or transform and not from the number reader.
  struct Case {
    const char* name;
    std::string text;
    // One component may have several faults and all of them are expected, in the order they are
    // reported. That need not be the order of the keys in the file: the car row writes lane,
    // lookAhead, maxSpeed and expects maxSpeed, lookAhead, lane.
    std::vector<std::string> errors;
  } cases[] = {
      {"a mesh index past the last vertex (the first bad one only)",
       with(R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
                "triangles": [0, 1, 2, 2, 3, 9]})"),
       {"bad.json: /T/P: MeshCollider.triangles: element 4: vertex 3 out of range (3 vertices)"}},
      {"a negative mesh index",
       with(R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]],
                "triangles": [0, -1, 2]})"),
       {"bad.json: /T/P: MeshCollider.triangles: element 1: vertex -1 out of range (3 vertices)"}},
      {"mesh indexes that are not triples",
       with(R"({"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0]], "triangles": [0, 1]})"),
       {"bad.json: /T/P: MeshCollider.triangles: needs vertex index triples, has 2 indexes"}},
      {"a mesh without triangles",
       with(R"({"type": "MeshCollider"})"),
       {"bad.json: /T/P: MeshCollider.triangles: needs vertex index triples, has 0 indexes"}},
      {"terrain heights that do not number columns x rows",
       with(R"({"type": "TerrainCollider", "columns": 3, "rows": 2, "heights": [0, 0, 0, 0, 0]})"),
       {"bad.json: /T/P: TerrainCollider.heights: needs columns x rows = 6 heights, has 5"}},
      {"terrain surface kinds that do not number its samples",
       with(R"({"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0],
                "surface": "11"})"),
       {"bad.json: /T/P: TerrainCollider.surface: needs none or columns x rows = 4 kinds, has 2"}},
      {"a terrain surface kind that is not a kind",
       with(R"({"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0],
                "surface": "0150"})"),
       {"bad.json: /T/P: TerrainCollider.surface: kinds are the digits 0 to 4"}},
      {"a terrain one sample wide and without cells",
       with(R"({"type": "TerrainCollider", "columns": 1, "rows": 2, "cellSize": 0,
                "heights": [0, 0]})"),
       {"bad.json: /T/P: TerrainCollider.columns: must be at least 2",
        "bad.json: /T/P: TerrainCollider.cellSize: must be above 0 m"}},
      {"a flat box",
       with(R"({"type": "BoxCollider", "size": [2, 0, 2]})"),
       {"bad.json: /T/P: BoxCollider.size: every side must be above 0 m"}},
      {"a box turned inside out",
       with(R"({"type": "BoxCollider", "size": [-1, 1, 1]})"),
       {"bad.json: /T/P: BoxCollider.size: every side must be above 0 m"}},
      {"a ball without a radius",
       with(R"({"type": "SphereCollider", "radius": 0})"),
       {"bad.json: /T/P: SphereCollider.radius: must be above 0 m"}},
      {"a capsule shorter than its caps",
       with(R"({"type": "CapsuleCollider", "radius": 0.5, "height": 0.8})"),
       {"bad.json: /T/P: CapsuleCollider.height: must be at least twice the radius (1 m), caps "
        "included"}},
      {"a body of no mass and negative drag",
       with(R"({"type": "Rigidbody", "mass": 0, "drag": -1})"),
       {"bad.json: /T/P: Rigidbody.mass: must be above 0 kg",
        "bad.json: /T/P: Rigidbody.drag: must be 0 or more"}},
      {"wheels without a radius or springs",
       with(R"({"type": "WheelSet", "wheels": [[1, 0, 2]], "radius": 0, "suspensionRest": 0,
                "stiffness": -30, "grip": -1})"),
       {"bad.json: /T/P: WheelSet.radius: must be above 0 m",
        "bad.json: /T/P: WheelSet.suspensionRest: must be above 0 m",
        "bad.json: /T/P: WheelSet.stiffness: must be above 0",
        "bad.json: /T/P: WheelSet.grip: must be 0 or more"}},
      {"a wheel set with no wheel",
       with(R"({"type": "WheelSet"})"),
       {"bad.json: /T/P: WheelSet.wheels: needs at least one wheel"}},
      {"a truck past the end of the table",
       with(R"({"type": "VehicleController", "model": 5})"),
       {"bad.json: /T/P: VehicleController.model: must be a truck of the table, 0 to 4"}},
      {"a truck before the table",
       with(R"({"type": "VehicleController", "model": -1})"),
       {"bad.json: /T/P: VehicleController.model: must be a truck of the table, 0 to 4"}},
      {"a joint on an object without a body",
       with(R"({"type": "ConfigurableJoint", "connectedBody": "/T"})"),
       {"bad.json: /T/P: ConfigurableJoint: needs a Rigidbody on its own object (the body it "
        "couples)"}},
      {"a joint coupled to its own body",
       with(R"({"type": "Rigidbody"}, {"type": "ConfigurableJoint", "connectedBody": "/T/P"})"),
       {"bad.json: /T/P: ConfigurableJoint.connectedBody: is the joint's own body"}},
      {"joint limits beyond half a turn or negative",
       with(R"({"type": "Rigidbody"}, {"type": "ConfigurableJoint", "connectedBody": "/T",
                "yawLimit": 200, "rollLimit": -5})"),
       {"bad.json: /T/P: ConfigurableJoint.yawLimit: must be 0 to 180 degrees",
        "bad.json: /T/P: ConfigurableJoint.rollLimit: must be 0 to 180 degrees"}},
      {"a car on a lane with a hole and a negative look-ahead",
       with(R"({"type": "CarMover", "lane": ["/T", null], "lookAhead": -1, "maxSpeed": -3})"),
       {"bad.json: /T/P: CarMover.maxSpeed: must be 0 m/s or more",
        "bad.json: /T/P: CarMover.lookAhead: must be 0 m or more",
        "bad.json: /T/P: CarMover.lane: element 1: a lane point cannot be null"}},
      {"a walker walking backwards on a path with a hole",
       with(R"({"type": "WaypointFollower", "waypoints": [null], "speed": -1})"),
       {"bad.json: /T/P: WaypointFollower.speed: must be 0 m/s or more",
        "bad.json: /T/P: WaypointFollower.waypoints: element 0: a waypoint cannot be null"}},
      // Motion the physics world cannot follow: the body is lost at its first step.
      {"a body thrown at 1e38 m/s",
       with(R"({"type": "Rigidbody", "velocity": [1e38, 0, 0]})"),
       {"bad.json: /T/P: Rigidbody.velocity: each axis must be from -1000 to 1000 m/s"}},
      {"a body spinning at 1e38 radians per second",
       with(R"({"type": "Rigidbody", "angularVelocity": [0, -1e38, 0]})"),
       {"bad.json: /T/P: Rigidbody.angularVelocity: each axis must be from -100 to 100 radians "
        "per second"}},
      {"a centre of mass 1e38 m off",
       with(R"({"type": "Rigidbody", "centerOfMass": [0, 0, 1e38]})"),
       {"bad.json: /T/P: Rigidbody.centerOfMass: each axis must be from -100 to 100 m"}},
      // Transforms out of range, on the truck's body itself.
      {"a truck scaled to nothing",
       R"({"objects": [{"name": "T", "scale": [0, 0, 0], "components": [{"type": "Rigidbody"}]}]})",
       {"bad.json: /T: \"scale\": each axis must be above 0 and at most 10000"}},
      {"a mirrored truck",
       R"({"objects": [{"name": "T", "scale": [-1, 1, 1], "components": [{"type": "Rigidbody"}]}]})",
       {"bad.json: /T: \"scale\": each axis must be above 0 and at most 10000"}},
      {"a truck scaled by 1e38",
       R"({"objects": [{"name": "T", "scale": [1, 1e38, 1], "components": [{"type": "Rigidbody"}]}]})",
       {"bad.json: /T: \"scale\": each axis must be above 0 and at most 10000"}},
      {"a truck placed 1e38 m away",
       R"({"objects": [{"name": "T", "position": [0, 0, 1e38], "components": [{"type": "Rigidbody"}]}]})",
       {"bad.json: /T: \"position\": each coordinate must be from -100000 to 100000 m"}},
      {"a truck turned by 1e38 degrees",
       R"({"objects": [{"name": "T", "rotation": [0, -1e38, 0], "components": [{"type": "Rigidbody"}]}]})",
       {"bad.json: /T: \"rotation\": each angle must be from -3600 to 3600 degrees"}},
      {"a list that does not read is not counted again",
       with(R"({"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, "x", 0]})"),
       {"bad.json: /T/P: TerrainCollider.heights: element 2: expected a number"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadErrors(c.text), c.errors);
  }
  // The same values in range load.
  SceneLoader loader(*engine);
  // Many values sit exactly on a limit to show that the limit itself is allowed: 1000 m/s, 100
  // radians per second, a centre of mass 100 m off, a capsule height of twice its radius, a yaw
  // limit of 180 degrees, truck 4, and 0 for drag, grip and speed. The terrain has 3 x 2 = 6
  // heights. The scene is built but not run, so these components need not make sense together on
  // one object.
  auto good = loader.loadText(with(R"({"type": "Rigidbody", "mass": 4000, "drag": 0,
               "velocity": [1000, -1000, 30], "angularVelocity": [100, 0, -100],
               "centerOfMass": [0, 100, -100]},
              {"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,2]},
              {"type": "TerrainCollider", "columns": 3, "rows": 2, "heights": [0,1,2,0,1,2]},
              {"type": "CapsuleCollider", "radius": 0.5, "height": 1},
              {"type": "WheelSet", "wheels": [[1, 0, 2]], "grip": 0},
              {"type": "ConfigurableJoint", "connectedBody": "/T", "yawLimit": 180,
               "pitchLimit": 0},
              {"type": "VehicleController", "model": 4},
              {"type": "CarMover", "lane": ["/T"], "maxSpeed": 0, "lookAhead": 0})"),
                              "good.json", "Good", -1);
  // This message is built for a failed load, and the empty() test covers a load that gives neither
  // a scene nor an error, where front() would have no element to return.
  EXPECT_TRUE(good.scene) << (good.errors.empty() ? "" : good.errors.front());
  // The transform limits, again from the allowed side: 100000 m and 3600 degrees both ways, and a
  // scale of 10000. The lower limit of scale is 0 and is itself refused, so a small positive 0.001
  // stands in for that end.
  auto placed = loader.loadText(R"({"objects": [{"name": "T", "position": [100000, -100000, 0],
      "rotation": [3600, -3600, 0], "scale": [10000, 0.001, 1],
      "components": [{"type": "Rigidbody"}]}]})",
                                "placed.json", "Placed", -1);
  EXPECT_TRUE(placed.scene) << (placed.errors.empty() ? "" : placed.errors.front());
}

// Objects nested deeper than the loader allows are refused, not followed down the stack.
TEST_F(SceneLoaderTest, DeepNestingIsRefused) {
  // Each object adds two JSON levels, its own braces and its children array, so 100 objects make 2
  // + 2 * 100 = 202 levels. That is past the 64 objects the loader allows but under the 256 levels
  // at which the JSON reader refuses a text. With 128 objects or more (258 levels) the reader
  // would answer first and this check would no longer be reached.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 100; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 100; ++i) text += "]}";
  text += "]}";
  auto errors = loadErrors(text);
  // The nesting is reported once, not again for each level below the limit. It is an ASSERT
  // because the next line reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("objects are nested deeper than 64"), std::string::npos) << errors[0];
}

// A scene file with a fault, loaded by a step, changes nothing: the previous scene keeps running
// (its delayed calls too) and the error line names the file, the object and the field.
TEST_F(SceneLoaderTest, AFaultyFileLeavesThePreviousSceneRunning) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  // Scheduled in the old scene before the broken load, as the witness that this scene and its
  // timers outlive it.
  probe("/A").invoke("Ping", 1);
  // Empties the log, so the lines of the first scene's own load cannot be mistaken for the second
  // one's.
  engine->events().take();
  engine->scenes().load("Broken");
  frames(1);
  // Taking one kind leaves the other lines in the log, so the checks after this one still see
  // whatever else the failed load recorded.
  EXPECT_EQ(engine->events().take("error"), Steps{"error " + data("broken.json") +
                                                  ": /Panel/Bad: Probe.colour: unknown field of "
                                                  "Probe"});
  EXPECT_EQ(engine->events().take("scene-load"), Steps{});
  EXPECT_EQ(steps(), Steps{}) << "no step of the old scene's end or the new scene's start";
  EXPECT_EQ(engine->scenes().activeName(), "First");
  advance(1);
  // The frame above and this second add up to about 1.017 s, just past the call's time. An empty
  // list here would mean the refused load had dropped the pending call.
  EXPECT_EQ(steps(), Steps{"A.Ping@1"});
}

// Loaders sharing parsed files read each file once: a second load builds a whole new scene from
// the first parse (an edit on disk in between is not seen), and a file that is not valid JSON is
// reported every time and kept out of the shared files, so a mended file then loads.
TEST_F(SceneLoaderTest, SharedParsedFilesAreParsedOnce) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "nh-parsed-files";
  // Accepts a folder that is already there, for instance one left by a run that stopped at the
  // ASSERT below; the files in it are then simply overwritten.
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
  auto write = [](const std::string& path, const std::string& text) {
    // The stream is a temporary that is destroyed at the end of the statement, which flushes and
    // closes the file before any loader opens it.
    std::ofstream(path, std::ios::binary) << text;
  };
  auto parsed = std::make_shared<SceneLoader::ParsedFiles>();
  // Every call makes a new loader, so the shared parsed files are the one thing that carries over
  // from load to load.
  auto load = [&](const std::string& path) {
    SceneLoader loader(*engine);
    loader.shareParsedFiles(parsed);
    return loader.loadFile(path, "Shared", -1);
  };

  write(good, R"({"objects": [{"name": "First"}]})");
  auto first = load(good);
  // Same path, new content: a loader that read the disk again would build /Second.
  write(good, R"({"objects": [{"name": "Second"}]})");
  auto again = load(good);
  // Both pointers are followed below, so a failed load has to stop the test here.
  ASSERT_TRUE(first.scene && again.scene);
  EXPECT_NE(again.scene->find("/First"), nullptr) << "built from the first parse";
  EXPECT_EQ(again.scene->find("/Second"), nullptr);
  // Both scenes are still alive at this point, so different addresses do prove different objects;
  // had the first been freed, its address could have been used again.
  EXPECT_NE(again.scene->find("/First"), first.scene->find("/First")) << "a scene of its own";

  // The text is 13 bytes long and breaks off inside the array, hence byte 13 and column 14 in the
  // expected line.
  write(bad, R"({"objects": [)");
  // The second round is the one that matters: a failed parse kept among the shared files could
  // give a different answer the second time.
  for (int i = 0; i < 2; ++i) {
    auto r = load(bad);
    EXPECT_FALSE(r.scene);
    EXPECT_EQ(r.errors, std::vector<std::string>{
                            bad + ": not valid JSON at the end of the file, byte 13 (line 1, "
                                  "column 14): unexpected end of input; expected '[', '{', or a "
                                  "literal"});
  }
  write(bad, R"({"objects": []})");
  // Loads through the same shared files that saw the broken text twice, so success shows that
  // nothing of it was kept. An empty object list is a valid scene.
  EXPECT_TRUE(load(bad).scene);
  std::filesystem::remove_all(dir);
}

}  // namespace nh::enginetest
