// kx_add_test: FOCUS
// The rich-text editor of a rich-text column through real windows: shown over the
// current cell with the item's document, typed into, its document taken back into the
// item when the cell is left; a document the control cannot read; the table-blob editor.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "control/edit_table.h"
#include "control/report_ops.h"
#include "control/richtext_host.h"
#include "control/tests/editor_fixture.h"
#include "control/tests/paint_fixture.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/notify.h"
#include "core/gob_record.h"
#include "kxrichtext/kxrichtext.h"
#include "kxsupport/utf8.h"
#include "model/gridvale.h"
#include "rowdata/accept_text.h"

namespace {

using kxsupport::Narrow;
using painttest::ClassOf;
using painttest::Pump;

// Drives the rich-text editors through real windows and checks what reaches the items. The report
// has a readable document in row 1 and one with unclosed groups in row 2, each beside a plain
// column that serves as the place to move to. The document goes back into its item when the cell
// is left, so tests change the current cell before they read the item. The blob editor is shown
// and hidden directly through the host object, and HearBlobEditor records the event it sends.
const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=0)\r\ndetail(height=60)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(4000) name=doc dbname=\"doc\")\r\n"
    L" column=(type=char(10) name=name dbname=\"name\"))\r\n"
    L"column(band=detail id=1 x=\"10\" y=\"4\" height=\"50\" width=\"200\" name=doc richedit.limit=0)\r\n"
    L"column(band=detail id=2 x=\"220\" y=\"4\" height=\"20\" width=\"60\" name=name)\r\n"
    L"data(\"{\\rtf1\\ansi Hello world\\par}\", \"ann\", \"{\\rtf1 {\\b unclosed\", \"bob\")\r\n";

// Column numbers in the order of the table section, counted from 1, so kName is 2.
enum { kDoc = 1, kName };

// The plain text an editor shows.
std::wstring Plain(HWND editor) {
  const LRESULT length = SendMessageW(editor, KXRTC_MSG_PLAIN_LENGTH, 0, 0);
  // One extra character leaves room for the terminator, and a negative answer counts as empty.
  // Hello world has 11 characters, so the buffer holds 12 and is cut back to 11 below.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(editor, KXRTC_MSG_GET_PLAIN, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

struct Heard {
  int code = 0;
  uint32_t row = 0;
  std::wstring name;
};

LRESULT CALLBACK HearBlobEditor(HWND window, UINT, WPARAM wParam, LPARAM, void* object, uint32_t) {
  auto* heard = static_cast<Heard*>(object);
  // The notification code travels in the high word of wParam.
  heard->code = HIWORD(wParam);
  if (GVInstance* instance = gvInstanceFromWindow(window)) {
    heard->row = instance->eventArgs[0];
    // The name travels as the second argument word.
    if (const auto* name = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(instance->eventArgs[1])))
      heard->name = name;
  }
  return 0;
}

class RichTextEditor : public painttest::EditorTest {
 protected:
  RichTextEditor() : EditorTest(kReport, 320, 200) {}
  void SetUp() override {
    EditorTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // module.
    ASSERT_NE(gvRichTextModule(), nullptr) << "the rich-text control module is built beside the engine";
  }
};

TEST_F(RichTextEditor, ACurrentRichTextCellShowsTheItemsDocumentOverTheCell) {
  HWND editor = Edit(1, kDoc);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(ClassOf(editor), KXRTC_WINDOW_CLASS);
  EXPECT_EQ(GetParent(editor), control.window);
  EXPECT_TRUE(IsWindowVisible(editor));
  EXPECT_EQ(Plain(editor), L"Hello world");
  RECT rect;
  GetWindowRect(editor, &rect);
  // Turns both corners from screen into client coordinates of the control, the system editRect
  // uses. The expected 200 by 50 are the width and height of the doc column in kReport.
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, instance->editRect.left);
  EXPECT_EQ(rect.top, instance->editRect.top);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 50);
  // The focus lies in the control's own edit window inside the editor.
  EXPECT_TRUE(SendMessageW(editor, KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(GetFocus()), 0));
  // Another cell hides it again.
  HWND plain = Edit(1, kName);
  EXPECT_NE(plain, editor);
  EXPECT_FALSE(IsWindowVisible(editor));
  EXPECT_EQ(Edit(2, kDoc), editor);  // one editor window serves every row
}

TEST_F(RichTextEditor, TypedTextIsStoredInTheItemWhenTheCellIsLeft) {
  HWND editor = Edit(1, kDoc);
  ASSERT_NE(editor, nullptr);
  HWND inner = GetFocus();
  ASSERT_TRUE(SendMessageW(editor, KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(inner), 0));
  // Puts the caret before the first character, so the typed text lands in front and the document
  // reads Big Hello world.
  SendMessageW(inner, EM_SETSEL, 0, 0);
  for (wchar_t c : std::wstring(L"Big ")) SendMessageW(inner, WM_CHAR, c, 1);
  // The control heard of the edit through the editor's notification.
  EXPECT_TRUE(instance->stateFlags & GV_STATE_EDIT_CHANGED);
  // Moving to the other column of the same row is what stores the document, so the item is read
  // only after this.
  EXPECT_EQ(gvReportSetCurrentCell(report, 1, kName), 0);
  const std::wstring stored = Item(1, kDoc);
  EXPECT_EQ(stored.rfind(L"{\\rtf", 0), 0u) << "[" << Narrow(stored) << "]";
  EXPECT_NE(stored.find(L"Big Hello world"), std::wstring::npos) << Narrow(stored);
  EXPECT_EQ(Item(2, kDoc), L"{\\rtf1 {\\b unclosed");
}

TEST_F(RichTextEditor, ADocumentTheControlCannotReadIsKeptAndShownReadOnly) {
  HWND editor = Edit(2, kDoc);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(Plain(editor), L"");
  EXPECT_EQ(SendMessageW(editor, KXRTC_MSG_GET_OPTION, KXRTC_OPT_DISPLAYONLY, 0), 1);
  // The editor shows nothing for this document, and leaving the cell must not write that emptiness
  // over the stored text.
  EXPECT_EQ(gvReportSetCurrentCell(report, 2, kName), 0);
  EXPECT_EQ(Item(2, kDoc), L"{\\rtf1 {\\b unclosed");
  // A readable one afterwards is editable again.
  editor = Edit(1, kDoc);
  // One window serves all rows, so the display-only option set for row 2 has to be taken back for
  // a readable document.
  EXPECT_EQ(SendMessageW(editor, KXRTC_MSG_GET_OPTION, KXRTC_OPT_DISPLAYONLY, 0), 0);
}

TEST_F(RichTextEditor, TheBlobEditorShowsOverItsCellAndTellsTheHostWhenItHides) {
  GVRichTextHost* host = report->RichTextHost();
  ASSERT_NE(host, nullptr);
  GVGobRecord blob{};
  blob.kind = GV_GOB_TABLEBLOB;
  wchar_t name[] = L"notes";
  blob.name = name;
  // The rectangle is in client coordinates of the control: 5 to 105 across and 6 to 46 down, which
  // gives the height of 40 checked below.
  host->ShowBlobEditor(&blob, 0, 0x1, RECT{5, 6, 105, 46});
  HWND editor = FindWindowExW(control.window, nullptr, KXRTC_WINDOW_CLASS, nullptr);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(IsWindowVisible(editor));
  RECT rect;
  GetWindowRect(editor, &rect);
  MapWindowPoints(nullptr, control.window, reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.bottom - rect.top, 40);
  EXPECT_EQ(SendMessageW(editor, KXRTC_MSG_GET_OPTION, KXRTC_OPT_DISPLAYONLY, 0), 1);
  EXPECT_TRUE(SendMessageW(editor, KXRTC_MSG_OWNS_WINDOW, reinterpret_cast<WPARAM>(GetFocus()), 0));

  Heard heard;
  // The mask and the callback are set only after the editor is up, so what is heard comes from
  // hiding it.
  instance->eventMask = 0x800;
  instance->hostObject = &heard;
  gvSetHostCallback(instance, HearBlobEditor, 0);
  host->HideBlobEditor();
  EXPECT_FALSE(IsWindowVisible(editor));
  EXPECT_EQ(heard.code, 3090);
  EXPECT_EQ(heard.row, 2u);
  EXPECT_EQ(heard.name, L"notes");
  // The callback and the pointer are cleared because Heard is a local, and a later event would
  // otherwise reach it after it has gone.
  gvSetHostCallback(instance, nullptr, 0);
  instance->hostObject = nullptr;
}

}  // namespace
