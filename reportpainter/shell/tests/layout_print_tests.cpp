// kx_add_test: PRINTER FOCUS
// The layout view's report-level commands: the printed definition (its listing, coded
// values, line breaks and pages on the prefix's printer), the zoom commands, the report
// chooser, a picture's transparent colour, the rich-text commands and the close question.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxsupport/temp.h"
#include "layout/control_record.h"
#include "layout/layout_writer.h"
#include "layout/ole_document.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/dialog_answers.h"
#include "layout/tests/painter_context_fixture.h"
#include "shell/layout_print.h"
#include "shell/layout_report_commands.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"

namespace {

const wchar_t kRoot[] = L"GvdesignLayoutPrintTests";

SyIdeContext* Ide() { return painter_tests::PainterIde(kRoot); }

const wchar_t kBands[] = L"header(height=30)\r\ndetail(height=40)\r\nsummary(height=0)\r\nfooter(height=0)\r\n";

// A check box with a code table, an edit column with a border, a validation and an
// initial value, a computed field and a button.
std::wstring ListedSource() {
  return L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) +
         L"table(column=(type=char(1) name=active dbname=\"e.active\" values=\"Yes\tY/No\tN/\" update=yes key=yes)\r\n"
         L" column=(type=char(20) name=city dbname=\"e.city\" values=\"Rome\tR/New//Old\tN/\" "
         L"validation=\"len(city) > 0\" validationmsg=\"'Give a city'\" initial=\"Rome\" update=yes)\r\n"
         L" retrieve=\"select active, city from e\" update=\"e\" sort=\"city A active D\")\r\n"
         L"column(band=detail id=1 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=active tabsequence=32766 "
         L"checkbox.text=\"Active\" checkbox.on=\"Y\" checkbox.off=\"N\")\r\n"
         L"column(band=detail id=2 x=\"70\" y=\"2\" height=\"16\" width=\"80\" name=city tabsequence=10 border=\"3\" "
         L"format=\"[general]\" edit.limit=20 edit.autoselect=yes)\r\n"
         L"compute(band=detail expression=\"len(city)\" x=\"160\" y=\"2\" height=\"16\" width=\"40\" name=c_len "
         L"border=\"5\")\r\n"
         L"button(band=header text=\"Go\" x=\"1\" y=\"1\" height=\"20\" width=\"40\" name=b_go action=\"2\")\r\n";
}

// A painter context with a canvas in a hidden window, as the layout view makes it.
class Listing : public painter_tests::PainterContextTest {
 protected:
  const wchar_t* RegistryRoot() override { return kRoot; }
};

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int PagesOf(const std::string& postscript) {
  int pages = 0;
  for (size_t at = postscript.find("%%Page: "); at != std::string::npos; at = postscript.find("%%Page: ", at + 1))
    ++pages;
  return pages;
}

// A document on the prefix's default printer written into a file of its own.
struct PrinterFile {
  PrinterFile() {
    path = kxsupport::FreshTempPath(L"gvprint", L"p.ps");
    dc = pgvDefaultPrinterDC();
    if (!dc) return;
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = L"definition";
    doc.lpszOutput = path.c_str();
    started = StartDocW(dc, &doc) > 0;
  }
  std::string Finish(bool abort) {
    if (started) (abort ? AbortDoc : EndDoc)(dc);
    if (dc) DeleteDC(dc);
    dc = nullptr;
    return ReadFile(path);
  }
  ~PrinterFile() {
    if (dc) Finish(true);
    DeleteFileW(path.c_str());
  }
  std::wstring path;
  HDC dc = nullptr;
  bool started = false;
};

}  // namespace

// The listing: every section in order, a check box's code table (its text with the on and
// off values, as the report gives it) without a Coded Values line, tab 32766 listed as 0,
// border 3 Resize and 5 3-D Lowered, "//" in a code table a "/", the button's action by
// name; no filter and no arguments give None.
TEST_F(Listing, DefinitionListing) {
  ASSERT_EQ(pgvReloadReport(&context_, ListedSource().c_str(), GV_RELOAD_SYNTAX), 0);
  const std::wstring want =
      L"Retrieve: select active, city from e\n\n"
      L"Arguments: None\n\n"
      L"Update Table: e\n\n"
      L"Filter: None\n\n"
      L"Sort: city Ascending active Descending \n\n"
      L"Sparse: None\n\n"
      L"Column: active\n"
      L"    Updatable:  Yes \n"
      L"    Key:  Yes \n"
      L"    Format: \"[general]\"\n"
      L"    Border style: None\n"
      L"    Validation: None\n"
      L"    Validation Message: None\n"
      L"    Tab Sequence: 0\n"
      L"    Initial Value: \"null\"\n"
      L"    Edit Style: Check Box\n"
      L"        Text: \"Active\"\n"
      L"        On value maps to \"Y\"\n"
      L"        Off value maps to \"N\"\n"
      L"\n"
      L"Column: city\n"
      L"    Updatable:  Yes \n"
      L"    Key:  No \n"
      L"    Format: \"[general]\"\n"
      L"    Border style: Resize\n"
      L"    Validation: len(city) > 0\n"
      L"    Validation Message: 'Give a city'\n"
      L"    Tab Sequence: 10\n"
      L"    Initial Value: \"Rome\"\n"
      L"    Edit Style: Edit\n"
      L"    Edit limit: 20\n"
      L"    Coded Values: \n"
      L"        \"Rome\" to \"R\"\n"
      L"        \"New/Old\" to \"N\"\n"
      L"\n"
      L"Computed Field: len(city)\n"
      L"    Format: \"[general]\"\n"
      L"    Border style: 3-D Lowered\n"
      L"\n"
      L"Button: b_go\n"
      L"    Action: Retrieve\n"
      L"    Picture Filename: None\n"
      L"\n";
  EXPECT_EQ(pgvBuildDefinitionListing(&context_), want);
  // A query lists no update table and none of the columns' validation, tab or limit lines.
  context_.flags |= GVF_QFR;
  const std::wstring query = pgvBuildDefinitionListing(&context_);
  context_.flags &= ~static_cast<uint32_t>(GVF_QFR);
  EXPECT_EQ(query.find(L"Update Table:"), std::wstring::npos);
  EXPECT_EQ(query.find(L"Validation"), std::wstring::npos);
  EXPECT_EQ(query.find(L"Edit limit"), std::wstring::npos);
  EXPECT_NE(query.find(L"Column: city\n    Format: \"[general]\"\n"), std::wstring::npos);
}

TEST(DefinitionListing, CodedValues) {
  const struct {
    const wchar_t* values;
    bool checkBox;
    const wchar_t* want;
  } cases[] = {
      {L"Yes\tY/No\tN/", false, L"        \"Yes\" to \"Y\"\n        \"No\" to \"N\"\n"},
      {L"/a//b\t1/c", false, L"        \"a/b\" to \"1\"\n        \"c\"\n"},
      {L"Yes\tY/No\tN", true,
       L"        Text: \"Yes\"\n        On value maps to \"Y\"\n        Off value maps to \"N\"\n"},
      {L"On\t1/Off\t0/Maybe\t2/", true,
       L"        Text: \"On\"\n        On value maps to \"1\"\n        Off value maps to \"0\"\n"
       L"        Other value maps  to \"2\"\n"},
      {L"", false, L""},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvFormatCodedValues(c.values, c.checkBox), c.want) << c.values;
}

namespace {
int TenEach(void*, const wchar_t*, size_t length) { return static_cast<int>(length) * 10; }
}  // namespace

// A line fits while its width stays below the page; a longer one breaks at the last
// blank that fits (the next line starts after it), a word without one where it no longer
// fits, and a page narrower than one character still takes one.
TEST(DefinitionListing, LineBreaks) {
  const struct {
    const wchar_t* line;
    int width;
    size_t fit, next;
  } cases[] = {
      {L"abc def", 100, 7, 7},   {L"abc def", 70, 3, 4}, {L"abc def ghi", 95, 7, 8},
      {L"abcdefghij", 55, 5, 5}, {L"abc", 5, 1, 1},      {L"abc defgh", 41, 3, 4},
  };
  for (const auto& c : cases) {
    size_t next = 0;
    EXPECT_EQ(pgvListingLineFit(c.line, wcslen(c.line), c.width, TenEach, nullptr, &next), c.fit)
        << c.line << " " << c.width;
    EXPECT_EQ(next, c.next) << c.line << " " << c.width;
  }
}

// On the prefix's printer: the layout is page 1 and the listing follows; a listing of more
// lines than a page holds goes on over further pages, each under the header; an aborted
// job writes nothing.
TEST_F(Listing, PrintedPages) {
  ASSERT_EQ(pgvReloadReport(&context_, ListedSource().c_str(), GV_RELOAD_SYNTAX), 0);
  ASSERT_TRUE(pgvPrinterAvailable());
  {
    PrinterFile file;
    ASSERT_TRUE(file.started);
    // The listing's lines (an empty line is passed over with the one before it) fill the
    // pages after the layout's, each below its four header lines.
    GvPrintJob job;
    pgvFillPrintJob(&job, &context_, file.dc, nullptr);
    const std::wstring listing = pgvBuildDefinitionListing(&context_);
    int lines = 0;
    for (size_t at = 0; at < listing.size(); ++at)
      if (listing[at] != L'\n' && (at == 0 || listing[at - 1] == L'\n')) ++lines;
    const int room = job.linesPerPage - 4;
    ASSERT_GT(room, 0);
    EXPECT_EQ(pgvPrintDefinitionPages(&context_, file.dc, nullptr), 0);
    EXPECT_EQ(PagesOf(file.Finish(false)), 1 + (lines + room - 1) / room);
  }
  {
    // Ten lines a page leave six for the listing: 14 lines (an empty one is passed over
    // with the line before it) take three pages.
    PrinterFile file;
    ASSERT_TRUE(file.started);
    GvPrintJob job;
    pgvFillPrintJob(&job, &context_, file.dc, nullptr);
    job.linesPerPage = 10;
    std::wstring text;
    for (int i = 0; i < 14; ++i) text += L"line " + std::to_wstring(i) + L"\n\n";
    EXPECT_EQ(pgvPrintListingPages(text.c_str(), &job, file.dc), 0);
    EXPECT_EQ(job.page, 4);
    EXPECT_EQ(PagesOf(file.Finish(false)), 3);
  }
  {
    // A page with room for no more than its header still takes one line: the print ends.
    PrinterFile file;
    ASSERT_TRUE(file.started);
    GvPrintJob job;
    pgvFillPrintJob(&job, &context_, file.dc, nullptr);
    job.linesPerPage = 3;
    EXPECT_EQ(pgvPrintListingPages(L"a\nb\nc\n", &job, file.dc), 0);
    EXPECT_EQ(PagesOf(file.Finish(false)), 3);
  }
  {
    PrinterFile file;
    ASSERT_TRUE(file.started);
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    GvPrintJob job;
    pgvFillPrintJob(&job, &context_, file.dc, gone);
    EXPECT_EQ(pgvPrintListingPages(L"a\nb\nc\n", &job, file.dc), 1);
  }
}

TEST(RichTextCommands, FileFormats) {
  const struct {
    const wchar_t* path;
    int format;
  } cases[] = {{L"c:\\d\\a.RTF", 3}, {L"a.htm", 7},         {L"a.Html", 7}, {L"x.doc", 8},
               {L"x.txt", 1},        {L"c:\\d.x\\none", 0}, {L"", 0}};
  for (const auto& c : cases) EXPECT_EQ(pgvRichTextFileFormat(c.path), c.format) << c.path;
}

namespace {

using painter_tests::Answer;
using painter_tests::g_answers;
using painter_tests::g_told;

std::wstring WriteReport(const wchar_t* name, const std::wstring& body) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvlayoutcmd", name);
  pgvWriteSourceText(path.c_str(),
                     (L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) +
                      L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n" + body)
                         .c_str());
  return path;
}

// A 2 x 2 picture: the corner (top left) of one colour, the rest white.
std::wstring WritePicture(COLORREF corner) {
  const std::wstring path = kxsupport::FreshTempPath(L"gvlayoutcmd", L"c.bmp");
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = 2;
  info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 24;
  // Bottom-up rows of 8 bytes (6 and padding): the top row comes last.
  uint8_t pixels[16] = {255, 255, 255, 255, 255, 255, 0, 0, GetBValue(corner), GetGValue(corner), GetRValue(corner),
                        255, 255, 255, 0,   0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + sizeof pixels;
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
  return path;
}

GvOpenRequest* FileRequest(const std::wstring& path) {
  auto* request = static_cast<GvOpenRequest*>(KcPoolAlloc(Ide()->pool, sizeof(GvOpenRequest), 0));
  memset(request, 0, sizeof(GvOpenRequest));
  wcsncpy(request->path, path.c_str(), 259);
  request->requestKind = GV_REQUEST_FILE;
  request->recordKind = GV_RECORD_KIND;
  return request;
}

struct OpenPainter {
  explicit OpenPainter(const std::wstring& path) {
    frame = PGV_Create(0, 0, 0, FileRequest(path), Ide());
    context = frame ? gvd::PainterOfFrame(frame)->context() : nullptr;
  }
  ~OpenPainter() {
    if (context) context->modified = 0;
    if (IsWindow(frame)) SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
  }
  LRESULT Command(UINT id, UINT code = 0) { return SendMessageW(frame, WM_COMMAND, MAKEWPARAM(id, code), 0); }
  KXDrawGob* Gob(int kind) {
    for (KXDrawGob* g = kxDrawGetGobFirst(context->canvas); g; g = kxDrawGetGobNext(context->canvas, g))
      if (GvControlRecord* record = pgvRecordOf(context, g); record && record->kind == kind) return g;
    return nullptr;
  }
  HWND frame = nullptr;
  GvPainterContext* context = nullptr;
};

// The rich-text control's stand-in: the messages it was sent, 1 for each.
struct Heard {
  UINT message;
  WPARAM wparam;
  std::wstring text;
};
std::vector<Heard> g_heard;
LRESULT CALLBACK RichStandIn(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= 3000 && message < 3200) {
    std::wstring text;
    if (message == 3000 && lparam) text = reinterpret_cast<const wchar_t*>(lparam);
    if (message == 3065 && lparam) text = reinterpret_cast<const wchar_t*>(lparam);
    g_heard.push_back({message, wparam, text});
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<std::wstring> g_boxes;
void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

}  // namespace

// 1450, 2304 and 20012 ask for the zoom: a percentage from 1 to 999 is taken; Cancel, a
// text that is no number and a value out of range keep the zoom; a host without a user
// and without an answerer cancels.
TEST(LayoutCommands, ZoomCommands) {
  OpenPainter open(WriteReport(L"z.srd", L""));
  ASSERT_NE(open.context, nullptr);
  KcSetDialogAnswerer(Answer, nullptr);
  const struct {
    UINT command;
    const wchar_t* answer;  // "-" cancels
    int zoom;
  } cases[] = {{1450, L"150", 150}, {2304, L"65", 65}, {20012, L"-", 65},   {20012, L"0", 65},
               {1450, L"1000", 65}, {1450, L"8x", 65}, {2304, L"999", 999}, {20012, L"100", 100}};
  for (const auto& c : cases) {
    g_told.clear();
    g_answers = {c.answer};
    const int before = kxDrawZoom(open.context->canvas, 0);
    open.Command(c.command);
    EXPECT_EQ(kxDrawZoom(open.context->canvas, 0), c.zoom) << c.command << " " << c.answer;
    EXPECT_EQ(g_told, std::vector<std::wstring>{L"zoom " + std::to_wstring(before)}) << c.command;
  }
  KcSetDialogAnswerer(nullptr, nullptr);
  open.Command(1450);
  EXPECT_EQ(kxDrawZoom(open.context->canvas, 0), 100);
}

// 2300 in file mode 1 loads the chosen report file; a cancelled choice keeps the report;
// the library chooser's entry that does not open keeps the report too.
TEST(LayoutCommands, ChooseReport) {
  OpenPainter open(WriteReport(L"first.srd",
                               L"text(band=header text=\"one\" x=\"1\" y=\"1\" height=\"10\" "
                               L"width=\"30\" name=t_one)\r\n"));
  ASSERT_NE(open.context, nullptr);
  const std::wstring second = WriteReport(
      L"second.srd", L"text(band=header text=\"two\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_two)\r\n");
  KcSetDialogAnswerer(Answer, nullptr);
  g_told.clear();
  open.context->fileMode = 1;
  g_answers = {L"-"};
  open.Command(2300);
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_one");
  g_answers = {second};
  open.Command(2300);
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_two");
  EXPECT_STREQ(open.context->displayName, second.c_str());
  // The library chooser (file mode 0): an entry of a library that is not there.
  open.context->fileMode = 0;
  g_told.clear();
  g_answers = {L"Z:\\no\\such.kxl\tr_none"};
  open.Command(2306);
  ASSERT_FALSE(g_told.empty());
  EXPECT_EQ(g_told[0], L"open-object 1");
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_two");
  KcSetDialogAnswerer(nullptr, nullptr);
}

// 3478 takes the picture's corner colour as its transparent colour; a current control
// that is no picture changes nothing.
TEST(LayoutCommands, MakeColorTransparent) {
  const std::wstring picture = WritePicture(RGB(10, 200, 30));
  std::wstring body = L"bitmap(band=header filename=\"" + picture +
                      L"\" x=\"1\" y=\"1\" height=\"20\" width=\"20\" border=\"0\" name=p_1)\r\n"
                      L"text(band=header text=\"x\" x=\"40\" y=\"1\" height=\"10\" width=\"30\" name=t_x)\r\n";
  OpenPainter open(WriteReport(L"pic.srd", body));
  ASSERT_NE(open.context, nullptr);
  KXDrawGob* gob = open.Gob(GV_KIND_PICTURE);
  ASSERT_NE(gob, nullptr);
  const uint32_t before = kxDrawGetBitmapTransparentColor(open.context->canvas, gob);
  // The canvas has shown the picture, and the command comes from the picture's menu: the
  // pointer was pressed on its corner.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP shown = CreateCompatibleBitmap(screen, 400, 300);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(memory, shown);
  SendMessageW(open.context->canvas, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  SelectObject(memory, old);
  DeleteObject(shown);
  DeleteDC(memory);
  RECT box{};
  kxDrawGetGobScreenRect(open.context->canvas, gob, &box);
  const LPARAM corner = MAKELPARAM(box.left + 1, box.top + 1);
  SendMessageW(open.context->canvas, WM_LBUTTONDOWN, MK_LBUTTON, corner);
  SendMessageW(open.context->canvas, WM_LBUTTONUP, 0, corner);
  open.context->currentControl = open.Gob(GV_KIND_TEXT);
  open.Command(3478);
  EXPECT_EQ(kxDrawGetBitmapTransparentColor(open.context->canvas, gob), before);
  open.context->currentControl = gob;
  open.Command(3478);
  EXPECT_EQ(kxDrawGetBitmapTransparentColor(open.context->canvas, gob) & 0xFFFFFF, RGB(10, 200, 30));
  DeleteFileW(picture.c_str());
}

// A rich-text report's find, replace, file and caption commands reach its rich-text
// control; in another style they send nothing.
TEST(LayoutCommands, RichTextCommands) {
  OpenPainter open(WriteReport(L"rich.srd", L""));
  ASSERT_NE(open.context, nullptr);
  WNDCLASSW type{};
  type.lpfnWndProc = RichStandIn;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"GvRichStandIn";
  RegisterClassW(&type);
  HWND rich = CreateWindowExW(0, L"GvRichStandIn", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(rich, nullptr);
  SetPropW(open.context->canvas, L"RTC", rich);
  g_heard.clear();
  for (UINT command : {20001u, 20002u, 20003u, 20008u}) open.Command(command);
  EXPECT_TRUE(g_heard.empty());  // a free-form report has no rich-text control
  const int16_t style = open.context->style;
  open.context->style = 7;
  for (UINT command : {20001u, 20002u, 20003u, 20008u}) open.Command(command);
  KcSetDialogAnswerer(Answer, nullptr);
  g_answers = {L"Z:\\docs\\letter.HTML", L"-", L"Z:\\docs\\plain"};
  for (int i = 0; i < 3; ++i) open.Command(20025);
  KcSetDialogAnswerer(nullptr, nullptr);
  open.context->modified = 0;
  open.Command(3130);
  EXPECT_EQ(open.context->modified, 1);
  open.context->style = style;
  RemovePropW(open.context->canvas, L"RTC");
  DestroyWindow(rich);
  ASSERT_EQ(g_heard.size(), 6u);
  const UINT finds[] = {3123, 3124, 3125, 3126};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g_heard[i].message, finds[i]);
  EXPECT_EQ(g_heard[4].message, 3000u);
  EXPECT_EQ(g_heard[4].wparam, 7u);
  EXPECT_EQ(g_heard[4].text, L"Z:\\docs\\letter.HTML");
  EXPECT_EQ(g_heard[5].message, 3065u);
  EXPECT_EQ(g_heard[5].text, open.context->painterName ? open.context->painterName : L"");
}

// The close question: an unmodified report closes without asking; a modified one asks
// 3790 and stays open on Cancel, closes on No.
TEST(LayoutCommands, CloseQuestion) {
  OpenPainter open(WriteReport(L"close.srd", L""));
  ASSERT_NE(open.context, nullptr);
  std::vector<std::wstring>& boxes = g_boxes;
  boxes.clear();
  KxsHostSetListener(HearBoxes, nullptr);
  EXPECT_EQ(SendMessageW(open.frame, PGV_MSG_CLOSE_QUERY, 1, 0), 0);
  EXPECT_TRUE(boxes.empty());
  open.context->modified = 1;
  KxsHostQueueAnswer(IDCANCEL);
  EXPECT_EQ(SendMessageW(open.frame, PGV_MSG_CLOSE_QUERY, 1, 0), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(L"Save changes to", 0), 0u) << boxes[0];
  KxsHostQueueAnswer(IDNO);
  EXPECT_EQ(SendMessageW(open.frame, PGV_MSG_CLOSE_QUERY, 1, 0), 0);
  EXPECT_EQ(boxes.size(), 2u);
  KxsHostSetListener(nullptr, nullptr);
}

// 35021: the preview's report becomes the design; the report keeps its name and the undo
// history goes; the answer is the painter context. Without a report nothing changes.
TEST(LayoutCommands, PreviewReportTakenBack) {
  OpenPainter open(WriteReport(L"back.srd",
                               L"text(band=header text=\"one\" x=\"1\" y=\"1\" height=\"10\" "
                               L"width=\"30\" name=t_one)\r\n"));
  ASSERT_NE(open.context, nullptr);
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(open.frame);
  const std::wstring name = open.context->displayName;
  painter->Publish(35021, nullptr);
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_one");
  // Something to undo first: a deletion.
  open.context->currentControl = open.Gob(GV_KIND_TEXT);
  open.Command(1266);
  EXPECT_EQ(open.Gob(GV_KIND_TEXT), nullptr);
  GveObject* report =
      GveCreateFromSyntax((L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) +
                           L"table(column=(type=long name=a dbname=\"t.a\") retrieve=\"select a from t\")\r\n"
                           L"text(band=header text=\"two\" x=\"1\" y=\"1\" height=\"10\" width=\"30\" name=t_two)\r\n")
                              .c_str(),
                          nullptr, nullptr, 0);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(painter->Publish(35021, report), static_cast<int32_t>(reinterpret_cast<intptr_t>(open.context)));
  GveDestroyObject(report);
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_two");
  EXPECT_EQ(std::wstring(open.context->displayName), name);
  open.Command(1258);  // Undo: nothing is left to undo
  ASSERT_NE(open.Gob(GV_KIND_TEXT), nullptr);
  EXPECT_STREQ(pgvRecordOf(open.context, open.Gob(GV_KIND_TEXT))->name, L"t_two");
}

// The abort dialog takes the painter's title as its caption, greys Close and destroys
// itself on Cancel.
TEST(DefinitionPrint, AbortDialog) {
  Ide();
  HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3425), nullptr, PGV_PrtAbortDlg,
                                   reinterpret_cast<LPARAM>(L"Gridvale - amounts"));
  ASSERT_NE(dialog, nullptr);
  wchar_t caption[64] = L"";
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, L"Gridvale - amounts");
  wchar_t text[64] = L"";
  GetDlgItemTextW(dialog, 111, text, 64);
  EXPECT_STREQ(text, L"Printing current definition.");
  const UINT state = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_NE(state & MF_GRAYED, 0u);
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(dialog));
}

// Print from the painter: the frame and the canvas take input again afterwards, the abort
// dialog is gone and the focus is back where it was.
TEST(LayoutCommands, PrintGivesThePainterBack) {
  OpenPainter open(WriteReport(L"print.srd",
                               L"text(band=header text=\"one\" x=\"1\" y=\"1\" height=\"10\" "
                               L"width=\"30\" name=t_one)\r\n"));
  ASSERT_NE(open.context, nullptr);
  SetFocus(open.context->canvas);
  HWND focus = GetFocus();
  open.Command(1438);
  EXPECT_TRUE(IsWindowEnabled(open.context->frame ? open.context->frame : open.frame));
  EXPECT_TRUE(IsWindowEnabled(open.context->canvas));
  HWND left = FindWindowW(L"#32770", nullptr);
  EXPECT_TRUE(!left || !GetDlgItem(left, 111));
  EXPECT_EQ(GetFocus(), focus);
}

// A new report inside an OLE container starts with the zoom command: cancelled, the new
// document is refused (0); chosen, the command's answer 1 stands.
TEST(LayoutCommands, OleInitNewZoom) {
  auto* request = FileRequest(WriteReport(L"ole.srd", L""));
  request->requestKind = GV_REQUEST_OLE;
  HWND frame = PGV_Create(0, 0, 0, request, Ide());
  ASSERT_NE(frame, nullptr);
  GvPainterContext* context = gvd::PainterOfFrame(frame)->context();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->reportLoaded, 0);
  KcSetDialogAnswerer(Answer, nullptr);
  g_answers = {L"-", L"150"};
  EXPECT_EQ(PGV_ole_initnew(context->viewWindow, nullptr), 0);
  EXPECT_EQ(PGV_ole_initnew(context->viewWindow, nullptr), 1);
  EXPECT_EQ(kxDrawZoom(context->canvas, 0), 150);
  KcSetDialogAnswerer(nullptr, nullptr);
  context->modified = 0;
  SendMessageW(GetParent(frame), WM_CLOSE, 0, 0);
}

// Layouts whose controls name columns the table lacks (ids 0, 3, 65535, -2), buttons with
// actions out of range, code tables of nothing but separators and odd border codes: the
// engine refuses the unknown columns, and each source that loads lists and prints its
// definition onto a bitmap without a fault, the unknown action listed as "User Defined".
TEST_F(Listing, OddLayoutsPrint) {
  const wchar_t* const kControls[] = {
      L"column(band=detail id=0 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=c0)\r\n",
      L"column(band=detail id=3 x=\"2\" y=\"2\" height=\"16\" width=\"60\" name=c3 border=\"77\")\r\n",
      L"column(band=detail id=65535 x=\"2\" y=\"2\" height=\"16\" width=\"60\")\r\n",
      L"column(band=detail id=-2 x=\"2\" y=\"2\" height=\"16\" width=\"60\" tabsequence=-5)\r\n",
      L"button(band=header text=\"Go\" x=\"1\" y=\"1\" height=\"20\" width=\"40\" name=b_odd action=\"99\")\r\n",
      L"compute(band=detail expression=\"\" x=\"160\" y=\"2\" height=\"16\" width=\"40\" border=\"-1\")\r\n",
      L"text(band=detail text=\"far\" x=\"10\" y=\"40000\" height=\"16\" width=\"60\")\r\n",
  };
  const std::wstring table =
      L"table(column=(type=char(4) name=a dbname=\"t.a\" values=\"////\")\r\n retrieve=\"select a from t\")\r\n";
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 850, -1100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP page = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(page, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, page);
  int loaded = 0;
  bool buttonListed = false;
  for (const wchar_t* control : kControls) {
    SCOPED_TRACE(testing::Message() << control);
    const std::wstring source =
        L"release 17;\r\ngridvale(units=1 processing=0)\r\n" + std::wstring(kBands) + table + control;
    if (pgvReloadReport(&context_, source.c_str(), GV_RELOAD_SYNTAX) != 0) continue;
    ++loaded;
    const std::wstring listing = pgvBuildDefinitionListing(&context_);
    EXPECT_EQ(listing.rfind(L"Retrieve: select a from t\n", 0), 0u);
    if (wcsstr(control, L"action=\"99\"")) {
      EXPECT_NE(listing.find(L"Action: User Defined\n"), std::wstring::npos);
      buttonListed = true;
    }
    EXPECT_EQ(pgvPrintDefinitionPages(&context_, dc, nullptr), 0);
  }
  // The button, the computed field and the far text load; the engine refuses the columns.
  EXPECT_EQ(loaded, 3);
  EXPECT_TRUE(buttonListed);
  SelectObject(dc, old);
  DeleteObject(page);
  DeleteDC(dc);
}

// The paper lists of the default printer: "Default" (code 0) first, then one entry per
// paper the printer reports, named by its code ("A4 210 x 297 mm (9)", "Unknown - 256"
// above 42), and per bin with the printer's bin name.
TEST_F(Listing, PaperLists) {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  std::wstring printer(size ? size : 1, L'\0');
  ASSERT_TRUE(size && GetDefaultPrinterW(printer.data(), &size));
  printer.resize(wcslen(printer.c_str()));
  const int papers = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, nullptr, nullptr);
  std::vector<WORD> codes(papers > 0 ? papers : 0);
  if (papers > 0)
    DeviceCapabilitiesW(printer.c_str(), nullptr, DC_PAPERS, reinterpret_cast<wchar_t*>(codes.data()), nullptr);
  KCLIST list = pgvPaperSizeList(context_.pool, context_.subPool);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(KcListCount(list), 1 + codes.size());
  auto* entry = static_cast<GvPaperEntry*>(KcListFirst(list));
  EXPECT_STREQ(entry->name, L"Default");
  EXPECT_EQ(entry->code, 0);
  for (WORD code : codes) {
    entry = static_cast<GvPaperEntry*>(KcListNext(list));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->code, code);
    std::wstring want = L"Unknown - " + std::to_wstring(code);
    if (code == 1) want = L"Letter 8 1/2 x 11 in (1)";
    else if (code == 9) want = L"A4 210 x 297 mm (9)";
    else if (code <= 42)
      want = std::wstring(entry->name).substr(0, std::wstring(entry->name).rfind(L" (")) + L" (" +
             std::to_wstring(code) + L")";
    EXPECT_EQ(std::wstring(entry->name), want);
  }
  KcListDestroy(list);
  const int bins = DeviceCapabilitiesW(printer.c_str(), nullptr, DC_BINS, nullptr, nullptr);
  list = pgvPaperSourceList(context_.pool, context_.subPool);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(KcListCount(list), 1u + (bins > 0 ? bins : 0));
  entry = static_cast<GvPaperEntry*>(KcListFirst(list));
  EXPECT_STREQ(entry->name, L"Default");
  while ((entry = static_cast<GvPaperEntry*>(KcListNext(list))) != nullptr) EXPECT_LE(wcslen(entry->name), 24u);
  KcListDestroy(list);
}

// The abort dialog: its caption is the text passed, its Close item greyed; a command other
// than Cancel leaves it, Cancel destroys it.
TEST_F(Listing, AbortDialog) {
  HWND dialog = CreateDialogParamW(kxgvd::Module(), MAKEINTRESOURCEW(3425), parent_, PGV_PrtAbortDlg,
                                   reinterpret_cast<LPARAM>(L"lib(report)"));
  ASSERT_NE(dialog, nullptr);
  wchar_t caption[64] = L"";
  GetWindowTextW(dialog, caption, 64);
  EXPECT_STREQ(caption, L"lib(report)");
  EXPECT_NE(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  wchar_t text[64] = L"";
  GetDlgItemTextW(dialog, 111, text, 64);
  EXPECT_STREQ(text, L"Printing current definition.");
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(dialog));
  SendMessageW(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  EXPECT_FALSE(IsWindow(dialog));
}
