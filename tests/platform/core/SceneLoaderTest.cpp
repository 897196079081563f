#include <string>

#include "platform/EngineFixture.h"
#include "platform/FieldsProbe.h"
#include "platform/components/Button.h"

namespace nh::enginetest {

class SceneLoaderTest : public EngineFixture {
 public:
  SceneLoaderTest() {
    moreClasses = [](Registry& r) { r.add<FieldsProbe>("Fields"); };
    restart();
  }
  static std::string data(const std::string& file) {
    return std::string(NH_TEST_DATA_DIR) + "/engine/" + file;
  }
};

// Every field form, the object keys, references forwards and backwards, "#Class" picking one
// component of an object, and control actions.
TEST_F(SceneLoaderTest, LoadsEveryFieldForm) {
  SceneLoader loader(*engine);
  auto result = loader.loadFile(data("fields.json"), "Fields", 7);
  ASSERT_TRUE(result.scene) << result.errors.front();
  engine->runScene(std::move(result.scene));
  EXPECT_EQ(engine->scenes().activeName(), "Fields");
  EXPECT_EQ(engine->scenes().activeBuildIndex(), 7);

  SceneObject& manager = at("/Manager");
  auto& f = *manager.get<FieldsProbe>();
  EXPECT_EQ(f.count, -7);
  EXPECT_EQ(f.speed, 0.25f);
  EXPECT_TRUE(f.flag);
  EXPECT_EQ(f.label, "Night");
  EXPECT_EQ(f.tint, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(f.offset, (Vec3{0, 1.5f, -2}));
  EXPECT_EQ(f.clip.name, "horn");
  EXPECT_EQ(f.target, &at("/Canvas/Panel"));
  EXPECT_EQ(f.cam, at("/Cameras/Main").get<Camera>());
  EXPECT_EQ(f.cam->farClip, 300);
  EXPECT_EQ(f.probe, at("/Speaker").get<Probe>());
  EXPECT_EQ(f.items, (std::vector<SceneObject*>{&at("/Canvas"), &at("/Canvas/Panel"), &manager}));
  EXPECT_EQ(f.prices, (std::vector<int>{0, 5000, 12000}));
  EXPECT_EQ(f.flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(f.sources, (std::vector<AudioSource*>{at("/Speaker").get<AudioSource>()}));
  EXPECT_EQ(f.spare, nullptr);

  EXPECT_EQ(manager.tag(), "GameController");
  EXPECT_EQ(at("/Canvas").tag(), "Untagged");
  EXPECT_FALSE(at("/Canvas/Panel").activeSelf());
  EXPECT_FALSE(manager.get<Probe>()->enabled());
  EXPECT_EQ(manager.get<Probe>()->note, "second component");
  // Parent moved to (1,2,3), turned 90 degrees about up, scaled 2: the child's local (1,0,0)
  // lands 2 m along the parent's turned x axis.
  const Vec3 child = at("/Manager/Child").position();
  EXPECT_NEAR(child.x, 1, 1e-5);
  EXPECT_NEAR(child.y, 2, 1e-5);
  EXPECT_NEAR(child.z, 1, 1e-5);

  steps();
  at("/Canvas/Go").get<Button>()->click();
  EXPECT_EQ(steps(), (Steps{"Speaker.Take 3", "Speaker.Say hi"}));
  EXPECT_EQ(at("/Speaker").get<Probe>()->calls, 1);
  EXPECT_TRUE(at("/Canvas/Panel").activeInHierarchy());
}

// Everything is checked before a scene may start: each fault is one error line naming the file,
// the object path and the field, and there is no scene.
TEST_F(SceneLoaderTest, FaultsAreOneLineEachAndGiveNoScene) {
  // Objects A (with Fields) and /A/B; the row's text replaces FIELDS (Fields' members) or the
  // whole file.
  auto withFields = [](const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Fields", "items": ["/A", "/A"])" +
           fields + R"(}], "children": [{"name": "B", "components": [{"type": "Probe"}]}]},
      {"name": "S", "components": [{"type": "AudioSource"}, {"type": "Probe"}]}]})";
  };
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
      {"not JSON", R"({"objects": [)", "bad.json: not valid JSON"},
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
    EXPECT_EQ(loadErrors(c.text), Steps{c.error});
    EXPECT_EQ(steps(), Steps{}) << "nothing of a refused scene ran";
  }
}

// Objects nested deeper than the loader allows are refused, not followed down the stack.
TEST_F(SceneLoaderTest, DeepNestingIsRefused) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 100; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 100; ++i) text += "]}";
  text += "]}";
  auto errors = loadErrors(text);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("objects are nested deeper than 64"), std::string::npos) << errors[0];
}

// A scene file with a fault, loaded by a step, changes nothing: the previous scene keeps running
// (its delayed calls too) and the error line names the file, the object and the field.
TEST_F(SceneLoaderTest, AFaultyFileLeavesThePreviousSceneRunning) {
  ASSERT_TRUE(engine->loadSceneNow(0));
  probe("/A").invoke("Ping", 1);
  engine->events().take();
  engine->scenes().load("Broken");
  frames(1);
  EXPECT_EQ(engine->events().take("error"), Steps{"error " + data("broken.json") +
                                                  ": /Panel/Bad: Probe.colour: unknown field of "
                                                  "Probe"});
  EXPECT_EQ(engine->events().take("scene-load"), Steps{});
  EXPECT_EQ(steps(), Steps{}) << "no step of the old scene's end or the new scene's start";
  EXPECT_EQ(engine->scenes().activeName(), "First");
  advance(1);
  EXPECT_EQ(steps(), Steps{"A.Ping@1"});
}

}  // namespace nh::enginetest
