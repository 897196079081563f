/*
 * Gathers static box colliders into fixed compound bodies, one for each pair of scene and 200 m
 * ground square. Adding or removing a box edits its batch and marks it changed; settle() then
 * brings the world up to date, so it has to run after edits and before the world is stepped or
 * queried. A part's collider travels in its shape's user pointer, which is how a hit on a batch is
 * traced back.
 */
#include "backends/bullet/StaticBatch.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/components/Collider.h"
#include "platform/core/SceneObject.h"

namespace nh {

namespace {
// Marks a batch body (Bullet's second user index; the world's own bodies leave it at -1).
constexpr int kBatchMark = 0x5b;
// Metres: the side of the square of ground one batch covers (by its boxes' centres), so a body
// meets the few batches around it, each a small tree.
constexpr float kCell = 200;
}  // namespace

// The body points at the compound and the compound at the shapes; Bullet frees neither, so the
// batch owns all three.
struct StaticBatch::Batch {
  const Scene* scene = nullptr;
  long cellX = 0, cellZ = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // its parts, in no particular order
  bool inWorld = false;
  bool changed = false;
};

StaticBatch::StaticBatch(btDynamicsWorld& world, int group, int mask, float friction)
    : world_(world), group_(group), mask_(mask), friction_(friction) {}

StaticBatch::~StaticBatch() {
  while (!batches_.empty()) drop(*batches_.back());
}

bool StaticBatch::takes(const Collider& c) {
  // Wheel rays cast a batch's parts to boxes without checking their type, so only boxes may get
  // in.
  return !c.isTrigger && dynamic_cast<const BoxCollider*>(&c) != nullptr;
}

void StaticBatch::add(Collider& c, std::unique_ptr<btCollisionShape> shape, const btTransform& at) {
  // Adding a collider again replaces its old part. This goes first because it may destroy a batch,
  // which would upset the search below.
  remove(c);
  const Scene* scene = c.object()->scene();
  // Rounding down keeps the squares equal in size across zero: x = 250 falls in square 1, x = 30
  // in 0 and x = -30 in -1, where truncation would put the last two together.
  const long x = std::lround(std::floor(at.getOrigin().x() / kCell));
  const long z = std::lround(std::floor(at.getOrigin().z() / kCell));
  auto it = std::find_if(batches_.begin(), batches_.end(), [&](const std::unique_ptr<Batch>& b) {
    return b->scene == scene && b->cellX == x && b->cellZ == z;
  });
  if (it == batches_.end()) {
    auto b = std::make_unique<Batch>();
    b->scene = scene;
    b->cellX = x;
    b->cellZ = z;
    b->compound = std::make_unique<btCompoundShape>(true);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->compound.get());
    info.m_friction = friction_;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setWorldTransform(btTransform::getIdentity());
    b->body->setUserPointer(nullptr);
    b->body->setUserIndex2(kBatchMark);
    batches_.push_back(std::move(b));
    it = batches_.end() - 1;
  }
  Batch& b = **it;
  shape->setUserPointer(&c);
  b.compound->addChildShape(at, shape.get());
  b.shapes.push_back(std::move(shape));
  b.changed = true;
  batchOf_[&c] = &b;
}

void StaticBatch::remove(const Collider& c) {
  auto it = batchOf_.find(&c);
  if (it == batchOf_.end()) return;
  Batch& b = *it->second;
  batchOf_.erase(it);
  auto part = std::find_if(b.shapes.begin(), b.shapes.end(), [&](const auto& s) {
    return s->getUserPointer() == static_cast<const void*>(&c);
  });
  if (part == b.shapes.end()) return;
  // The compound keeps only a raw pointer, so the part leaves it before being freed. Bullet moves
  // the last child into the gap, so child indices taken before a removal no longer hold.
  b.compound->removeChildShape(part->get());
  b.shapes.erase(part);
  b.changed = true;
  if (b.shapes.empty()) drop(b);
}

void StaticBatch::sceneEnded(const Scene& scene) {
  auto colliderOf = [](const std::unique_ptr<btCollisionShape>& s) {
    return static_cast<const Collider*>(s->getUserPointer());
  };
  auto inScene = [&](const std::unique_ptr<btCollisionShape>& s) {
    const SceneObject* o = colliderOf(s)->object();
    return o && o->scene() == &scene;
  };
  // Whole batches go at once; a part whose object moved into another scene stays.
  std::vector<Batch*> whole;
  std::vector<const Collider*> parts;
  for (const auto& b : batches_) {
    const auto n = std::count_if(b->shapes.begin(), b->shapes.end(), inScene);
    if (n == static_cast<std::ptrdiff_t>(b->shapes.size())) {
      whole.push_back(b.get());
      continue;
    }
    for (const auto& s : b->shapes) {
      if (inScene(s)) parts.push_back(colliderOf(s));
    }
  }
  // Both steps edit the lists scanned above, so they wait until the scan is over. Dropping a full
  // batch of 300 boxes takes one removal from the world in place of 300 searches.
  for (Batch* b : whole) drop(*b);
  for (const Collider* c : parts) remove(*c);
}

void StaticBatch::settle() {
  for (const auto& b : batches_) {
    if (!b->changed) continue;
    b->changed = false;
    if (!b->inWorld) {
      world_.addRigidBody(b->body.get(), group_, mask_);
      b->body->setActivationState(ISLAND_SLEEPING);
      b->inWorld = true;
    } else {
      // New parts may reach beyond the bounds the broadphase holds, and a ray or sweep before the
      // next step could miss them.
      world_.updateSingleAabb(b->body.get());
    }
  }
}

// Destroys `b`, so the caller must not touch it afterwards. The body leaves the world first, while
// it still exists.
void StaticBatch::drop(Batch& b) {
  if (b.inWorld) world_.removeRigidBody(b.body.get());
  for (const auto& s : b.shapes) batchOf_.erase(static_cast<const Collider*>(s->getUserPointer()));
  std::erase_if(batches_, [&](const std::unique_ptr<Batch>& p) { return p.get() == &b; });
}

bool StaticBatch::isBatch(const btCollisionObject& o) {
  return o.getUserIndex2() == kBatchMark;
}

Collider* StaticBatch::colliderOf(const btCollisionObject& o, int child) {
  if (!isBatch(o)) return nullptr;
  const auto* compound = static_cast<const btCompoundShape*>(o.getCollisionShape());
  if (child < 0 || child >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(child)->getUserPointer());
}

btCollisionAlgorithm* StaticBatch::Dispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                             const btCollisionObjectWrapper* b,
                                                             btPersistentManifold* shared,
                                                             ebtDispatcherQueryType type) {
  const bool batchA = a->getCollisionShape()->isCompound() && isBatch(*a->getCollisionObject());
  const bool batchB = b->getCollisionShape()->isCompound() && isBatch(*b->getCollisionObject());
  if ((batchA || batchB) && a->getCollisionShape()->isCompound() &&
      b->getCollisionShape()->isCompound()) {
    // For two compounds Bullet would pick its tree-against-tree algorithm. Asking for compound
    // against box gets the one that walks a single compound, and it comes back here with each
    // nearby box of the batch, now as a plain shape.
    btCollisionAlgorithmConstructionInfo info;
    info.m_dispatcher1 = this;
    info.m_manifold = shared;
    // The batch is the compound walked; the body is "the other shape" of each of its boxes.
    btCollisionAlgorithmCreateFunc* make =
        batchA ? m_collisionConfiguration->getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE,
                                                                           BOX_SHAPE_PROXYTYPE)
               : m_collisionConfiguration->getCollisionAlgorithmCreateFunc(
                     BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
    return make->CreateCollisionAlgorithm(info, a, b);
  }
  // Calls nest when the other body has parts of its own, so the outer value is kept and put back.
  // getNewManifold sees the part only during the base call.
  const btCollisionShape* outer = part_;
  if (isBatch(*a->getCollisionObject()) && !a->getCollisionShape()->isCompound())
    part_ = a->getCollisionShape();
  if (isBatch(*b->getCollisionObject()) && !b->getCollisionShape()->isCompound())
    part_ = b->getCollisionShape();
  btCollisionAlgorithm* made = btCollisionDispatcher::findAlgorithm(a, b, shared, type);
  part_ = outer;
  return made;
}

btPersistentManifold* StaticBatch::Dispatcher::getNewManifold(const btCollisionObject* a,
                                                              const btCollisionObject* b) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
  const bool relative = getDispatcherFlags() & CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD;
  // With relative thresholds Bullet multiplies a shape's reach by a factor. At 0.02, a box
  // reaching 1 m gives 0.02 and a truck reaching 5 m gives 0.1, so the smaller, 0.02, holds. A
  // batch reaching 100 m would give 2 and leave the truck's 0.1 in force.
  if (part_ && relative && (isBatch(*a) != isBatch(*b))) {
    const btCollisionShape* other = (isBatch(*a) ? b : a)->getCollisionShape();
    m->setContactBreakingThreshold(
        btMin(other->getContactBreakingThreshold(gContactBreakingThreshold),
              part_->getContactBreakingThreshold(gContactBreakingThreshold)));
  }
  return m;
}

std::size_t StaticBatch::size() const {
  return batchOf_.size();
}

}  // namespace nh
