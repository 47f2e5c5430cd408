// kx_add_test: FOCUS
// The format of the selection in the current rich-text editor, as a host reaches it through
// the semantic table (slots 184-193), and the control's own procedure called past a host's
// subclass (slot 183).
#include "gvnetengine/gvnetengine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One inline data row, so no database is needed: column 1 (doc) holds rich text reading "Hello
// world", column 2 (name) holds the plain "ann". The tests address them as Current(1, 1) and
// Current(1, 2), and the single row is why the row count expected further down is 1.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\n"
    L"header(height=0)\r\ndetail(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(4000) name=doc dbname=\"doc\") column=(type=char(10) name=name dbname=\"name\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"4\" height=\"50\" width=\"200\" name=doc richedit.limit=0 "
    L"tabsequence=10)\r\n"
    L"column(band=detail id=2 x=\"220\" y=\"4\" height=\"20\" width=\"60\" name=name tabsequence=20)\r\n"
    L"data(\"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello world\\par}\", \"ann\")\r\n";

// Differs from each status and value the tests expect, so an out parameter still holding it was
// not written by the call.
constexpr int32_t kUnset = 12345;

// googletest builds a new fixture for each test, so formatting or subclassing done in one does not
// reach the next one's control.
class RichTextFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_.Loaded()) << engine_.Error();
    auto external = engine_.ByOrdinal<GV_PFN_CreateExternalFunctions>(GV_ORDINAL_CreateExternalFunctions);
    auto semantic = engine_.ByOrdinal<GV_PFN_CreateSemanticFunctions>(GV_ORDINAL_CreateSemanticFunctions);
    ASSERT_TRUE(external && semantic) << engine_.Error();
    ext_ = external();
    sem_ = semantic();
    ASSERT_TRUE(ext_ && sem_);
    wchar_t error[512] = {};
    ext_->lpVtbl->Create(ext_, kReport, nullptr, error, 0, &instance_);
    ASSERT_NE(instance_, nullptr) << std::string(error, error + wcslen(error));
    ext_->lpVtbl->InitData(ext_, instance_);
    // The parent must be visible: IsWindowVisible, which Editor() relies on, is false for a child
    // of a hidden parent.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ext_->lpVtbl->CreateControlEx(ext_, 0, L"", L"", WS_CHILD | WS_VISIBLE, 0, 0, 320, 150, parent_, 1, 0, instance_,
                                  &window_);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Destroying the parent destroys the control window with it, while both interfaces are still
    // held. The null checks matter because TearDown also runs after an ASSERT has cut SetUp short.
    if (parent_) DestroyWindow(parent_);  // the control window owns the instance
    if (sem_) sem_->lpVtbl->Release(sem_);
    if (ext_) ext_->lpVtbl->Release(ext_);
  }
  const IKX_GV_SemanticFunctionsVtbl* S() const { return sem_->lpVtbl; }
  // Makes the cell current: the slot's status.
  int32_t Current(int32_t row, int32_t column) {
    int32_t out = kUnset;
    SetFocus(window_);  // as a click would
    S()->SetRow(sem_, instance_, row, &out);
    // Skipped when the row was refused, so that the row's negative status is what the caller sees.
    if (out >= 0) S()->SetColumn(sem_, instance_, column, &out);
    // The editor is placed over the cell when the control paints.
    InvalidateRect(window_, nullptr, TRUE);
    // Sends the paint at once instead of leaving it queued; the loop below then drains what was
    // posted, without blocking when the queue is empty.
    UpdateWindow(window_);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return out;
  }
  // The rich-text editor shown over the current cell.
  HWND Editor() const {
    // Looks at direct children only, in z-order, and returns the first visible one that is not a
    // plain edit box, or null if there is none.
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[64] = {};
      GetClassNameW(child, name, 64);
      if (IsWindowVisible(child) && std::wstring(name) != L"Edit" && std::wstring(name) != L"EDIT") return child;
    }
    return nullptr;
  }

  GvEngineModule engine_;
  IKX_GV_ExternalFunctions* ext_ = nullptr;
  IKX_GV_SemanticFunctions* sem_ = nullptr;
  GVInstance* instance_ = nullptr;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(RichTextFormat, TheSelectionsFormatIsReadAndSetInTheCurrentEditor) {
  int32_t value = kUnset, status = kUnset;
  // A plain cell has no rich-text editor.
  ASSERT_GE(Current(1, 2), 0);
  // The two results are separate: the return value stays 1 because the instance is valid, while
  // the status reports that the current cell has no such editor.
  EXPECT_EQ(S()->RichTextGetFlag(sem_, instance_, 0, &value, &status), 1);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(value, kUnset);
  EXPECT_EQ(S()->RichTextSetValue3152(sem_, instance_, 14, &status), 1);
  EXPECT_EQ(status, -1);

  ASSERT_GE(Current(1, 1), 0);
  HWND editor = Editor();
  ASSERT_NE(editor, nullptr);
  // Editor() returns an outer window; its first child takes the selection messages.
  HWND edit = FindWindowExW(editor, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, EM_SETSEL, 0, 5);  // "Hello"

  // Index 0-5 against the setter's arguments (bold, underline, superscript, subscript,
  // italic, strikeout): each flag set alone reads back at its own index only.
  const int index[6] = {0, 5, 3, 4, 1, 2};
  // Example: k = 1 sets underline alone, and index[1] is 5, so only index 5 may read 1. The other
  // five arguments are 0, which also has to clear the flag left by the previous pass.
  for (int k = 0; k < 6; ++k) {
    int32_t v[6] = {0, 0, 0, 0, 0, 0};
    v[k] = 1;
    ASSERT_EQ(S()->RichTextSetFlags(sem_, instance_, v[0], v[1], v[2], v[3], v[4], v[5], &status), 1);
    EXPECT_EQ(status, 0);
    for (int i = 0; i < 6; ++i) {
      // Reset for each read, so a value left from the previous index cannot pass for an answer.
      value = kUnset;
      ASSERT_EQ(S()->RichTextGetFlag(sem_, instance_, i, &value, &status), 1);
      EXPECT_EQ(status, 0) << k << " " << i;
      EXPECT_EQ(value, i == index[k] ? 1 : 0) << "argument " << k << " index " << i;
    }
  }
  value = kUnset;
  // One past the last index, 5: the status is -2 and the value is left alone.
  EXPECT_EQ(S()->RichTextGetFlag(sem_, instance_, 6, &value, &status), 1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(value, kUnset);

  // Only "Hello" is selected here. The bold, and the settings that follow, make it differ from "
  // world", which the mixed-selection checks below depend on.
  ASSERT_EQ(S()->RichTextSetFlags(sem_, instance_, 1, 0, 0, 0, 0, 0, &status), 1);  // bold
  EXPECT_EQ(S()->RichTextSetValue3151(sem_, instance_, RGB(10, 20, 30), &status), 1);
  EXPECT_EQ(S()->RichTextSetValue3152(sem_, instance_, 16, &status), 1);
  EXPECT_EQ(S()->RichTextSetText3154(sem_, instance_, L"Courier New", &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S()->RichTextGetValue3151(sem_, instance_, &value, &status), 1);
  EXPECT_EQ(value, static_cast<int32_t>(RGB(10, 20, 30)));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S()->RichTextGetValue3152(sem_, instance_, &value, &status), 1);
  EXPECT_EQ(value, 16);
  wchar_t* face = nullptr;
  EXPECT_EQ(S()->RichTextGetText3154(sem_, instance_, &face, &status), 1);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(std::wstring(face), L"Courier New");
  EXPECT_EQ(status, 0);
  // The host's alignment codes: 0 left, 1 centre, 2 right, 3 justified.
  for (int32_t alignment : {1, 2, 3, 0}) {
    // Taking 0 last makes left alignment a real change from 3, not just the state the text began
    // in.
    EXPECT_EQ(S()->RichTextSetAlignment(sem_, instance_, alignment, &status), 1);
    EXPECT_EQ(S()->RichTextGetAlignment(sem_, instance_, &value, &status), 1);
    EXPECT_EQ(value, alignment);
    EXPECT_EQ(status, 0);
  }

  // Over both words the selection is mixed.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(S()->RichTextGetFlag(sem_, instance_, 0, &value, &status), 1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(S()->RichTextGetValue3151(sem_, instance_, &value, &status), 1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(S()->RichTextGetValue3152(sem_, instance_, &value, &status), 1);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(S()->RichTextGetText3154(sem_, instance_, &face, &status), 1);
  EXPECT_EQ(status, -2);

  // A null handle: -13 and 0.
  EXPECT_EQ(S()->RichTextGetFlag(sem_, nullptr, 0, &value, &status), 0);
  EXPECT_EQ(status, GV_ERR_NO_INSTANCE);
  EXPECT_EQ(S()->RichTextSetText3154(sem_, nullptr, L"x", &status), 0);
  EXPECT_EQ(status, GV_ERR_NO_INSTANCE);
}

WNDPROC g_original = nullptr;
int g_subclassCalls = 0;
// Forwards each message, so the control behaves as before, but counts only the row-count one;
// other traffic to the window cannot disturb the count.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GV_MSG_ROW_COUNT) ++g_subclassCalls;
  return CallWindowProcW(g_original, window, message, wParam, lParam);
}

TEST_F(RichTextFormat, TheControlsProcedureIsCalledPastAHostsSubclass) {
  g_original =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  int32_t result = kUnset;
  EXPECT_EQ(S()->CallControlProc(sem_, instance_, GV_MSG_ROW_COUNT, 0, 0, &result), 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(g_subclassCalls, 0);
  // The same message sent the ordinary way does pass through the subclass, which proves it was
  // installed and that the zero above means it was bypassed.
  EXPECT_EQ(SendMessageW(window_, GV_MSG_ROW_COUNT, 0, 0), 1);
  EXPECT_EQ(g_subclassCalls, 1);
  // Put back before TearDown, so the control is destroyed under its own procedure.
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
  // With a null handle the result is expected to be overwritten with 0, so it must not already be
  // 0.
  result = kUnset;
  EXPECT_EQ(S()->CallControlProc(sem_, nullptr, GV_MSG_ROW_COUNT, 0, 0, &result), 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
