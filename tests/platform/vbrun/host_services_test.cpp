// The host service entry, seen from a test host that records every call.
#include "platform/vbrun/host_services.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/tasks.h"

namespace kordin::vbrun {
namespace {

// Registers a test callback as the host and checks which service codes the wrappers send it, with
// which arguments, and how its answers are passed back. test_service logs each call in g_host and
// plays a tiny host with one control, 7, whose window is 0x1234. The fixture resets the
// registration before and after each test and g_host before it, so the logs hold one test's calls.
// Registration belongs to the current task, which the last test checks by switching tasks.
struct Call {
  uint16_t code;
  intptr_t first;
  intptr_t second;
  std::string text;  // the bytes of a string or caption argument
};

// The test host. One at a time; the fixture resets it.
struct TestHost {
  std::vector<Call> calls;
  intptr_t version = 0;
  std::vector<std::string> strings;  // string handle n is strings[n - 1]
};
TestHost g_host;

// Services with an answer of their own log the call and return at once. The others break out to
// the shared push at the end and answer 0.
intptr_t test_service(uint16_t code, intptr_t first, intptr_t second) {
  Call call{code, first, second, {}};
  switch (code) {
    case kVersion:
      g_host.calls.push_back(call);
      return g_host.version;
    case kMakeStringOld:
    case kMakeString:
      // Copies by count, so zero bytes inside the string survive.
      call.text.assign(reinterpret_cast<const char*>(first), static_cast<size_t>(second));
      g_host.strings.push_back(call.text);
      g_host.calls.push_back(call);
      // The size after the push is the handle, so the first string gets 1 and 0 stays free to mean
      // no string.
      return static_cast<intptr_t>(g_host.strings.size());
    case kSetErrorText:
      call.text = reinterpret_cast<const char*>(second);
      break;
    case kControlWindow:
      g_host.calls.push_back(call);
      return first == 7 ? 0x1234 : 0;
    case kWindowControl:
      g_host.calls.push_back(call);
      return first == 0x1234 ? 1 : 0;
    case kRelatedControl:
      g_host.calls.push_back(call);
      return second == 4097 ? first + 100 : 0;
    // Fills the caller's rectangle through the second argument and answers 0, which
    // control_rectangle reports as success.
    case kControlRectangle:
      *reinterpret_cast<RECT16*>(second) = RECT16{1, 2, 30, 40};
      break;
    default:
      break;
  }
  g_host.calls.push_back(call);
  return 0;
}

class HostServices : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_hosts_for_tests();
    g_host = TestHost{};
  }
  void TearDown() override { reset_hosts_for_tests(); }

  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> result;
    for (const Call& call : g_host.calls) result.push_back(call.code);
    return result;
  }
};

TEST_F(HostServices, WithoutAHostNothingIsCalled) {
  EXPECT_FALSE(host_registered());
  // With no host the wrappers fall back to fixed answers: version 256, and zero or false for the
  // look-ups.
  EXPECT_EQ(host_version(), 256);
  EXPECT_EQ(make_host_string("abc", 3), 0u);
  raise_host_error("Kordin Error");
  EXPECT_EQ(control_window(7), 0);
  EXPECT_FALSE(window_is_control(0x1234));
  EXPECT_EQ(related_control(7, 4097), 0);
  RECT16 rectangle{9, 9, 9, 9};
  EXPECT_FALSE(control_rectangle(7, &rectangle));
  // A failed call still clears the rectangle, so the caller's old 9s do not survive.
  EXPECT_EQ(rectangle.right, 0);
  EXPECT_TRUE(g_host.calls.empty());
}

TEST_F(HostServices, TheVersionChoosesTheStringService) {
  VBREGISTERHOST(test_service);
  ASSERT_TRUE(host_registered());
  // An answer of 0 is read as version 256, while other answers are taken as they are. 256 still
  // uses the old string service and 512 the new one.
  const struct {
    intptr_t answered;
    uint16_t version;
    uint16_t string_code;
  } cases[] = {{0, 256, kMakeStringOld}, {200, 200, kMakeStringOld},
               {256, 256, kMakeStringOld}, {512, 512, kMakeString}};
  for (const auto& c : cases) {
    g_host.version = c.answered;
    // The strings are not cleared with the calls, so the handles run from 1 to 4 over the four
    // cases.
    g_host.calls.clear();
    EXPECT_EQ(host_version(), c.version);
    // The count, not a terminator, says how many bytes the string holds.
    const uintptr_t handle = make_host_string("AB\0C", 4);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(g_host.strings[handle - 1], std::string("AB\0C", 4));
    // One version query comes from host_version and a second from make_host_string itself, ahead
    // of the string call. The version is asked for anew, so a changed answer takes effect at once.
    ASSERT_EQ(g_host.calls.size(), 3u);
    EXPECT_EQ(g_host.calls[2].code, c.string_code) << c.answered;
    EXPECT_EQ(g_host.calls[2].second, 4);
  }
}

TEST_F(HostServices, ErrorsAreRaisedOnlyInNewerHosts) {
  VBREGISTERHOST(test_service);
  g_host.version = 256;
  raise_host_error("Kordin Error");
  // At version 256 the wrapper asks for the version and stops there. At 300 it goes on to set the
  // error text and then raise the error, in that order.
  EXPECT_EQ(codes(), std::vector<uint16_t>{kVersion});

  g_host.version = 300;
  g_host.calls.clear();
  raise_host_error("My Caption");
  ASSERT_EQ(codes(), (std::vector<uint16_t>{kVersion, kSetErrorText, kRaiseError}));
  EXPECT_EQ(g_host.calls[1].first, kHostErrorNumber);
  EXPECT_EQ(g_host.calls[1].text, "My Caption");
  EXPECT_EQ(g_host.calls[2].first, kHostErrorNumber);
}

TEST_F(HostServices, ControlLookUps) {
  VBREGISTERHOST(test_service);
  EXPECT_EQ(control_window(7), 0x1234);
  EXPECT_EQ(control_window(8), 0);
  EXPECT_TRUE(window_is_control(0x1234));
  EXPECT_FALSE(window_is_control(0x999));
  EXPECT_EQ(related_control(7, 4097), 107);
  EXPECT_EQ(related_control(7, 4096), 0);
  RECT16 rectangle{};
  EXPECT_TRUE(control_rectangle(7, &rectangle));
  EXPECT_EQ(rectangle.left, 1);
  EXPECT_EQ(rectangle.bottom, 40);
  EXPECT_EQ(codes(), (std::vector<uint16_t>{kControlWindow, kControlWindow, kWindowControl,
                                            kWindowControl, kRelatedControl, kRelatedControl,
                                            kControlRectangle}));
  // Entry 4 is the first related_control call, after two control_window and two window_is_control
  // calls.
  EXPECT_EQ(g_host.calls[4].first, 7);
  EXPECT_EQ(g_host.calls[4].second, 4097);
}

TEST_F(HostServices, EachTaskHasItsOwnEntry) {
  // The entry is made inside a scope for this task. Outside the scope and on another thread it is
  // not found, and entering the same task again finds it still registered.
  const HTASK host_task = kernel::new_task_handle();
  {
    kernel::TaskScope as_host(host_task);
    VBREGISTERHOST(test_service);
    EXPECT_TRUE(host_registered());
  }
  EXPECT_FALSE(host_registered());
  // Starts as true so that the check fails unless the thread really stores its answer. The join
  // ensures the store is finished before the value is read.
  bool other_thread_sees_host = true;
  std::thread([&] { other_thread_sees_host = host_registered(); }).join();
  EXPECT_FALSE(other_thread_sees_host);
  EXPECT_TRUE(g_host.calls.empty());

  kernel::TaskScope as_host(host_task);
  EXPECT_TRUE(host_registered());
  // Registering a null entry removes the host, and the wrappers return to their fallback answers.
  VBREGISTERHOST(nullptr);
  EXPECT_FALSE(host_registered());
  EXPECT_EQ(make_host_string("x", 1), 0u);
}

}  // namespace
}  // namespace kordin::vbrun
