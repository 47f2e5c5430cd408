// kxlibrary's PL_UtilOpenEntry through its export on kxsystem's host: the painter request
// it hands the IDE frame (painter code, kind, name, library, text value), nothing for a type
// without a painter, and a name or library path longer than the request's 259 characters
// refused with the painter's box instead of sent cut.
#include <windows.h>

#include <string>
#include <vector>

#include "kxsystem.h"
#include "painter/library_painter_service.h"

#include <gtest/gtest.h>

namespace {

using OpenEntryFn = int(WINAPI*)(PL_PainterContext*, const wchar_t*, const wchar_t*, int32_t, int, const wchar_t*, int,
                                 SyIdeContext*);

// What the frame was sent since the last reset, kept as plain text so that a test can compare
// whole lists.
struct Heard {
  std::vector<std::wstring> boxes;
  std::vector<std::wstring> requests;  // "KIND CODE NAME|LIBRARY[|VALUE]"
};

// Global because the listener is registered with a null user pointer and has no other way to reach
// the running test.
Heard g_heard;

// Copies everything into strings during the call, so no test holds on to the request itself.
void CALLBACK Listen(void*, int event, uint32_t code, uintptr_t, intptr_t l, const wchar_t*, const wchar_t* text2) {
  if (event == KXS_EVENT_BOX) g_heard.boxes.push_back(text2 ? text2 : L"");
  if (event != KXS_EVENT_REQUEST || !l) return;
  const auto* request = reinterpret_cast<const SyPainterRequest*>(l);
  std::wstring line =
      std::to_wstring(request->kind) + L" " + std::to_wstring(code) + L" " + request->name + L"|" + request->library;
  // The value field is an integer that carries the address of a wide string. Zero leaves the third
  // part off: "0 1022 e|C:\lib.kxl|open" with a text, "0 1000 e|C:\lib.kxl" without.
  if (request->value) line += L"|" + std::wstring(reinterpret_cast<const wchar_t*>(request->value));
  g_heard.requests.push_back(line);
}

OpenEntryFn OpenEntry() {
  // Static, so the DLL is loaded once and stays loaded; the function pointer remains valid for all
  // tests of the process.
  static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
  return library ? reinterpret_cast<OpenEntryFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_UtilOpenEntry")))
                 : nullptr;
}

class OpenEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_ = KxsHostCreate(0);
    ASSERT_NE(ide_, nullptr);
    KxsHostSetListener(Listen, nullptr);
    // Cleared after the host is created and the listener set, so a test starts with empty lists.
    g_heard = Heard{};
    painter_.pool = ide_->pool;
    painter_.context = ide_;
    open_ = OpenEntry();
    ASSERT_NE(open_, nullptr);
  }
  // Detaches Listen, so nothing is recorded between tests.
  void TearDown() override { KxsHostSetListener(nullptr, nullptr); }

  SyIdeContext* ide_ = nullptr;
  PL_PainterContext painter_{};
  OpenEntryFn open_ = nullptr;
};

TEST_F(OpenEntryTest, SendsTheRequestOfTheEntryType) {
  struct Case {
    int32_t type;
    // Comes back as the request's kind: type 8 with mode 7 is heard as "7 1018".
    int mode;
    const wchar_t* text;
    const wchar_t* heard;  // null: nothing sent
  };
  // The last three rows expect silence. Type 16 appears twice to show that the mode alone can stop
  // a request: 7 is sent, -1 is not.
  const Case cases[] = {
      {6, 0, nullptr, L"0 1000 e|C:\\lib.kxl"},
      {7, 0, nullptr, L"0 1006 e|C:\\lib.kxl"},
      {8, 7, nullptr, L"7 1018 e|C:\\lib.kxl"},
      {9, 0, nullptr, L"0 1004 e|C:\\lib.kxl"},
      {11, 0, nullptr, L"0 1064 e|C:\\lib.kxl"},
      {12, 0, nullptr, L"0 1076 e|C:\\lib.kxl"},
      {13, 0, nullptr, L"0 1032 e|C:\\lib.kxl"},
      {14, 0, nullptr, L"0 1008 e|C:\\lib.kxl"},
      {15, 0, L"open", L"0 1022 e|C:\\lib.kxl|open"},
      {16, 7, nullptr, L"7 1002 e|C:\\lib.kxl"},
      {23, 0, nullptr, nullptr},
      {10, 0, nullptr, nullptr},
      {16, -1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // Reset for each row, since the comparison below is with the whole list.
    g_heard = Heard{};
    const int sent = open_(&painter_, L"C:\\lib.kxl", L"e", c.type, 1, c.text, c.mode, nullptr);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(sent, c.heard ? 1 : 0);
    EXPECT_EQ(g_heard.requests, c.heard ? std::vector<std::wstring>{c.heard} : std::vector<std::wstring>{});
    EXPECT_TRUE(g_heard.boxes.empty());
  }
}

TEST_F(OpenEntryTest, RefusesANameOrPathLongerThanTheRequestHolds) {
  const std::wstring longest(259, L'n'), tooLong(260, L'n');
  const std::wstring library = L"C:\\" + std::wstring(256, L'd');  // 259 characters
  // Name and library are both exactly at the limit, so this call shows that 259 itself is still
  // accepted.
  EXPECT_EQ(open_(&painter_, library.c_str(), longest.c_str(), 16, 1, nullptr, 0, nullptr), 1);
  // An ASSERT rather than an EXPECT, because the next line reads element 0.
  ASSERT_EQ(g_heard.requests.size(), 1u);
  EXPECT_EQ(g_heard.requests[0], L"0 1002 " + longest + L"|" + library);
  EXPECT_TRUE(g_heard.boxes.empty());

  // Cut, the name would open another entry: the painter's box says why nothing opens.
  g_heard = Heard{};
  EXPECT_EQ(open_(&painter_, library.c_str(), tooLong.c_str(), 16, 1, nullptr, 0, nullptr), 0);
  EXPECT_TRUE(g_heard.requests.empty());
  ASSERT_EQ(g_heard.boxes.size(), 1u);
  EXPECT_NE(g_heard.boxes[0].find(L"longer than 259 characters"), std::wstring::npos) << g_heard.boxes[0];

  g_heard = Heard{};
  // 259 characters plus the 6 of "\x.kxl" make 265. The name is short here, so the refusal can
  // only come from the path.
  const std::wstring deep = library + L"\\x.kxl";
  EXPECT_EQ(open_(&painter_, deep.c_str(), L"e", 16, 1, nullptr, 0, nullptr), 0);
  EXPECT_TRUE(g_heard.requests.empty());
  EXPECT_EQ(g_heard.boxes.size(), 1u);
}

TEST_F(OpenEntryTest, TakesNoPainterContextOrNamesAsNothing) {
  EXPECT_EQ(open_(nullptr, L"C:\\lib.kxl", L"e", 16, 1, nullptr, 0, nullptr), 0);
  // Null names are sent as empty strings. The single request expected below also proves that the
  // call before, without a painter context, sent nothing.
  EXPECT_EQ(open_(&painter_, nullptr, nullptr, 16, 1, nullptr, 0, nullptr), 1);
  ASSERT_EQ(g_heard.requests.size(), 1u);
  EXPECT_EQ(g_heard.requests[0], L"0 1002 |");
}

}  // namespace
