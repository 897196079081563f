#include <optional>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/FieldsProbe.h"

namespace nh::enginetest {

class RegistryTest : public EngineFixture {
 public:
  RegistryTest() {
    moreClasses = [](Registry& r) { r.add<FieldsProbe>("Fields"); };
    restart();
  }
  const ClassInfo& fields() const { return *engine->registry().find("Fields"); }
};

// What the console prints for a field (and element), and what a reference field points at.
TEST_F(RegistryTest, FieldsPrintAsTheConsoleShowsThem) {
  SceneLoader loader(*engine);
  auto result = loader.loadFile(NH_TEST_DATA_DIR "/engine/fields.json", "Fields", 0);
  ASSERT_TRUE(result.scene);
  engine->runScene(std::move(result.scene));
  const Component& f = *at("/Manager").get<FieldsProbe>();
  struct Case {
    const char* field;
    int index;  // -1 for a scalar
    std::optional<std::string> printed;
  } cases[] = {
      {"count", -1, "-7"},          {"speed", -1, "0.25"},
      {"flag", -1, "true"},         {"label", -1, "Night"},
      {"tint", -1, "1 0.5 0 1"},    {"offset", -1, "0 1.5 -2"},
      {"clip", -1, "horn"},         {"target", -1, "/Canvas/Panel"},
      {"cam", -1, "/Cameras/Main"},  // a component prints as the path of its object
      {"spare", -1, "none"},        {"items", 2, "/Manager"},
      {"items", 3, std::nullopt},  // beyond the end
      {"prices", 1, "5000"},        {"flags", 1, "false"},
      {"count", 1, std::nullopt},  // a scalar has no element 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "[" + std::to_string(c.index) + "]");
    const FieldInfo* info = fields().field(c.field);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->format(f, c.index), c.printed);
  }
  EXPECT_EQ(fields().field("items")->size(f), 3u);
  EXPECT_EQ(fields().field("cam")->target(f, -1), &at("/Cameras/Main"));
  EXPECT_EQ(fields().field("items")->target(f, 1), &at("/Canvas/Panel"));
  EXPECT_EQ(fields().field("items")->target(f, 9), nullptr);
  EXPECT_FALSE(fields().field("count")->target) << "a number points at nothing";
}

// Operations are called by name with their argument kind; named sequences build frames that the
// engine runs; statics read and write by "Class.name" and go back to their start values in a
// fresh engine.
TEST_F(RegistryTest, OperationsSequencesAndStaticsByName) {
  run(R"({"objects": [{"name": "M", "components": [{"type": "Fields", "items": ["/M", "/M"]}]}]})");
  Component& f = *at("/M").get<FieldsProbe>();
  EXPECT_EQ(fields().op("Next")->arg, ArgKind::None);
  EXPECT_EQ(fields().op("Jump")->arg, ArgKind::Int);
  EXPECT_EQ(fields().op("Missing"), nullptr);
  fields().op("Jump")->call(f, OpArg{ArgKind::Int, 41, {}});
  fields().op("Next")->call(f, OpArg{});
  const StaticInfo* level = engine->registry().findStatic("Fields.level");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->get(), "42");
  EXPECT_TRUE(level->set("7"));
  EXPECT_FALSE(level->set("seven"));
  EXPECT_EQ(FieldsProbe::level, 7);

  static_cast<Behaviour&>(f).startSequence("Later");
  EXPECT_EQ(engine->liveSequences(), 1u);
  advance(1.1);
  EXPECT_EQ(engine->liveSequences(), 0u);

  restart();
  EXPECT_EQ(FieldsProbe::level, 0) << "a fresh engine is a fresh process";
}

// The registry makes components by class name, each knowing its class; an unknown name makes
// nothing.
TEST_F(RegistryTest, CreatesComponentsByName) {
  auto made = engine->registry().create("Fields");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->className(), "Fields");
  EXPECT_TRUE(made->registered());
  EXPECT_NE(dynamic_cast<FieldsProbe*>(made.get()), nullptr);
  EXPECT_EQ(engine->registry().create("Fieldz"), nullptr);
  EXPECT_EQ(engine->registry().find<FieldsProbe>(), &fields());
  EXPECT_TRUE(fields().isBehaviour);
  EXPECT_FALSE(engine->registry().find("Camera")->isBehaviour);
}

}  // namespace nh::enginetest
