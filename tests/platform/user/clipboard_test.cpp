// The clipboard: text and packed bitmaps by format, who may open it, what it frees, and the
// system clipboard of the SDL display.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/system_clipboard.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/tasks.h"
#include "platform/user/clipboard.h"
#include "tests/platform/user/window_test_support.h"
#include "tests/platform/user/xvfb_server.h"
#include "tests/support/services.h"

namespace {

using kordin::kernel::global_blocks_in_use;

HGLOBAL block_of(const void* data, size_t size) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
  std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

HGLOBAL text_block(const std::string& text) { return block_of(text.c_str(), text.size() + 1); }

std::vector<uint8_t> bytes_of(HGLOBAL block) {
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> out(p, p + GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

// A 2x2 picture of 4 bits per pixel: header, 16 colours, two rows of 4 bytes.
std::vector<uint8_t> packed_dib() {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 4;
  std::vector<uint8_t> dib(sizeof h + 16 * sizeof(RGBQUAD) + 8);
  std::memcpy(dib.data(), &h, sizeof h);
  for (size_t i = sizeof h; i < dib.size(); ++i) dib[i] = static_cast<uint8_t>(i * 7);
  return dib;
}

std::vector<UINT> g_messages;

LRESULT owner_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROYCLIPBOARD) g_messages.push_back(m);
  return DefWindowProc(h, m, w, l);
}

class Clipboard : public kordin::test::Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = owner_proc;
      wc.lpszClassName = "ClipboardOwner";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_messages.clear();
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    CloseClipboard();
    baseline_ = global_blocks_in_use();
  }
  HWND make() {
    return keep(CreateWindow("ClipboardOwner", "", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr));
  }
  int baseline_ = 0;
};

TEST_F(Clipboard, HoldsTextAndPackedBitmapsByFormat) {
  const HWND owner = make();
  const std::vector<uint8_t> dib = packed_dib();
  const HGLOBAL text = text_block("Caf\xE9 au lait");
  const HGLOBAL picture = block_of(dib.data(), dib.size());
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  EXPECT_EQ(SetClipboardData(CF_DIB, picture), picture);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardOwner(), owner);

  // Another window reads what the owner left; the handles are the blocks that were set.
  const HWND reader = make();
  ASSERT_TRUE(OpenClipboard(reader));
  EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), static_cast<UINT>(CF_DIB));
  EXPECT_EQ(EnumClipboardFormats(CF_DIB), 0u);
  EXPECT_EQ(GetClipboardData(CF_TEXT), text);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "Caf\xE9 au lait");
  GlobalUnlock(text);
  EXPECT_EQ(bytes_of(GetClipboardData(CF_DIB)), dib);
  EXPECT_EQ(GetClipboardData(CF_BITMAP), 0);
  ASSERT_TRUE(CloseClipboard());

  // The shortcuts of the window system's controls go through the same calls.
  EXPECT_TRUE(kordin::user::put_clipboard_text(reader, "second"));
  EXPECT_EQ(kordin::user::clipboard_text(0), "second");
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(GetClipboardOwner(), reader);
}

TEST_F(Clipboard, OpensForOneWindowAtATime) {
  const HWND a = make(), b = make();
  EXPECT_FALSE(OpenClipboard(0x7FFE));  // not a window
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_TRUE(OpenClipboard(a));  // its opener may open it again
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  std::thread([] {
    // Another task can neither open it nor close it for the opener.
    EXPECT_FALSE(OpenClipboard(0));
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(EmptyClipboard());
  }).join();
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), 0);

  // Nothing changes through a clipboard the caller has not opened.
  const HGLOBAL text = text_block("x");
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), 0);
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0);
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  EXPECT_EQ(GlobalFree(text), 0);  // still the caller's

  // A window destroyed with the clipboard open holds it no longer.
  ASSERT_TRUE(OpenClipboard(b));
  DestroyWindow(b);
  EXPECT_TRUE(OpenClipboard(a));
  EXPECT_TRUE(CloseClipboard());
}

TEST_F(Clipboard, FreesWhatItHoldsAndTellsTheOwner) {
  const HWND owner = make();
  const std::vector<uint8_t> dib = packed_dib();
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  const HGLOBAL first = text_block("first");
  ASSERT_TRUE(SetClipboardData(CF_TEXT, first));
  // Setting a format again frees the block it held.
  ASSERT_TRUE(SetClipboardData(CF_TEXT, text_block("again")));
  EXPECT_EQ(GlobalSize(first), 0u);
  const HGLOBAL picture = block_of(dib.data(), dib.size());
  ASSERT_TRUE(SetClipboardData(CF_DIB, picture));
  EXPECT_EQ(global_blocks_in_use(), baseline_ + 2);

  // Refused: a format it does not hold, no block, one block under two formats.
  const HGLOBAL spare = text_block("spare");
  EXPECT_EQ(SetClipboardData(CF_BITMAP, spare), 0);
  EXPECT_EQ(SetClipboardData(CF_TEXT, 0), 0);
  EXPECT_EQ(SetClipboardData(CF_TEXT, picture), 0);
  EXPECT_EQ(GlobalFree(spare), 0);
  ASSERT_TRUE(CloseClipboard());

  const HWND next = make();
  ASSERT_TRUE(OpenClipboard(next));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(global_blocks_in_use(), baseline_);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(g_messages, std::vector<UINT>{WM_DESTROYCLIPBOARD});
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), next);
}

// Under a private X server the SDL display shares the system clipboard: text crosses it as
// UTF-8 both ways, and text another program copies replaces what the clipboard held.
TEST_F(Clipboard, SharesTextWithTheSystemClipboardOfTheSdlDisplay) {
  EXPECT_FALSE(kordin::display::system_clipboard_present());  // headless keeps its own
  {
    kordin::test::SdlOnXvfb screen;
    KORDIN_REQUIRE_SERVICE("Xvfb", screen.server_ready(), screen.why_not());
    ASSERT_TRUE(screen.open()) << screen.why_not();
    ASSERT_TRUE(kordin::display::system_clipboard_present());

    const std::vector<uint8_t> dib = packed_dib();
    ASSERT_TRUE(OpenClipboard(0));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(CF_TEXT, text_block("Caf\xE9 \x80 5")));
    ASSERT_TRUE(SetClipboardData(CF_DIB, block_of(dib.data(), dib.size())));
    ASSERT_TRUE(CloseClipboard());
    std::string seen;
    ASSERT_TRUE(kordin::display::system_clipboard_text(seen));
    EXPECT_EQ(seen, "Caf\xC3\xA9 \xE2\x82\xAC 5");
    EXPECT_EQ(CountClipboardFormats(), 2);  // what it wrote itself changes nothing

    ASSERT_TRUE(kordin::display::put_system_clipboard_text("Gr\xC3\xBC\xC3\x9F" "e \xE2\x84\xA2"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(kordin::user::clipboard_text(0), "Gr\xFC\xDF" "e \x99");
    EXPECT_EQ(GetClipboardOwner(), 0);
  }
  EXPECT_EQ(kordin::user::clipboard_text(0), "Gr\xFC\xDF" "e \x99");  // kept once headless
}

}  // namespace
