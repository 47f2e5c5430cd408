// kx_add_test: CLIPBOARD
// Deleting, copying, pasting and duplicating the layout's controls through the frame's
// commands, their undo records, and the process-wide holding list behind the clipboard.
// What the painter writes afterwards is compiled by the engine and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_string.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/painter_module.h"
#include "layout/data_definition.h"
#include "shell/control_clipboard.h"
#include "shell/control_delete.h"
#include "shell/painter.h"
#include "shell/saved_controls.h"
#include "shell/selection_editing.h"
#include "shell/undo_records.h"

namespace {

SyIdeContext* Ide() {
  static SyIdeContext* ide = [] {
    KcSetQuiet(1);
    SyIdeContext* made = KxsHostCreate(0);
    kxgvd::SetModule(GetModuleHandleW(nullptr));
    KXGVD_Init(GetModuleHandleW(nullptr));
    pgvRegisterClipboardFormat();
    wchar_t root[64];
    swprintf(root, 64, L"Software\\GvdesignLayoutEditTests\\%lu", GetCurrentProcessId());
    KxsHostSetRegistryRoot(root);
    SyRegSetValue(made, L"Layout\\Default", L"Gridvale", L"KXTR{0 GVLO{1 }100 }");
    return made;
  }();
  return ide;
}

const wchar_t kHead[] =
    L"release 17;\r\ngridvale(units=1 processing=0)\r\nheader(height=40)\r\ndetail(height=20)\r\n"
    L"summary(height=0)\r\nfooter(height=0)\r\n";

// The test report: two columns, a text and a rectangle in the header, a column control of b.
std::wstring Report(const wchar_t* name, const std::wstring& body) {
  const std::wstring made = kxsupport::FreshTempPath(L"gvedit", name);
  pgvWriteSourceText(made.c_str(), (kHead + body).c_str());
  return made;
}

const std::wstring kBody =
    L"table(column=(type=long name=a dbname=\"t.a\") column=(type=long name=b dbname=\"t.b\") "
    L"retrieve=\"select a, b from t\")\r\n"
    L"text(band=header text=\"Heading\" x=\"1\" y=\"2\" height=\"10\" width=\"40\" name=t_x)\r\n"
    L"rectangle(band=header x=\"50\" y=\"1\" height=\"12\" width=\"20\" name=r_1)\r\n"
    L"column(band=detail id=2 x=\"5\" y=\"1\" height=\"14\" width=\"30\" name=b)\r\n";

std::vector<std::wstring> g_boxes;
std::vector<UINT> g_statuses;
void CALLBACK Hear(void*, int event, uint32_t code, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
  if (event == KXS_EVENT_STATUS) g_statuses.push_back(code);
}

struct Painter {
  explicit Painter(const std::wstring& path) {
    auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
    memset(request, 0, sizeof(GvOpenRequest));
    wcsncpy(request->path, path.c_str(), 259);
    request->requestKind = GV_REQUEST_FILE;
    request->recordKind = GV_RECORD_KIND;
    frame = PGV_Create(0, 0, 0, request, Ide());
    painter = frame ? gvd::PainterOfFrame(frame) : nullptr;
    context = painter ? painter->context() : nullptr;
  }
  ~Painter() {
    if (context) context->modified = 0;
    if (frame) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  }
  KXDrawGob* Named(const wchar_t* name) const {
    for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob))
      for (KXDrawGob* one : Flat(gob))
        if (GvControlRecord* record = pgvRecordOf(context, one);
            record && record->name && wcscmp(record->name, name) == 0)
          return one;
    return nullptr;
  }
  // The top-level gob, or the members of a selection group.
  std::vector<KXDrawGob*> Flat(KXDrawGob* gob) const {
    const GvControlRecord* record = pgvRecordOf(context, gob);
    if (!record || record->kind != GV_KIND_SELECTION) return {gob};
    std::vector<KXDrawGob*> members;
    for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, gob); m; m = kxDrawGetGroupNext(context->canvas, m))
      members.push_back(m);
    return members;
  }
  // The names of every control, in canvas order.
  std::wstring Names() const {
    std::wstring names;
    for (KXDrawGob* gob = kxDrawGetGobFirst(context->canvas); gob; gob = kxDrawGetGobNext(context->canvas, gob))
      for (KXDrawGob* one : Flat(gob))
        if (GvControlRecord* record = pgvRecordOf(context, one); record && record->name)
          names += (names.empty() ? L"" : L" ") + std::wstring(record->name);
    return names;
  }
  void Select(KXDrawGob* gob) const {
    pgvClearSelection(context);
    context->currentControl = gob;
    kxDrawSetGob(context->canvas, gob);
  }
  LRESULT Command(UINT id) const { return SendMessageW(frame, WM_COMMAND, id, 0); }
  std::wstring Description(bool redo) const {
    IKcString* text = nullptr;
    IKX_UndoManager* undo = painter->undo();
    if (FAILED(redo ? undo->GetRedoDescription(&text) : undo->GetUndoDescription(&text)) || !text) return L"";
    const wchar_t* value = nullptr;
    text->GetText(&value);
    std::wstring copy = value ? value : L"";
    text->Release();
    return copy;
  }
  // The report the painter would save, compiled by the engine: the answer to a request.
  // A save first dissolves a selection group into its members, as here.
  std::wstring Written(const wchar_t* request) const {
    pgvDissolveSelectionGroup(context);
    wchar_t* source = pgvPrepareSource(context);
    if (!source) return L"<no source>";
    GveObject* report = GveCreateFromSyntax(source, nullptr, nullptr, 0);
    KcPoolFree(context->pool, source);
    if (!report) return L"<no report>";
    wchar_t* answer = GveDescribe(report, request);
    std::wstring copy = answer ? answer : L"";
    GveFreeString(answer);
    GveDestroyObject(report);
    return copy;
  }
  HWND frame = nullptr;
  gvd::CKXWS_GridvalePainter* painter = nullptr;
  GvPainterContext* context = nullptr;
};

RECT RectOf(const Painter& p, KXDrawGob* gob) {
  RECT rect{-1, -1, -1, -1};
  pgvControlRect(p.context, gob, &rect);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The process id in the private block on the clipboard, 0 when there is none.
DWORD ClipboardProcess() {
  DWORD id = 0;
  if (!OpenClipboard(nullptr)) return 0;
  if (HANDLE block = GetClipboardData(pgvClipboardFormat())) {
    if (const auto* data = static_cast<const DWORD*>(GlobalLock(block))) {
      id = *data;
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return id;
}

void PutClipboardProcess(DWORD process) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
  *static_cast<DWORD*>(GlobalLock(block)) = process;
  GlobalUnlock(block);
  SetClipboardData(pgvClipboardFormat(), block);
  CloseClipboard();
}

}  // namespace

// Delete takes the control off with one "Control Delete"; Undo brings it back selected with
// its text and place, Redo takes it off again, and the menu keeps the one description for
// both directions. The saved report follows each step.
TEST(LayoutEdit, DeleteUndoAndRedo) {
  ASSERT_NE(Ide(), nullptr);
  Painter p(Report(L"delete.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  KXDrawGob* text = p.Named(L"t_x");
  ASSERT_NE(text, nullptr);
  const RECT was = RectOf(p, text);
  p.Select(text);
  p.Command(1266);
  EXPECT_EQ(p.Named(L"t_x"), nullptr);
  EXPECT_EQ(p.context->currentControl, nullptr);
  EXPECT_EQ(p.Description(false), L"Control Delete");
  EXPECT_EQ(p.Written(L"t_x.text"), L"!");
  EXPECT_EQ(p.Written(L"r_1.x"), L"50");

  p.Command(1258);
  KXDrawGob* back = p.Named(L"t_x");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(p.context->currentControl, back);
  EXPECT_STREQ(kxDrawGetText(p.context->canvas, back), L"Heading");
  EXPECT_TRUE(SameRect(RectOf(p, back), was));
  EXPECT_EQ(p.Description(true), L"Control Delete");
  EXPECT_EQ(p.Written(L"t_x.text"), L"Heading");
  EXPECT_EQ(p.Written(L"t_x.y"), L"2");

  p.Command(1348);
  EXPECT_EQ(p.Named(L"t_x"), nullptr);
  EXPECT_EQ(p.Description(false), L"Control Delete");
  EXPECT_EQ(p.Names(), L"r_1 b");
}

// A selection of three deleted at once goes whole, the emptied selection group with it;
// one Undo brings all three back as one selection.
TEST(LayoutEdit, DeletingASelectionGroup) {
  Painter p(Report(L"group.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  pgvSelectControls(p.context, 0);
  auto* group = static_cast<KXDrawGob*>(p.context->currentControl);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(pgvRecordOf(p.context, group)->kind, GV_KIND_SELECTION);
  p.Command(1266);
  EXPECT_EQ(p.Names(), L"");
  EXPECT_EQ(p.context->currentControl, nullptr);
  EXPECT_EQ(kxDrawGetGobFirst(p.context->canvas), nullptr);  // no empty group is left behind

  p.Command(1258);
  auto* restored = static_cast<KXDrawGob*>(p.context->currentControl);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(pgvRecordOf(p.context, restored)->kind, GV_KIND_SELECTION);
  EXPECT_EQ(p.Flat(restored).size(), 3u);
  EXPECT_EQ(p.Written(L"t_x.text"), L"Heading");
  EXPECT_EQ(p.Written(L"b.width"), L"30");
  EXPECT_EQ(p.Written(L"r_1.height"), L"12");
}

// Copy puts this process's id on the clipboard; Paste twice stacks two copies exactly
// over the copied control, each with a fresh name, and each paste is one "Control Add".
// Duplicate does copy and paste at once; Cut deletes after copying. A copy's texts are its
// own: deleting the copied control leaves the next paste whole.
TEST(LayoutEdit, CopyPasteDuplicateAndCut) {
  Painter p(Report(L"copy.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  KXDrawGob* text = p.Named(L"t_x");
  ASSERT_NE(text, nullptr);
  const RECT was = RectOf(p, text);
  p.Select(text);
  p.Command(1262);
  EXPECT_EQ(ClipboardProcess(), GetCurrentProcessId());
  int held = 0;
  EXPECT_EQ(pgvClipboardOwner(&held), p.context);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(pgvCanPasteControls(p.context), 1);

  p.Command(1264);
  p.Command(1264);
  EXPECT_EQ(p.Description(false), L"Control Add");
  const std::wstring names = p.Names();
  EXPECT_EQ(names, L"t_x r_1 b t_1 t_2") << std::string(names.begin(), names.end());
  for (const wchar_t* name : {L"t_1", L"t_2"}) {
    KXDrawGob* copy = p.Named(name);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameRect(RectOf(p, copy), was));
    EXPECT_STREQ(kxDrawGetText(p.context->canvas, copy), L"Heading");
    EXPECT_EQ(p.Written((std::wstring(name) + L".text").c_str()), L"Heading");
    EXPECT_EQ(p.Written((std::wstring(name) + L".x").c_str()), L"1");
  }

  // Undo of the second paste takes only its copy away.
  p.Command(1258);
  EXPECT_EQ(p.Names(), L"t_x r_1 b t_1");

  // The copied control is deleted: the held copy keeps its texts.
  p.Select(p.Named(L"t_x"));
  p.Command(1266);
  p.Command(1264);
  KXDrawGob* again = p.Named(L"t_x");
  ASSERT_NE(again, nullptr);  // the name is free again
  EXPECT_STREQ(kxDrawGetText(p.context->canvas, again), L"Heading");
  EXPECT_EQ(p.Written(L"t_x.text"), L"Heading");

  // Duplicate of the rectangle; Cut of the duplicate.
  p.Select(p.Named(L"r_1"));
  p.Command(20027);
  KXDrawGob* twin = p.Named(L"r_2");
  ASSERT_NE(twin, nullptr);
  EXPECT_TRUE(SameRect(RectOf(p, twin), RectOf(p, p.Named(L"r_1"))));
  EXPECT_EQ(p.Written(L"r_2.width"), L"20");
  p.Select(twin);
  p.Command(1260);
  EXPECT_EQ(p.Named(L"r_2"), nullptr);
  EXPECT_EQ(pgvClipboardOwner(&held), p.context);
  EXPECT_EQ(held, 1);
  EXPECT_EQ(p.Description(false), L"Control Delete");
}

// A block of another process on the clipboard pastes nothing and shows status 3233; a
// column whose column the target report lacks is skipped with one 3884 while the rest of
// the copy is made; closing the painter that copied empties the clipboard of its block,
// closing another painter does not.
TEST(LayoutEdit, PasteRefusals) {
  KxsHostSetListener(Hear, nullptr);
  KxsHostReportStatus(1);
  g_boxes.clear();
  g_statuses.clear();
  {
    Painter source(Report(L"source.srd", kBody));
    Painter target(Report(L"target.srd",
                          L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from "
                          L"t\")\r\n"));
    ASSERT_NE(source.context, nullptr);
    ASSERT_NE(target.context, nullptr);
    pgvSelectControls(source.context, 0);
    source.Command(1262);
    ASSERT_EQ(ClipboardProcess(), GetCurrentProcessId());

    target.Command(1264);
    EXPECT_EQ(target.Names(), L"t_x r_1");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], L"One or more objects on clipboard are not valid.");
    EXPECT_EQ(target.Written(L"t_x.text"), L"Heading");

    // Another process's block: nothing is made.
    PutClipboardProcess(GetCurrentProcessId() + 4);
    source.Select(nullptr);
    g_statuses.clear();
    source.Command(1264);
    EXPECT_EQ(source.Names(), L"t_x r_1 b");
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_EQ(g_statuses.back(), 3233u);

    // The copy is made again; the target closes first and leaves the block.
    pgvSelectControls(source.context, 0);
    source.Command(1262);
  }
  // Both painters are gone: the copier emptied its block.
  EXPECT_EQ(ClipboardProcess(), 0u);
  int held = 0;
  EXPECT_EQ(pgvClipboardOwner(&held), nullptr);
  EXPECT_EQ(held, 0);
  KxsHostReportStatus(0);
  KxsHostSetListener(nullptr, nullptr);
}

TEST(LayoutEdit, AnotherPainterClosingKeepsTheCopy) {
  Painter source(Report(L"keep.srd", kBody));
  ASSERT_NE(source.context, nullptr);
  source.Select(source.Named(L"r_1"));
  source.Command(1262);
  { Painter other(Report(L"other.srd", kBody)); }
  EXPECT_EQ(ClipboardProcess(), GetCurrentProcessId());
  EXPECT_EQ(pgvCanPasteControls(source.context), 1);
}

// A copy keeps its size in pixels in a report measured in other units.
TEST(LayoutEdit, PasteKeepsPixelsAcrossUnits) {
  Painter pixels(Report(L"pixels.srd", kBody));
  Painter other(
      Report(L"inches.srd", L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"));
  ASSERT_NE(pixels.context, nullptr);
  ASSERT_NE(other.context, nullptr);
  kxDrawSetUnits(other.context->canvas, 2);
  KXDrawGob* shape = pixels.Named(L"r_1");
  RECT screen{};
  kxDrawGetGobScreenRect(pixels.context->canvas, shape, &screen);
  pixels.Select(shape);
  pixels.Command(1262);
  other.Command(1264);
  KXDrawGob* copy = other.Named(L"r_1");
  ASSERT_NE(copy, nullptr);
  RECT pasted{};
  kxDrawGetGobScreenRect(other.context->canvas, copy, &pasted);
  EXPECT_EQ(pasted.right - pasted.left, screen.right - screen.left);
  EXPECT_EQ(pasted.bottom - pasted.top, screen.bottom - screen.top);
}

// A tab-order record of five controls gives back all five numbers on Undo and the new
// ones on Redo, in array order, on the canvas and in the records.
TEST(LayoutEdit, TabOrderRecord) {
  Painter p(Report(L"tabs.srd",
                   L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
                   L"text(band=header text=\"1\" x=\"1\" y=\"1\" height=\"8\" width=\"8\" name=t_1)\r\n"
                   L"text(band=header text=\"2\" x=\"11\" y=\"1\" height=\"8\" width=\"8\" name=t_2)\r\n"
                   L"text(band=header text=\"3\" x=\"21\" y=\"1\" height=\"8\" width=\"8\" name=t_3)\r\n"
                   L"text(band=header text=\"4\" x=\"31\" y=\"1\" height=\"8\" width=\"8\" name=t_4)\r\n"
                   L"text(band=header text=\"5\" x=\"41\" y=\"1\" height=\"8\" width=\"8\" name=t_5)\r\n"));
  ASSERT_NE(p.context, nullptr);
  const wchar_t* names[] = {L"t_1", L"t_2", L"t_3", L"t_4", L"t_5"};
  GvTabEntry before[5], after[5];
  for (int i = 0; i < 5; ++i) {
    KXDrawGob* gob = p.Named(names[i]);
    ASSERT_NE(gob, nullptr);
    before[i] = {gob, static_cast<int16_t>(10 * (i + 1))};
    after[i] = {gob, static_cast<int16_t>(50 - 10 * i)};
  }
  IKX_Undo* unit = nullptr;
  ASSERT_EQ(pgvCreateTabOrderUndo(p.painter->site(), p.context, before, after, 5, &unit), S_OK);
  ASSERT_EQ(pgvAddUndo(p.painter->site(), unit), S_OK);
  EXPECT_EQ(p.Description(false), L"TabOrder");
  ASSERT_EQ(p.painter->undo()->Undo(), S_OK);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(kxDrawGetTabOrder(p.context->canvas, before[i].gob), 10 * (i + 1));
    EXPECT_EQ(pgvRecordOf(p.context, before[i].gob)->tabSequence, 10 * (i + 1));
  }
  ASSERT_EQ(p.painter->undo()->Redo(), S_OK);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(kxDrawGetTabOrder(p.context->canvas, after[i].gob), 50 - 10 * i);
  EXPECT_EQ(pgvCreateTabOrderUndo(p.painter->site(), p.context, nullptr, after, 5, &unit), E_INVALIDARG);
  EXPECT_EQ(unit, nullptr);
}

// The records answer IUnknown and IKX_Undo only.
TEST(LayoutEdit, RecordInterfaces) {
  Painter p(Report(L"iface.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  IKX_Undo* unit = nullptr;
  ASSERT_EQ(pgvCreateControlUndo(p.painter->site(), p.context, nullptr, p.Named(L"t_x"), 1, &unit), S_OK);
  void* other = nullptr;
  EXPECT_EQ(unit->QueryInterface(IID_IKX_UndoManager, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(unit->QueryInterface(IID_IKX_Undo, &other), S_OK);
  EXPECT_EQ(other, unit);
  EXPECT_EQ(unit->Release(), 1u);
  EXPECT_EQ(unit->Release(), 0u);
}

// While another thread holds the clipboard open, Copy answers 0 and holds nothing: a
// paste afterwards makes nothing rather than what an earlier copy held.
TEST(LayoutEdit, CopyRefusedByTheClipboard) {
  Painter p(Report(L"refused.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  p.Select(p.Named(L"r_1"));
  ASSERT_EQ(pgvCopyControl(p.context, p.Named(L"r_1")), 1);
  HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  struct Hold {
    HANDLE opened, done;
  } hold{opened, done};
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](void* data) WINAPI -> DWORD {
        auto* h = static_cast<Hold*>(data);
        HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        const BOOL open = OpenClipboard(window);
        SetEvent(h->opened);
        WaitForSingleObject(h->done, 10000);
        if (open) CloseClipboard();
        DestroyWindow(window);
        return 0;
      },
      &hold, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(opened, 10000);
  EXPECT_EQ(pgvCopyControl(p.context, p.Named(L"t_x")), 0);
  int held = -1;
  EXPECT_EQ(pgvClipboardOwner(&held), nullptr);
  EXPECT_EQ(held, 0);
  SetEvent(done);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  CloseHandle(opened);
  CloseHandle(done);
  p.Command(1264);
  EXPECT_EQ(p.Names(), L"t_x r_1 b");
}

// Tab numbers taken when editing began and changed since make one "TabOrder" of the
// changed controls only; nothing changed records nothing. A control made and recorded as
// added goes on Undo and comes back on Redo; nothing made records nothing.
TEST(LayoutEdit, TabOrderChangeAndControlAddRecorded) {
  Painter p(Report(L"tabchange.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  IKcServiceSite* site = p.painter->site();
  p.painter->undo()->Clear();
  const std::vector<GvTabEntry> before = pgvTabOrderEntries(p.context);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_EQ(pgvRecordTabOrderChange(site, p.context, before), S_FALSE);
  int32_t can = 1;
  p.painter->undo()->CanUndo(&can);
  EXPECT_EQ(can, 0);

  KXDrawGob* column = p.Named(L"b");
  const int was = kxDrawGetTabOrder(p.context->canvas, column);
  kxDrawSetTabOrder(p.context->canvas, column, was + 30);
  EXPECT_EQ(pgvRecordTabOrderChange(site, p.context, before), S_OK);
  EXPECT_EQ(p.Description(false), L"TabOrder");
  p.Command(1258);
  EXPECT_EQ(kxDrawGetTabOrder(p.context->canvas, column), was);
  p.Command(1348);
  EXPECT_EQ(kxDrawGetTabOrder(p.context->canvas, column), was + 30);
  EXPECT_EQ(p.Written(L"b.tabsequence"), std::to_wstring(was + 30));

  EXPECT_EQ(pgvRecordControlAdd(site, p.context, nullptr), S_FALSE);
  EXPECT_EQ(p.Description(false), L"TabOrder");
  EXPECT_EQ(pgvRecordControlAdd(site, p.context, p.Named(L"r_1")), S_OK);
  EXPECT_EQ(p.Description(false), L"Control Add");
  p.Command(1258);
  EXPECT_EQ(p.Named(L"r_1"), nullptr);
  EXPECT_EQ(p.Description(true), L"Control Add");
  p.Command(1348);
  ASSERT_NE(p.Named(L"r_1"), nullptr);
  EXPECT_EQ(p.Written(L"r_1.width"), L"20");
}

// A move is told to the property model inside a "Size/Move" group; the model records
// nothing there, so the empty group is dropped and Undo offers nothing.
TEST(LayoutEdit, AMoveLeavesNoEmptyGroup) {
  Painter p(Report(L"move.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  p.painter->undo()->Clear();
  KXDrawGob* shape = p.Named(L"r_1");
  RECT rect = RectOf(p, shape);
  OffsetRect(&rect, 10, 0);
  ASSERT_EQ(pgvSetControlRect(p.context, shape, &rect, 1), 1);
  int32_t can = 1, composing = 1;
  p.painter->undo()->CanUndo(&can);
  p.painter->undo()->InComposite(&composing);
  EXPECT_EQ(can, 0);
  EXPECT_EQ(composing, 0);
  EXPECT_EQ(p.Written(L"r_1.x"), L"60");
}

// In a crosstab, Delete of a result column computed from an expression is refused with
// 3875; any other control, and that column outside a crosstab, is deleted.
TEST(LayoutEdit, CrosstabResultColumnIsNotDeleted) {
  KxsHostSetListener(Hear, nullptr);
  g_boxes.clear();
  Painter p(Report(L"crosstab.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  ASSERT_NE(p.context->layout, nullptr);
  GvDataDefinition* data = p.context->layout->data;
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->columnCount, 2);
  wchar_t* had = data->columns[1].compute;
  data->columns[1].compute = KcPoolStrDup(p.context->pool, L"sum(a for crosstab)", p.context->subPool);
  const int16_t style = p.context->style;
  p.context->style = 4;
  KXDrawGob* column = p.Named(L"b");
  EXPECT_EQ(pgvConfirmOperation(p.context, column), 0);
  p.Select(column);
  p.Command(1266);
  EXPECT_NE(p.Named(L"b"), nullptr);
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[1],
            L"Cannot delete result column.\r\nPlease use Crosstab Definition Dialog to achieve the desired effect.");
  EXPECT_EQ(pgvConfirmOperation(p.context, p.Named(L"t_x")), 1);
  EXPECT_EQ(pgvConfirmOperation(p.context, nullptr), 0);
  p.context->style = style;
  EXPECT_EQ(pgvConfirmOperation(p.context, column), 1);
  KcPoolFree(p.context->pool, data->columns[1].compute);
  data->columns[1].compute = had;
  KxsHostSetListener(nullptr, nullptr);
}

// A change of the report's columns recorded in the layout view puts each definition back
// while the view is open; once the painter (and its view) has gone, Undo answers E_FAIL
// and touches nothing.
TEST(LayoutEdit, TableChangeNeedsItsView) {
  IKX_Undo* unit = nullptr;
  IKcServiceSite* site = nullptr;
  {
    Painter p(Report(L"table.srd", kBody));
    ASSERT_NE(p.context, nullptr);
    IKcString* id = nullptr;
    KcStringCreate(L"GVLO", &id);
    IVS_View* view = nullptr;
    p.painter->views()->OpenView(id, VS_DOCK_BOTTOM, &view);
    id->Release();
    ASSERT_NE(view, nullptr);
    IVS_ViewWindow* window = nullptr;
    view->GetViewWindow(&window);
    ASSERT_NE(window, nullptr);
    GvDataDefinition* before = p.context->layout->data;
    ASSERT_EQ(before->columnCount, 2);
    // The definition after the change: column b computed, as an edit of the columns makes it.
    GvDataDefinition after = *before;
    std::vector<GvColumnEntry> columns(before->columns, before->columns + 2);
    columns[1].compute = const_cast<wchar_t*>(L"a * 2");
    after.columns = columns.data();
    site = p.painter->site();
    site->AddRef();
    ASSERT_EQ(pgvCreateTableChangeUndo(site, p.painter->views(), window, p.context, before, &after, 8312, &unit), S_OK);
    EXPECT_EQ(unit->Redo(), S_OK);
    GvDataDefinition* now = p.context->layout->data;
    ASSERT_NE(now, before);
    EXPECT_STREQ(now->columns[1].compute, L"a * 2");
    EXPECT_NE(now->columns[1].compute, columns[1].compute);  // its own copy
    EXPECT_STREQ(now->columns[0].name, L"a");
    EXPECT_EQ(unit->Undo(), S_OK);
    EXPECT_EQ(p.context->layout->data->columns[1].compute, nullptr);
    IKcString* description = nullptr;
    unit->GetDescription(&description);
    const wchar_t* text = nullptr;
    if (description) description->GetText(&text);
    EXPECT_STREQ(text, L"Add Column");
    if (description) description->Release();
    window->Release();
    view->Release();
  }
  EXPECT_EQ(unit->Undo(), E_FAIL);
  EXPECT_EQ(unit->Redo(), E_FAIL);
  unit->Release();
  site->Release();
}

// With the focus in a text field of the painter, Paste follows the text on the clipboard;
// elsewhere it follows the painter's block.
TEST(LayoutEdit, PasteOfferedByTheFocus) {
  Painter p(Report(L"focus.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  p.Select(p.Named(L"r_1"));
  p.Command(1262);
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, p.frame, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  ASSERT_EQ(GetFocus(), edit);
  EXPECT_EQ(pgvCanPasteControls(p.context), 0);  // the block is there, but no text
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4 * sizeof(wchar_t));
  wcscpy(static_cast<wchar_t*>(GlobalLock(block)), L"abc");
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  EXPECT_EQ(pgvCanPasteControls(p.context), 1);
  SetFocus(p.context->canvas);
  EXPECT_EQ(pgvCanPasteControls(p.context), 1);  // the block stays beside the text
  DestroyWindow(edit);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  EXPECT_EQ(pgvCanPasteControls(p.context), 0);
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<closed>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) text = chars;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

std::wstring EditText(HWND edit) {
  wchar_t text[64] = L"";
  GetWindowTextW(edit, text, 64);
  return text;
}

// With the focus in the frame's edit pane, Copy, Delete, Paste and Cut edit the pane's text
// (Delete its selected part) and leave the selected control as it is; with the focus back
// on the canvas, Delete takes the control.
TEST(LayoutEdit, EditPaneCommandsEditItsText) {
  Painter p(Report(L"pane.srd", kBody));
  ASSERT_NE(p.context, nullptr);
  KXDrawGob* text = p.Named(L"t_x");
  ASSERT_NE(text, nullptr);
  p.Select(text);
  HWND edit =
      CreateWindowExW(0, L"EDIT", L"Heading", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, p.frame, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  ASSERT_EQ(GetFocus(), edit);
  const int16_t tool = p.context->insertTool = 2;
  const struct {
    int from, to;
    UINT command;
    const wchar_t* pane;
    const wchar_t* clipboard;
  } steps[] = {
      {0, 4, 1262, L"Heading", L"Head"},  // Copy
      {0, 4, 1266, L"ing", L"Head"},      // Delete: the selected part only
      {0, 0, 1264, L"Heading", L"Head"},  // Paste at the start
      {0, 3, 1260, L"ding", L"Hea"},      // Cut
  };
  for (const auto& step : steps) {
    SendMessageW(edit, EM_SETSEL, step.from, step.to);
    p.Command(step.command);
    EXPECT_EQ(EditText(edit), step.pane) << step.command;
    EXPECT_EQ(ClipboardText(), step.clipboard) << step.command;
    EXPECT_EQ(p.Named(L"t_x"), text) << step.command;
    EXPECT_EQ(p.context->currentControl, text) << step.command;
    EXPECT_EQ(p.context->insertTool, tool) << step.command;
  }
  EXPECT_EQ(p.Written(L"t_x.text"), L"Heading");
  SetFocus(p.context->canvas);
  p.Command(1266);
  EXPECT_EQ(p.Named(L"t_x"), nullptr);
  EXPECT_EQ(EditText(edit), L"ding");
  DestroyWindow(edit);
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

// Pasted controls take their names from the prefix the settings give when the paste is made:
// one paste names all its copies from one reading, the next paste reads it again.
TEST(LayoutEdit, PastedNamesFollowThePrefixSetting) {
  const std::wstring settings = kxsupport::FreshTempPath(L"gvedit", L"kx.ini");
  ASSERT_EQ(KcProfileSetPath(settings.c_str()), 1);
  ASSERT_EQ(KcProfileWriteString(L"gridvale", L"Text", L"lab_"), 1);
  {
    Painter p(Report(L"prefix.srd", kBody));
    ASSERT_NE(p.context, nullptr);
    p.Select(p.Named(L"t_x"));
    p.Command(1262);
    p.Command(1264);
    p.Command(1264);
    KcProfileWriteString(L"gridvale", L"Text", L"cap_");
    p.Command(1264);
    const std::wstring names = p.Names();
    EXPECT_EQ(names, L"t_x r_1 b lab_1 lab_2 cap_1") << std::string(names.begin(), names.end());
    EXPECT_EQ(p.Written(L"cap_1.text"), L"Heading");
  }
  KcProfileSetPath(nullptr);
}

// A pasted group's copies whose names are taken get the lowest free numbers in turn, the
// gaps between the report's own names first; a name freed before the next paste is given
// again.
TEST(LayoutEdit, PastedGroupFillsTheFreeNumbers) {
  const std::wstring body =
      L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
      L"text(band=header text=\"One\" x=\"1\" y=\"2\" height=\"10\" width=\"40\" name=t_1)\r\n"
      L"text(band=header text=\"Three\" x=\"1\" y=\"14\" height=\"10\" width=\"40\" name=t_3)\r\n"
      L"text(band=header text=\"Other\" x=\"50\" y=\"2\" height=\"10\" width=\"40\" name=t_x)\r\n"
      L"rectangle(band=header x=\"50\" y=\"14\" height=\"12\" width=\"20\" name=r_2)\r\n";
  Painter p(Report(L"gaps.srd", body));
  ASSERT_NE(p.context, nullptr);
  pgvSelectControls(p.context, 0);
  p.Command(1262);
  p.Command(1264);
  EXPECT_EQ(p.Names(), L"t_1 t_3 t_x r_2 t_2 t_4 t_5 r_1");
  EXPECT_EQ(p.Written(L"t_4.text"), L"Three");
  EXPECT_EQ(p.Written(L"t_5.text"), L"Other");

  p.Select(p.Named(L"t_4"));
  p.Command(1266);
  p.Command(1264);
  EXPECT_EQ(p.Names(), L"t_1 t_3 t_x r_2 t_2 t_5 r_1 t_4 t_6 t_7 r_3");
  EXPECT_EQ(p.Written(L"t_6.text"), L"Three");
}
