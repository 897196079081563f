#pragma once

#include <memory>
#include <vector>

#include "platform/backend/VehicleDefinition.h"

namespace nh {

class Component;
class Rigidbody;

// The vehicles of a physics world behind their checked ids: what each was defined as, the drive
// last set and the telemetry last measured. Records keep their address while they live.
class VehicleTable {
 public:
  struct Record {
    Rigidbody* body = nullptr;  // null once the body is destroyed
    // The component that drives it (a truck's kit): the world treats its coming and going like
    // a part of the body's.
    const Component* driver = nullptr;
    VehicleDefinition definition;
    VehicleDrive drive;
    VehicleTelemetry telemetry;
    bool measured = false;  // telemetry holds a step's measurement
  };

  VehicleId add(Rigidbody& body, const VehicleDefinition& definition, const Component* driver);
  // Null for an id that names no live vehicle.
  Record* find(VehicleId id);
  const Record* find(VehicleId id) const;
  // Whether the id named a live vehicle; it names none after.
  bool remove(VehicleId id);

  // The live vehicle on `body`, or driven by `driver`, with its id; the first in slot order.
  VehicleId onBody(const Rigidbody& body) const;
  VehicleId drivenBy(const Component& driver) const;
  std::vector<VehicleId> ids() const;  // live ones, in slot order

 private:
  struct Slot {
    std::uint32_t generation = 0;  // of the record in it, or of the last one
    std::unique_ptr<Record> record;
  };
  std::vector<Slot> slots_;
};

}  // namespace nh
