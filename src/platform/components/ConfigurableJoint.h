#pragma once

#include "platform/components/Rigidbody.h"

namespace nh {

// Couples this object's body to another (a trailer to its truck) at one point: the two anchors
// are held together, turning is free within the limits. A joint with no connected body holds
// nothing.
class ConfigurableJoint : public Component {
 public:
  Rigidbody* connectedBody = nullptr;
  Vec3 anchor;           // on this object, local metres (a trailer's kingpin)
  Vec3 connectedAnchor;  // on the connected body's object, local metres (over the rear axle)
  float yawLimit = 90;   // degrees either way about the up axis
  float pitchLimit = 15;
  float rollLimit = 15;

  static void describe(ClassBuilder<ConfigurableJoint>& c) {
    c.field("connectedBody", &ConfigurableJoint::connectedBody)
        .field("anchor", &ConfigurableJoint::anchor)
        .field("connectedAnchor", &ConfigurableJoint::connectedAnchor)
        .field("yawLimit", &ConfigurableJoint::yawLimit)
        .field("pitchLimit", &ConfigurableJoint::pitchLimit)
        .field("rollLimit", &ConfigurableJoint::rollLimit)
        .check([](const ConfigurableJoint& j, const FaultReport& fault) {
          const Rigidbody* own = j.object() ? j.object()->get<Rigidbody>() : nullptr;
          if (!own) fault("", "needs a Rigidbody on its own object (the body it couples)");
          if (own && j.connectedBody == own) fault("connectedBody", "is the joint's own body");
          const std::pair<const char*, float> limits[] = {
              {"yawLimit", j.yawLimit}, {"pitchLimit", j.pitchLimit}, {"rollLimit", j.rollLimit}};
          for (const auto& [name, degrees] : limits) {
            if (!(degrees >= 0 && degrees <= 180)) fault(name, "must be 0 to 180 degrees");
          }
        });
  }
};

}  // namespace nh
