/*
 * Hands out vehicle ids and checks them at every lookup. An id pairs a slot index with the
 * generation that slot had when it was filled. Slots are emptied and filled again but never
 * erased, so other ids keep their index.
 */
#include "platform/backend/VehicleTable.h"

namespace nh {

VehicleId VehicleTable::add(Rigidbody& body, const VehicleDefinition& definition,
                            const Component* driver) {
  std::size_t at = 0;
  while (at < slots_.size() && slots_[at].record) ++at;
  if (at == slots_.size()) slots_.emplace_back();
  Slot& s = slots_[at];
  // Raised before the id is made, so 0 stays free for the id that names no vehicle. Once {0, 1} is
  // removed, the next add() returns {0, 2}, and {0, 1} finds nothing.
  ++s.generation;
  s.record = std::make_unique<Record>();
  s.record->body = &body;
  s.record->driver = driver;
  s.record->definition = definition;
  return VehicleId{static_cast<std::uint32_t>(at), s.generation};
}

const VehicleTable::Record* VehicleTable::find(VehicleId id) const {
  if (!id || id.slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.slot];
  return s.record && s.generation == id.generation ? s.record.get() : nullptr;
}

VehicleTable::Record* VehicleTable::find(VehicleId id) {
  return const_cast<Record*>(static_cast<const VehicleTable&>(*this).find(id));
}

bool VehicleTable::remove(VehicleId id) {
  if (!find(id)) return false;
  // Only the record goes; the generation stays for the next add() to count on from.
  slots_[id.slot].record.reset();
  return true;
}

VehicleId VehicleTable::onBody(const Rigidbody& body) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.record && s.record->body == &body)
      return VehicleId{static_cast<std::uint32_t>(i), s.generation};
  }
  return {};
}

VehicleId VehicleTable::drivenBy(const Component& driver) const {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.record && s.record->driver == &driver)
      return VehicleId{static_cast<std::uint32_t>(i), s.generation};
  }
  return {};
}

std::vector<VehicleId> VehicleTable::ids() const {
  std::vector<VehicleId> out;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].record) out.push_back({static_cast<std::uint32_t>(i), slots_[i].generation});
  }
  return out;
}

}  // namespace nh
