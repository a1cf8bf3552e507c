// The engine's invariant checks reach the handler the program set (the tests' own fails
// the running test; these record what they heard instead).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {

std::string heard;
void Record(const char*, int, const char* check, const char* what) {
  heard = std::string(check) + " | " + what;
}

class AssertTest : public ::testing::Test {
 protected:
  AssertTest() : before_(dt::CurrentAssertHandler()) {
    heard.clear();
    dt::SetAssertHandler(&Record);
  }
  ~AssertTest() override { dt::SetAssertHandler(before_); }

 private:
  dt::AssertHandler before_;
};

#ifndef NDEBUG
TEST_F(AssertTest, AnObjectDestroyedByAWorldItIsNotInIsCaught) {
  dt::World a(std::make_unique<dt::FixedClock>(1.0 / 60));
  dt::World b(std::make_unique<dt::FixedClock>(1.0 / 60));
  dt::GameObject& go = a.CreateObject("Stranger");
  b.Destroy(&go);
  EXPECT_NE(heard.find("a world it is not in"), std::string::npos) << heard;
  heard.clear();
  a.Destroy(&go);
  EXPECT_EQ(heard, "");
}
#endif

}  // namespace
