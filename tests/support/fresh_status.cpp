// Every test of a binary starts with no error position recorded, as a fresh
// run does: the position text keeps the first position since the status was
// last set good, so one left by an earlier test would hide a test's own.
#include <gtest/gtest.h>

#include "io.h"

namespace {

class FreshStatus : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ST_DBPOSITION.position.clear(); }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStatus);
  return true;
}();

}  // namespace
