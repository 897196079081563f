#include "platform/render/FrameDescriber.h"

#include "platform/components/MeshRenderer.h"
#include "platform/components/Rigidbody.h"
#include "platform/components/SpriteRenderer.h"
#include "platform/core/Engine.h"
#include "platform/kits/VehicleController.h"
#include "platform/kits/VehicleKit.h"
#include "platform/render/BrakeLamps.h"
#include "platform/services/Device.h"

namespace nh {

namespace {

bool underCanvas(const SceneObject& o) {
  const SceneObject* r = &o;
  while (r->parent()) r = r->parent();
  return r->name() == "Canvas";
}

}  // namespace

const FrameDescription& FrameDescriber::describe(Engine& engine, double dt) {
  FrameDescription& f = frame_;
  f.camera = cameras_.update(engine, dt);
  f.qualityLevel = engine.device().qualityLevel();
  f.items.clear();
  f.vehicles.clear();

  const VehicleController* driven = engine.vehicles().current();
  const SceneObject* truck = driven ? driven->object() : nullptr;
  f.driving = truck && truck->activeInHierarchy();
  f.focus = f.driving ? truck->position() : f.camera.position;
  if (f.driving) {
    f.vehicles.push_back(
        {truck->position(), truck->rotation(), BrakeLamps::glow(driven, *truck), true});
  }

  auto place = [](DrawItem& item, const SceneObject& o) {
    item.position = o.position();
    item.rotation = o.rotation();
    item.scale = o.worldScale();
  };
  for (const MeshRenderer* mr : engine.active<MeshRenderer>()) {
    const SceneObject& o = *mr->object();
    if (o.destroyed()) continue;  // queued for destruction this step
    DrawItem& item = f.items.emplace_back();
    item.kind = DrawItem::Kind::Mesh;
    item.key = mr;
    item.mesh = &mr->mesh.name;
    item.source = &o;
    place(item, o);
    if (f.driving && &o == truck) item.vehicle = 0;
    item.textureOffset = mr->material().textureOffset("_MainTex");
    if (o.get<VehicleController>()) {
      item.shadow = {4.0f, 1, 9.0f};
    } else if (o.get<Rigidbody>()) {
      item.shadow = {3.5f, 1, 9.0f};
    }
  }
  for (const SpriteRenderer* sr : engine.active<SpriteRenderer>()) {
    const SceneObject& o = *sr->object();
    if (o.destroyed() || underCanvas(o)) continue;
    DrawItem& item = f.items.emplace_back();
    item.kind = sr->billboard ? DrawItem::Kind::Sign : DrawItem::Kind::Sprite;
    item.key = sr;
    place(item, o);
    item.color = {sr->color.r, sr->color.g, sr->color.b};
    item.label = &sr->label;
  }
  return f;
}

}  // namespace nh
