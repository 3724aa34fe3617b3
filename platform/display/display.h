// The display: the virtual desktop image and where input comes from.
//
// The window system draws every window into its own image and composes them into the
// desktop frame; a display shows that frame and delivers keyboard and mouse input. Two
// displays exist: headless (the frame is an image that can be saved as PNG; input is
// scripted; an idle hook runs whenever a message loop would wait) and SDL2 (the frame in one
// native window). The display is chosen on first use:
//   KORDIN_DISPLAY=headless  headless;
//   KORDIN_DISPLAY=sdl       SDL2 (headless, with a note on stderr, when SDL cannot start);
//   unset                    SDL2 when a screen is there (DISPLAY or WAYLAND_DISPLAY set),
//                            else headless.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::display {

constexpr int kDesktopWidth = 1024;
constexpr int kDesktopHeight = 768;

enum class InputKind { kKeyDown, kKeyUp, kChar, kMouseMove, kMouseDown, kMouseUp };

// One piece of raw input. Keys carry standard virtual-key codes; kChar carries one ANSI
// (Windows-1252) character that no key produces (text typed with a compose key, say).
struct InputEvent {
  InputKind kind = InputKind::kMouseMove;
  int key = 0;              // virtual-key code
  unsigned char ch = 0;     // kChar: the character in Windows-1252, 0 when it has none there
  char32_t unicode = 0;     // kChar: the character typed
  int x = 0, y = 0;         // mouse position on the desktop
  int button = 0;           // 1 left, 2 right, 3 middle
};

enum class CursorShape { kArrow, kWait, kIBeam, kCross };

class Display {
 public:
  Display();
  virtual ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  virtual std::string name() const = 0;
  // Takes the next input event, waiting up to `timeout_ms` (0: only look). False when none.
  virtual bool next_input(InputEvent& event, int timeout_ms) = 0;
  // True while input can still arrive: a person at a screen, a script not used up, an idle
  // hook. When false, modal loops take their unattended answers.
  virtual bool input_possible() const = 0;
  // Shows the frame after the window system has composed it.
  virtual void present() {}
  virtual void set_cursor(CursorShape) {}
  virtual bool headless() const { return true; }

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour count the display reports (GetDeviceCaps NUMCOLORS); 2 is monochrome.
  int colours() const { return colours_; }
  void set_colours(int count) { colours_ = count; }
  // The desktop frame (CAIRO_FORMAT_RGB24, width x height).
  cairo_surface_t* frame() const { return frame_; }

 protected:
  int width_ = kDesktopWidth, height_ = kDesktopHeight;
  int colours_ = 256;
  cairo_surface_t* frame_ = nullptr;
};

// The display in use, chosen on first call as the header comment says.
Display& current();
// Replaces the display (tests make a fresh headless one). Null chooses again on next use.
void replace(std::unique_ptr<Display> display);
// A fresh headless display, made current; returns it.
class HeadlessDisplay& use_headless();

// The window system's compositor: draws every window into the frame.
void set_compositor(std::function<void(cairo_surface_t* frame)> compose);
// Composes the frame now (then the display may present it).
void compose();
// Composes and presents.
void refresh();
// Composes and writes the frame as a PNG file; false on failure.
bool save_png(const std::string& path);

// The idle hook runs whenever a message loop would wait for input; it may script input or
// act on windows. While it runs it is not called again.
void set_idle_hook(std::function<void()> hook);
bool has_idle_hook();
// Runs the hook once; false when there is none or it is running already.
bool run_idle_hook();

// Milliseconds since the display started, the clock of message times.
uint32_t tick_count();

}  // namespace kordin::display
