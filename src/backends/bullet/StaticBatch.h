#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btDynamicsWorld;
class btTransform;

namespace nh {

class Collider;
class Scene;

// The static boxes of each scene (the city's kerbs, pavements and walls: hundreds of them) held
// as one fixed body a scene, a compound of boxes with its own bounding-box tree, instead of a body
// each: the world's broadphase and its island bookkeeping then walk a few bodies, not hundreds.
// A part is placed exactly where its own body stood (the compound sits at the world's origin, so a
// part's pose is its box's pose unchanged), with the same friction.
class StaticBatch {
 public:
  // `group` and `mask`: the collision filter the batch bodies join the world with.
  StaticBatch(btDynamicsWorld& world, int group, int mask, float friction);
  ~StaticBatch();
  StaticBatch(const StaticBatch&) = delete;
  StaticBatch& operator=(const StaticBatch&) = delete;

  // Whether `c` (static and solid) is held here rather than as a body of its own.
  static bool takes(const Collider& c);
  // Adds `shape`, the box of `c` placed at `at` (world), to its scene's batch. The world sees it
  // after the next settle().
  void add(Collider& c, std::unique_ptr<btCollisionShape> shape, const btTransform& at);
  // Takes `c` out, if it is in; nothing otherwise.
  void remove(const Collider& c);
  // Takes out every part whose object is in `scene` now.
  void sceneEnded(const Scene& scene);
  // Puts the changed batches into the world, or refreshes their bounds there.
  void settle();

  // A closest sweep that also keeps the part of a compound it hit.
  struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
      part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      return ClosestConvexResultCallback::addSingleResult(r, inWorld);
    }
    int part = -1;
  };

  // Pairs a batch with a body made of parts (a truck's frame and cab) by the batch's boxes near the
  // body, each against the body's own parts, instead of Bullet's walk of the two trees side by
  // side, which turns every node of the batch's tree into the body's frame. A contact with a
  // part breaks off at the distance it did on the part's own body: Bullet takes it from the two
  // bodies' whole shapes, and a batch's is as wide as its square of ground.
  class Dispatcher : public btCollisionDispatcher {
   public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a,
                                        const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared,
                                        ebtDispatcherQueryType type) override;
    btPersistentManifold* getNewManifold(const btCollisionObject* a,
                                         const btCollisionObject* b) override;

   private:
    const btCollisionShape* part_ = nullptr;  // the batch's part being paired, while it is
  };

  // The collider of part `child` of `o` when `o` is a batch body; null otherwise.
  static Collider* colliderOf(const btCollisionObject& o, int child);
  // Whether `o` is a batch body (boxes only, each part's collider in its shape).
  static bool isBatch(const btCollisionObject& o);
  std::size_t size() const;  // colliders held

 private:
  struct Batch;
  void drop(Batch& b);

  btDynamicsWorld& world_;
  int group_;
  int mask_;
  float friction_;
  std::vector<std::unique_ptr<Batch>> batches_;  // in the order their scenes first added one
  std::unordered_map<const Collider*, Batch*> batchOf_;
};

}  // namespace nh
