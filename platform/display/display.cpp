// The display in use, the compositor hook, PNG snapshots and the idle hook.
#include "platform/display/display.h"

#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/headless_display.h"
#include "platform/display/sdl_display.h"

namespace kordin::display {
namespace {

struct State {
  std::unique_ptr<Display> display;
  std::function<void(cairo_surface_t*)> compositor;
  std::function<void()> idle_hook;
  // Set while the hook runs, so that a message loop started inside the hook doesn't enter it
  // again.
  bool idle_running = false;
  // Taken when state() is first called, by whichever function here needs it first; tick_count
  // measures from this moment.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

State& state() {
  static State* s = new State;  // never destroyed: windows may outlive main()'s statics
  return *s;
}

bool screen_present() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no screen.
  return (x && *x) || (wayland && *wayland);
}

std::unique_ptr<Display> choose() {
  const char* asked = std::getenv("KORDIN_DISPLAY");
  const std::string want = asked ? asked : "";
  // An empty KORDIN_DISPLAY acts like an unset one. Any value other than "headless" tries SDL,
  // even with no screen found.
  if (want == "headless" || (want.empty() && !screen_present()))
    return std::make_unique<HeadlessDisplay>();
  std::string why_not;
  if (auto sdl = open_sdl_display(why_not)) return sdl;
  std::fprintf(stderr, "kordin: no SDL display (%s); using the headless display\n",
               why_not.c_str());
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace

// The display owns this surface until its destructor releases it; callers of frame() only borrow
// it.
Display::Display()
    : frame_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kDesktopWidth, kDesktopHeight)) {}

Display::~Display() { cairo_surface_destroy(frame_); }

Display& current() {
  auto& s = state();
  if (!s.display) s.display = choose();
  return *s.display;
}

// The old display is destroyed here together with its frame, so references from current() and
// surfaces from frame() must not be kept across this call.
void replace(std::unique_ptr<Display> display) { state().display = std::move(display); }

HeadlessDisplay& use_headless() {
  auto display = std::make_unique<HeadlessDisplay>();
  // Taken before the move, which empties the unique_ptr but leaves the object at the same address.
  HeadlessDisplay& ref = *display;
  replace(std::move(display));
  return ref;
}

void set_compositor(std::function<void(cairo_surface_t*)> compose) {
  state().compositor = std::move(compose);
}

void compose() {
  auto& s = state();
  // With no compositor set, the frame keeps its previous contents.
  if (s.compositor) s.compositor(current().frame());
}

void refresh() {
  compose();
  current().present();
}

bool save_png(const std::string& path) {
  // Draws the windows' present state first, so the picture doesn't depend on an earlier refresh.
  compose();
  return cairo_surface_write_to_png(current().frame(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void set_idle_hook(std::function<void()> hook) { state().idle_hook = std::move(hook); }

bool has_idle_hook() { return static_cast<bool>(state().idle_hook); }

bool run_idle_hook() {
  auto& s = state();
  // A nested call returns false at once instead of recursing.
  if (!s.idle_hook || s.idle_running) return false;
  s.idle_running = true;
  auto hook = s.idle_hook;  // the hook may replace itself
  hook();
  s.idle_running = false;
  return true;
}

uint32_t tick_count() {
  using namespace std::chrono;
  // The cast wraps to zero after 2^32 milliseconds, about 49.7 days. Unsigned subtraction of two
  // ticks still gives the right interval across one wrap.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now() - state().start).count());
}

}  // namespace kordin::display
