/*
 * Runs the shared preference cases, each on a fresh MemoryPreferenceStore, and compares presence,
 * integer and string readings of the case's key.
 */
#include <gtest/gtest.h>

#include "platform/services/MemoryPreferenceStore.h"
#include "platform/PreferenceStoreCases.h"

namespace nh {

TEST(MemoryPreferenceStore, FollowsThePreferenceRules) {
  for (const auto& c : test::preferenceCases()) {
    SCOPED_TRACE(c.why);
    MemoryPreferenceStore store;
    c.act(store);
    EXPECT_EQ(store.hasKey(c.key), c.has);
    EXPECT_EQ(store.getInt(c.key), c.asInt);
    EXPECT_EQ(store.getString(c.key), c.asString);
  }
}

}  // namespace nh
