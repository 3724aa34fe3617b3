// The loader's window procedure and start.
#include "loader/loader_window.h"

#include <cstddef>

#include "kordin.h"

// Both resources travel as a pointer with a separate size.
extern const unsigned char kLoaderScript[];
extern const std::size_t kLoaderScript_size;
extern const unsigned char kLoaderIcon[];
extern const std::size_t kLoaderIcon_size;

namespace kdload {
namespace {

// These signatures are the only type information for the calls: bind() casts whatever the ordinal
// yields, so each field must match its export exactly.
struct Imports {
  void (*init)() = nullptr;                // 77 KDINIT
  int16_t (*form_frame)(HWND) = nullptr;   // 72 KDFORMFRAME
  int16_t (*kill)() = nullptr;             // 84 KDKILL
  int16_t (*deallocate)() = nullptr;       // 46 KDDEALLOCATE
};

// Filled by bind_imports() before the window exists; KDWNDPROC calls through these pointers
// without testing them for null.
Imports g_imports;

template <typename F>
bool bind(F& slot, uint16_t ordinal) {
  slot = reinterpret_cast<F>(KDPROCBYORDINAL(ordinal));
  return slot != nullptr;
}

}  // namespace

bool bind_imports() {
  // The chain stops at the first ordinal that yields null and leaves the later slots null, so the
  // table must not be used after a false result.
  return bind(g_imports.deallocate, 46) && bind(g_imports.form_frame, 72) && bind(g_imports.init, 77) &&
         bind(g_imports.kill, 84);
}

HINSTANCE load_own_resources() {
  const char* names[] = {"kdload.rc", "kdload.ico"};
  const char* bytes[] = {reinterpret_cast<const char*>(kLoaderScript), reinterpret_cast<const char*>(kLoaderIcon)};
  const size_t sizes[] = {kLoaderScript_size, kLoaderIcon_size};
  // The three arrays run in parallel, and the count 2 must equal their length.
  return AddProgramResources(2, names, bytes, sizes);
}

HWND create_loader_window(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = KDWNDPROC;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(instance, "kdIcon");
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  // A system colour is given as its index plus one, which keeps index 0 apart from a null brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszMenuName = "kdMenu";
  wc.lpszClassName = "kdLoad";
  if (!RegisterClass(&wc)) return 0;
  HWND window = CreateWindow("kdLoad", "Kordin 3.07 Loader", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 50, 50,
                             300, 150, 0, 0, instance, nullptr);
  if (window) ShowWindow(window, SW_SHOWMINNOACTIVE);
  return window;
}

int run_loader() {
  // The order matters: CreateWindow sends WM_CREATE before it returns, and that handler already
  // calls the bound init. A failed start returns 0, the same code as a normal quit.
  if (!bind_imports()) return 0;
  const HINSTANCE instance = load_own_resources();
  if (!instance || !create_loader_window(instance)) return 0;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace kdload

extern "C" LRESULT KDWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  using kdload::g_imports;
  switch (message) {
    case WM_CREATE: g_imports.init(); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
      BeginPaint(window, &ps);
      g_imports.form_frame(window);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (wparam == kdload::kExitCommand) {
        g_imports.kill();
        PostMessage(window, WM_CLOSE, 0, 0);
      }
      break;
    case WM_SYSCOMMAND:
      // The engine refuses (0, after saying why) while other programs still use it.
      if ((wparam & 0xFFF0) == SC_CLOSE && !g_imports.deallocate()) return 1;
      break;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProc(window, message, wparam, lparam);
}
