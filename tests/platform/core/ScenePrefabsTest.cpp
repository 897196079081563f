/*
 * Checks how SceneLoader turns a scene entry with a "prefab" key into objects, using small JSON
 * texts and the prefab files in the test data folder. Tests of good input start the scene and then
 * look objects up by path to compare fields, child order and components. Tests of faulty input
 * stop after loading: they expect no scene and compare the error lines word for word, so rewording
 * a loader message means changing it here too. The last test leaves the prefabs folder unset, to
 * check where the loader looks by itself.
 */
#include "platform/EngineFixture.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/components/Rigidbody.h"

namespace nh::enginetest {
namespace {

class ScenePrefabs : public EngineFixture {
 public:
  // Uses a new loader on each call, so no loader state passes from one case to the next. The
  // folder must be set before loadText, because a text has no folder of its own to find prefabs
  // from. The name "test.json" is what the expected error lines begin with.
  SceneLoader::Result load(std::string_view text) {
    SceneLoader loader(*engine);
    loader.setPrefabsDir(NH_TEST_DATA_DIR "/engine/prefabs");
    return loader.loadText(text, "test.json", "Test", -1);
  }
  // For texts that must load. A failed ASSERT_TRUE returns from this helper only, so runScene
  // never gets a null scene, but the calling test carries on after it.
  void start(std::string_view text) {
    auto result = load(text);
    ASSERT_TRUE(result.scene) << (result.errors.empty() ? "" : result.errors.front());
    engine->runScene(std::move(result.scene));
  }
};

// Each instance is the prefab's whole tree under its own name and place; overrides change only
// what they name, on that instance only.
TEST_F(ScenePrefabs, InstancesAreThePrefabWithTheirOwnNameTransformAndFields) {
  // Truck0 gives only a name, so everything else checked on it must come from the prefab. In an
  // override key the part before # is the path inside the prefab: "#Rigidbody" is on its root,
  // "Horn#AudioSource" on its child Horn.
  start(R"({"objects": [{"name": "Trucks", "children": [
      {"prefab": "Truck", "name": "Truck0"},
      {"prefab": "Truck", "name": "Truck1", "position": [10, 0.5, 0], "active": false,
       "overrides": {"#Rigidbody": {"drag": 12}, "Horn#AudioSource": {"clip": "horn_2"}}}]}]})");
  SceneObject& t0 = at("/Trucks/Truck0");
  SceneObject& t1 = at("/Trucks/Truck1");
  EXPECT_EQ(t0.tag(), "Player");
  EXPECT_EQ(t0.position(), (Vec3{0, 0.5f, 0}));
  EXPECT_EQ(t1.position(), (Vec3{10, 0.5f, 0}));
  EXPECT_TRUE(t0.activeSelf());
  EXPECT_FALSE(t1.activeSelf());
  // Both trucks are read because the override must stay on one instance: Truck1 gets 12 while
  // Truck0 keeps the prefab's 0.01.
  EXPECT_FLOAT_EQ(t0.get<Rigidbody>()->drag, 0.01f);
  EXPECT_FLOAT_EQ(t1.get<Rigidbody>()->drag, 12);
  EXPECT_FLOAT_EQ(t1.get<Rigidbody>()->mass, 8000);  // not overridden: the prefab's
  EXPECT_EQ(at("/Trucks/Truck0/Horn").get<AudioSource>()->clip.name, "truck_horn");
  EXPECT_EQ(at("/Trucks/Truck1/Horn").get<AudioSource>()->clip.name, "horn_2");
  EXPECT_EQ(probe("/Trucks/Truck0").note, "truck");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

// An instance adds its own components and children after the prefab's: the prefab's children
// keep their positions (a truck's child 0 stays its child 0), the added ones are checked like any.
TEST_F(ScenePrefabs, InstancesAddComponentsAndChildrenAfterThePrefabs) {
  start(R"({"objects": [{"name": "Cameras"}, {"prefab": "Truck", "name": "T",
      "components": [{"type": "Camera", "farClip": 90}, {"type": "Probe", "note": "added"}],
      "children": [{"name": "FinishCamera", "components": [{"type": "Camera"}]}]},
      {"prefab": "Truck", "name": "Plain"}]})");
  SceneObject& t = at("/T");
  // Plain is the same prefab with nothing added, so it serves as the measure: T must have exactly
  // one child more, however many the prefab itself holds.
  ASSERT_EQ(t.childCount(), at("/Plain").childCount() + 1);
  EXPECT_EQ(t.child(0)->name(), at("/Plain").child(0)->name());
  EXPECT_EQ(t.child(t.childCount() - 1)->name(), "FinishCamera");
  EXPECT_EQ(t.get<Camera>()->farClip, 90);
  // T now has two Probes. get returns the first, which is the prefab's, and the added one is last
  // in getAll.
  EXPECT_EQ(probe("/T").note, "truck") << "the prefab's Probe comes first";
  EXPECT_EQ(t.getAll<Probe>().back()->note, "added");
  EXPECT_EQ(at("/Plain").get<Camera>(), nullptr) << "added to that instance only";
  EXPECT_EQ(errors(), std::vector<std::string>{});

  // Calls load instead of start, since here a missing scene is the expected result.
  auto faulty = load(R"({"objects": [{"prefab": "Truck", "name": "T",
      "children": [{"name": "Lamp", "components": [{"type": "SphereCollider", "radius": 0}]}]}]})");
  EXPECT_FALSE(faulty.scene);
  EXPECT_EQ(faulty.errors, std::vector<std::string>{
                               "test.json: /T/Lamp: SphereCollider.radius: must be above 0 m"});
}

// A faulty instance or prefab gives no scene and one error line naming the instance.
TEST_F(ScenePrefabs, FaultsAreErrorLinesAtTheInstance) {
  struct Case {
    const char* instance;  // the object entry
    // NH_TEST_DATA_DIR is joined to the text around it at compile time, so it must be a string
    // literal.
    const char* error;     // the expected error, after "test.json: /T: "
  } cases[] = {
      {R"({"prefab": "Nothing", "name": "T"})",
       "prefab \"Nothing\": " NH_TEST_DATA_DIR "/engine/prefabs/Nothing.json cannot be read"},
      {R"({"prefab": "../scenes/Truck", "name": "T"})",
       "\"prefab\" must name a file of the prefabs folder (no / or ..)"},
      {R"({"prefab": 3, "name": "T"})",
       "\"prefab\" must name a file of the prefabs folder (no / or ..)"},
      {R"({"prefab": "Truck", "name": "T", "mesh": "truck"})",
       "unknown key \"mesh\" (a prefab instance has prefab, name, tag, active, position, "
       "rotation, scale, overrides, components, children, comment)"},
      {R"({"prefab": "Truck", "name": "T", "components": {"type": "Camera"}})",
       "\"components\" of an instance must be an array (added after the prefab's)"},
      {R"({"prefab": "Truck", "name": "T", "overrides": {"Cab#AudioSource": {"clip": "x"}}})",
       "override \"Cab#AudioSource\": prefab \"Truck\" has no AudioSource (no object at that "
       "path)"},
      {R"({"prefab": "Truck", "name": "T", "overrides": {"#Camera": {"x": 1}}})",
       "override \"#Camera\": prefab \"Truck\" has no Camera there"},
      {R"({"prefab": "Truck", "name": "T", "overrides": {"Rigidbody": {"drag": 1}}})",
       "override \"Rigidbody\": a key is \"Path#Class\" (Path inside the prefab, empty for its "
       "root) and its value an object of fields"},
      {R"({"prefab": "Truck", "name": "T", "overrides": {"#Rigidbody": {"type": "Camera"}}})",
       "override \"#Rigidbody\": the class of a component cannot change"},
      // Field values are checked as in any scene, at the instance's path.
      {R"({"prefab": "Truck", "name": "T", "overrides": {"#Rigidbody": {"drag": "high"}}})",
       "Rigidbody.drag: expected a number"},
      {R"({"prefab": "Nesting", "name": "T"})",
       "prefab \"Nesting\": " NH_TEST_DATA_DIR
       "/engine/prefabs/Nesting.json: a prefab cannot hold prefab instances"},
      {R"({"prefab": "Future", "name": "T"})",
       "prefab \"Future\": " NH_TEST_DATA_DIR
       "/engine/prefabs/Future.json: scene format 2 is newer than this game reads (up to format "
       "1); update the game"},
      {R"({"prefab": "Broken", "name": "T"})",
       "prefab \"Broken\": " NH_TEST_DATA_DIR
       "/engine/prefabs/Broken.json: not valid JSON at the end of the file, byte 25 (line 2, "
       "column 1): unexpected end of input; expected '[', '{', or a literal"},
      {R"({"prefab": "ExtraKey", "name": "T"})",
       "prefab \"ExtraKey\": " NH_TEST_DATA_DIR
       "/engine/prefabs/ExtraKey.json: unknown top-level key \"scene\" (a prefab file has format, "
       "comment, object)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instance);
    // Each entry becomes the only object of a scene and is named T, which is why one prefix,
    // "test.json: /T: ", fits all the cases. The std::string is needed because two plain literals
    // cannot be added with +.
    auto result = load(std::string(R"({"objects": [)") + c.instance + "]}");
    EXPECT_FALSE(result.scene);
    // Comparing the whole vector also fails if a fault brings further errors after the first.
    EXPECT_EQ(result.errors, std::vector<std::string>{std::string("test.json: /T: ") + c.error});
  }
}

// A scene file finds the prefabs beside its folder (assets/scenes/X.json uses assets/prefabs/);
// a text with no folder has none.
TEST_F(ScenePrefabs, SceneFilesUseThePrefabsFolderBesideTheirs) {
  // No setPrefabsDir here: the folder has to follow from the file's path,
  // engine/scenes/WithTruck.json leading to engine/prefabs.
  SceneLoader fromFile(*engine);
  auto result =
      fromFile.loadFile(NH_TEST_DATA_DIR "/engine/scenes/WithTruck.json", "WithTruck", -1);
  ASSERT_TRUE(result.scene) << (result.errors.empty() ? "" : result.errors.front());
  engine->runScene(std::move(result.scene));
  EXPECT_EQ(at("/Truck3").position(), (Vec3{3, 0.5f, 0}));
  ASSERT_NE(at("/Truck3/Horn").get<AudioSource>(), nullptr);

  // A second loader, so that the folder used for the file above cannot serve this text.
  SceneLoader fromText(*engine);
  result = fromText.loadText(R"({"objects": [{"prefab": "Truck", "name": "T"}]})", "text.json",
                             "Test", -1);
  EXPECT_FALSE(result.scene);
  EXPECT_EQ(result.errors, std::vector<std::string>{
                               "text.json: /T: prefab \"Truck\": no prefabs folder for this file"});
}

}  // namespace
}  // namespace nh::enginetest
