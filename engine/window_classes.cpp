#include "engine/window_classes.h"

#include <array>

#include "engine/engine_state.h"
#include "engine/seams.h"
#include "engine/task_settings.h"

namespace kordin::engine {

namespace {

std::array<WNDPROC, 3> g_procedures{};

constexpr const char* kClassNames[] = {"BrowseWindow", "FieldEdit", "MemoEdit"};

// The memo editor's menu by language.
const char* memo_menu(int language) {
  switch (language) {
    case kFrench: return "FMemoMenu";
    case kGerman: return "GMemoMenu";
    case kItalian: return "IMemoMenu";
    case kDutch: return "DMemoMenu";
    case kSpanish: return "SMemoMenu";
    default: return "MemoMenu";
  }
}

// Each class is registered with a procedure that hands its messages to the one its layer
// installed, looked up per message: a class registered before its layer was installed (a
// program's first task starting early, a test binary installing layers late) still reaches the
// right procedure, and nothing has to register it again.
template <EngineWindowClass which>
LRESULT class_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC installed = g_procedures[which];
  return installed ? installed(window, message, wparam, lparam)
                   : DefWindowProc(window, message, wparam, lparam);
}

constexpr WNDPROC kClassProcedures[] = {class_procedure<kBrowseWindowClass>,
                                        class_procedure<kFieldEditClass>,
                                        class_procedure<kMemoEditClass>};

WNDCLASS class_of(EngineWindowClass which, int language) {
  const HINSTANCE instance = engine().instance;
  WNDCLASS wc{};
  wc.lpfnWndProc = kClassProcedures[which];
  wc.hInstance = instance;
  wc.lpszClassName = kClassNames[which];
  switch (which) {
    case kBrowseWindowClass:
      wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
      wc.hIcon = LoadIcon(instance, "KDicon");
      wc.hCursor = LoadCursor(0, IDC_ARROW);
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
      break;
    case kFieldEditClass:
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      break;
    case kMemoEditClass:
      wc.style = CS_HREDRAW | CS_VREDRAW;
      wc.hIcon = LoadIcon(instance, "KDicon");
      wc.hCursor = LoadCursor(0, IDC_ARROW);
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      wc.lpszMenuName = memo_menu(language);
      break;
  }
  return wc;
}

}  // namespace

void set_window_class_procedure(EngineWindowClass which, WNDPROC procedure) {
  g_procedures[which] = procedure;
}

bool register_window_classes(int language) {
  for (EngineWindowClass which : {kBrowseWindowClass, kFieldEditClass, kMemoEditClass}) {
    WNDCLASS existing{};
    if (GetClassInfo(engine().instance, kClassNames[which], &existing)) continue;
    const WNDCLASS wc = class_of(which, language);
    if (!RegisterClass(&wc)) return false;
  }
  return true;
}

}  // namespace kordin::engine
