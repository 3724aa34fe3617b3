// The SDL2 display: the desktop frame in one native window of the desktop's size; SDL's
// keyboard, text and mouse events become raw input.
#include "platform/display/sdl_display.h"

#include <SDL.h>

#include <initializer_list>
#include <cairo.h>

#include "kordin_win_keys.h"
#include "platform/kernel/charset.h"
#include "platform/kernel/code_pages.h"

namespace kordin::display {
namespace {

// Shows the desktop frame in one SDL window and turns SDL events into InputEvent records.
// open_sdl_display creates the window, renderer and texture in that order and hands them to an
// SdlDisplay, which destroys them at its end. next_input takes an event from SDL's queue and
// passes it to convert, which translates key and button codes and answers window events by
// repainting. post_native_click feeds the same queue, so its clicks travel the same route as real
// ones.
int vk_of(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    // The left and right keys of each modifier fold into one virtual key, so a program sees no
    // difference between them.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    // These codes must agree with the table in keyboard_layout.cpp, which turns them back into
    // characters.
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    // Zero marks a key with no mapping, and convert drops its events.
    default: return 0;
  }
}

int button_of(Uint8 b) { return b == SDL_BUTTON_RIGHT ? 2 : b == SDL_BUTTON_MIDDLE ? 3 : 1; }

class SdlDisplay final : public Display {
 public:
  SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
      : window_(window), renderer_(renderer), texture_(texture) {}
  // Tears down in reverse order of creation: a texture belongs to its renderer and a renderer to
  // its window. The last call balances the SDL_InitSubSystem in open_sdl_display.
  ~SdlDisplay() override {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::string name() const override { return "sdl"; }
  bool headless() const override { return false; }
  bool input_possible() const override { return true; }

  bool next_input(InputEvent& out, int timeout_ms) override {
    SDL_Event e;
    // A timeout of zero or less polls without waiting.
    const bool got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) : SDL_PollEvent(&e);
    if (!got) return false;
    // False here means an event was taken but gave no input, so a false result does not prove that
    // SDL's queue is empty or that the whole timeout has passed.
    return convert(e, out);
  }

  void present() override {
    // Cairo may hold back drawing, so it is flushed before the pixels are read directly.
    cairo_surface_flush(frame_);
    SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(frame_),
                      cairo_image_surface_get_stride(frame_));
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void set_cursor(CursorShape shape) override {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    if (shape == CursorShape::kWait) id = SDL_SYSTEM_CURSOR_WAIT;
    else if (shape == CursorShape::kIBeam) id = SDL_SYSTEM_CURSOR_IBEAM;
    else if (shape == CursorShape::kCross) id = SDL_SYSTEM_CURSOR_CROSSHAIR;
    // cursor_id_ starts as the arrow, SDL's default, so asking for an arrow at first creates
    // nothing.
    if (id == cursor_id_) return;
    SDL_Cursor* c = SDL_CreateSystemCursor(id);
    // The new cursor is put in use before the old one is freed, so the cursor on show is never a
    // freed one.
    SDL_SetCursor(c);
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = c;
    cursor_id_ = id;
  }

 private:
  bool convert(const SDL_Event& e, InputEvent& out) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? InputKind::kKeyDown : InputKind::kKeyUp;
        out.key = vk_of(e.key.keysym.sym);
        return out.key != 0;
      case SDL_TEXTINPUT: {
        // Plain ASCII already comes as keys; other characters arrive as text, one at a time.
        const std::string_view text = e.text.text;
        size_t at = 0;
        const char32_t typed = kernel::next_utf8(text, at);
        if (typed < 0x80 || at != text.size()) return false;
        const std::string ansi = kernel::utf8_to_ansi(text);
        out.kind = InputKind::kChar;
        out.unicode = typed;
        out.ch = ansi.size() == 1 && ansi[0] != '?' ? static_cast<unsigned char>(ansi[0]) : 0;
        return true;
      }
      case SDL_MOUSEMOTION:
        out.kind = InputKind::kMouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::kMouseDown : InputKind::kMouseUp;
        out.x = e.button.x;
        out.y = e.button.y;
        out.button = button_of(e.button.button);
        return true;
      case SDL_WINDOWEVENT: present(); return false;
      default: return false;
    }
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_Cursor* cursor_ = nullptr;
  SDL_SystemCursor cursor_id_ = SDL_SYSTEM_CURSOR_ARROW;
};

}  // namespace

std::unique_ptr<Display> open_sdl_display(std::string& why_not) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_not = SDL_GetError();
    return nullptr;
  }
  SDL_Window* w = SDL_CreateWindow("Kordin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kDesktopWidth, kDesktopHeight, 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         kDesktopWidth, kDesktopHeight)
                     : nullptr;
  // Each step runs only if the one before it worked, so a missing texture covers failure of any of
  // the three.
  if (!t) {
    // The reason is copied before the cleanup, whose SDL calls could replace it.
    why_not = SDL_GetError();
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_StartTextInput();
  return std::make_unique<SdlDisplay>(w, r, t);
}

}  // namespace kordin::display

namespace kordin::display {

bool post_native_click(int x, int y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  bool ok = SDL_PushEvent(&e) == 1;
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event b{};
    b.type = type;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    // The push comes before `&& ok`, so the release is still queued after an earlier failure; the
    // other order would skip it.
    ok = SDL_PushEvent(&b) == 1 && ok;
  }
  return ok;
}

}  // namespace kordin::display
