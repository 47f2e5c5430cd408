// The selection shown in the frame (message 1064): the current control's escaped text in
// the edit pane, its alignment and layout toggles on the painter bar, the defaults without
// a current control.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_base.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/selection_display.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "layout/tests/painter_context_fixture.h"

namespace {

// The result can be null, so each test asserts on it before allocating from its pool.
SyIdeContext* Ide() { return painter_tests::PainterIde(L"GvdesignSelectionTests"); }

// The initialiser of the static writes the source once, on the first call. Later calls return the
// same path, so they see the file as it then stands.
std::wstring Report() {
  static const std::wstring path = [] {
    const std::wstring made = kxsupport::FreshTempPath(L"gvsel", L"r.srd");
    pgvWriteSourceText(made.c_str(),
                       L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
                       L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
                       L"retrieve=\"select a from t\")\r\n"
                       L"text(band=header text=\"x\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=t_x)\r\n"
                       L"rectangle(band=header x=\"50\" y=\"1\" height=\"10\" width=\"20\" name=r_1)\r\n");
    return made;
  }();
  return path;
}

// Walks the canvas's gobs in order and returns the first whose record has exactly this name, case
// included. Gobs without a record or a name are passed over, and null means no match, so callers
// assert on the result.
KXDrawGob* Named(GvPainterContext* context, const wchar_t* name) {
  for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob))
    if (GvControlRecord* record = pgvRecordOf(context, gob); record && record->name && wcscmp(record->name, name) == 0)
      return gob;
  return nullptr;
}

// Reads pane 0. The zeroed buffer reads as an empty string if nothing is written to it.
std::wstring Pane(HWND frame) {
  wchar_t text[600] = {};
  SyGetPaneText(frame, 0, text, 600);
  return text;
}

}  // namespace

TEST(SelectionDisplay, PaneTextsAreEscapedAndCut) {
  // The limit of 256 is checked against the escaped length and never splits a pair. In the last
  // row 255 letters leave room for one more step, so the first tab adds both "~" and "t", giving
  // 257 characters, and the second tab is dropped.
  const struct {
    std::wstring text, shown;
  } cases[] = {
      {L"plain", L"plain"},
      {L"a\tb\nc\vd\fe\rf", L"a~tb~nc~vd~fe~rf"},
      {L"~x~~", L"~~x~~~~"},
      {L"", L""},
      {std::wstring(300, L'w'), std::wstring(256, L'w')},
      {std::wstring(255, L'w') + L"\t\t", std::wstring(255, L'w') + L"~t"},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvEscapePaneText(c.text.c_str()), c.shown);
  EXPECT_EQ(pgvEscapePaneText(nullptr), L"");
}

TEST(SelectionDisplay, CurrentControlOnThePaneAndTheBar) {
  ASSERT_NE(Ide(), nullptr);
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  // The zero fill clears the fields not set below and supplies the terminator that wcsncpy leaves
  // out when it stops at 259 characters.
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, Report().c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  HWND frame = PGV_Create(0, 0, 0, request, Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  ASSERT_NE(context, nullptr);
  KXDrawGob* text = Named(context, L"t_x");
  KXDrawGob* shape = Named(context, L"r_1");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(shape, nullptr);

  // The carriage return, the line feed and the tilde each become two characters in the pane.
  kxDrawSetTextString(context->canvas, text, L"two\r\nlines~", 1);
  kxDrawSetTextAlign(context->canvas, text, 1);
  // The two flags show up in different places: the first as the checked toggle 1802, the second as
  // the slide choice 1804 on the bar.
  pgvRecordOf(context, text)->flags |= GV_RECORD_SLIDE_LEFT | GV_RECORD_SLIDE_ALL_ABOVE;
  context->currentControl = text;
  // Assigning currentControl alone does not refresh the frame; this message does. SendMessageW
  // returns only after it is handled, so the pane and the states can be read at once.
  SendMessageW(frame, 1064, 0, 0);
  EXPECT_EQ(Pane(frame), L"two~r~nlines~~");
  // Alignment 1 set above checks 1096, and 1092 must then be unchecked; 4 is the checked state and
  // 0 the unchecked one.
  EXPECT_EQ(SyGetCommandState(frame, 1096), 4);  // right
  EXPECT_EQ(SyGetCommandState(frame, 1092), 0);
  EXPECT_EQ(SyGetCommandState(frame, 1802), 4);  // slide left
  EXPECT_EQ(SyGetCommandState(frame, 1808), 0);
  EXPECT_EQ(context->bar.slide, 1804);
  EXPECT_NE(context->flags & 0x8000u, 0u);

  // A shape has no text: the pane is emptied, the toggles follow its record.
  context->currentControl = shape;
  SendMessageW(frame, 1064, 0, 0);
  EXPECT_EQ(Pane(frame), L"");
  EXPECT_EQ(SyGetCommandState(frame, 1802), 0);
  // The rectangle's record has neither slide flag, so the choice goes from 1804 to 1812.
  EXPECT_EQ(context->bar.slide, 1812);

  // Without a current control the bar shows its defaults.
  context->currentControl = text;
  // Showing the text control again checks 1096 and 1802 first, so the defaults tested below must
  // replace real settings and cannot be left over from the shape.
  SendMessageW(frame, 1064, 0, 0);
  context->currentControl = nullptr;
  SendMessageW(frame, 1064, 0, 0);
  EXPECT_EQ(SyGetCommandState(frame, 1092), 4);
  EXPECT_EQ(SyGetCommandState(frame, 1802), 0);

  // The edits above are discarded: the modified mark is cleared before the close, which goes to
  // the frame's parent window.
  context->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}

// The texts of a loaded report reach the canvas as the report holds them, "~" and quotes
// included, and the pane shows them escaped once.
TEST(SelectionDisplay, LoadedTextsKeepTheirMarks) {
  ASSERT_NE(Ide(), nullptr);
  const std::wstring path = kxsupport::FreshTempPath(L"gvsel", L"marks.srd");
  pgvWriteSourceText(
      path.c_str(),
      L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
      L"summary(height=0)\r\nfooter(height=0)\r\ntable(column=(type=long name=a dbname=\"t.a\") "
      L"retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"ab~~cd\" x=\"1\" y=\"1\" height=\"10\" width=\"40\" name=t_a)\r\n"
      L"text(band=header text=\"x y~~n~\"q~\"\" x=\"1\" y=\"12\" height=\"10\" width=\"40\" name=t_b)\r\n");
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  HWND frame = PGV_Create(0, 0, 0, request, Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  ASSERT_NE(context, nullptr);
  // Loading removes one level of escaping and the pane adds one. For t_b the source holds ~~n, the
  // canvas a tilde followed by the letter n, not a line feed, and the pane ~~n again. The source's
  // ~" loads as a plain quote, which the pane leaves unescaped.
  const struct {
    const wchar_t *name, *text, *pane;
  } cases[] = {
      {L"t_a", L"ab~cd", L"ab~~cd"},
      {L"t_b", L"x y~n\"q\"", L"x y~~n\"q\""},
  };
  for (const auto& c : cases) {
    KXDrawGob* gob = Named(context, c.name);
    ASSERT_NE(gob, nullptr) << c.name;
    // A null text is compared as an empty one.
    const wchar_t* shown = kxDrawGetText(context->canvas, gob);
    EXPECT_STREQ(shown ? shown : L"", c.text) << c.name;
    context->currentControl = gob;
    SendMessageW(frame, 1064, 0, 0);
    EXPECT_EQ(Pane(frame), c.pane) << c.name;
  }
  context->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}
