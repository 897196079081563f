/*
 * Makes the members of one behaviour reachable by name, so that a test can fill them from scene
 * text, call the operations and read the results back. describe hands the builder a name and a
 * pointer for each; the fields belong to one instance, while level is shared by all of them.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Probe.h"
#include "platform/components/AudioSource.h"
#include "platform/components/Camera.h"
#include "platform/core/Registry.h"

namespace nh::enginetest {

// A behaviour with one field of every kind the scene files carry, for the loader and registry
// tests.
class FieldsProbe : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  bool flag = false;
  std::string label;
  Color tint;
  Vec3 offset;
  AudioClip clip;
  SceneObject* target = nullptr;
  Camera* cam = nullptr;
  Probe* probe = nullptr;
  std::vector<SceneObject*> items;
  std::vector<int> prices;
  std::vector<bool> flags;
  std::vector<AudioSource*> sources;
  SceneObject* spare = nullptr;

  static int level;  // a class-level value that lives across scene loads

  // Next and Jump write the static, so a call through one instance shows in the others.
  void Next() { ++level; }
  void Jump(int to) { level = to; }
  Sequence Later() { co_await wait(1); }

  static void describe(ClassBuilder<FieldsProbe>& c) {
    // The first argument is the name used in scene text. level is passed by address because it
    // belongs to no instance, and the resets callback puts it back to 0.
    c.field("count", &FieldsProbe::count)
        .field("speed", &FieldsProbe::speed)
        .field("flag", &FieldsProbe::flag)
        .field("label", &FieldsProbe::label)
        .field("tint", &FieldsProbe::tint)
        .field("offset", &FieldsProbe::offset)
        .field("clip", &FieldsProbe::clip)
        .field("target", &FieldsProbe::target)
        .field("cam", &FieldsProbe::cam)
        .field("probe", &FieldsProbe::probe)
        .field("items", &FieldsProbe::items, 2)
        .field("prices", &FieldsProbe::prices)
        .field("flags", &FieldsProbe::flags)
        .field("sources", &FieldsProbe::sources)
        .field("spare", &FieldsProbe::spare)
        .op("Next", &FieldsProbe::Next)
        .op("Jump", &FieldsProbe::Jump)
        .sequence("Later", &FieldsProbe::Later)
        .staticInt("level", &level)
        .resets([] { level = 0; });
  }
};

// The inline definition lets several test sources include this header without a duplicate symbol.
inline int FieldsProbe::level = 0;

}  // namespace nh::enginetest
