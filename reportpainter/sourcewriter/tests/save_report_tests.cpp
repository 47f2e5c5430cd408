// Saving the report the painter holds: the source file with its mark and export header,
// the report file, the refused and failed targets, the notice to the IDE frame, the library
// entries and the library's save dialog.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_lib.h"
#include "kxsupport/temp.h"
#include "layout/layout_context.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/report_loader.h"
#include "layout/tests/painter_context_fixture.h"
#include "sourcewriter/save_report.h"
#include "sourcewriter/source_sections.h"
#include "sourcewriter/xml/xml_writer.h"

namespace {

SyIdeContext* Ide() { return painter_tests::PainterIde(); }

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=0 processing=0)\r\nheader(height=40) detail(height=30) summary(height=0) "
    L"footer(height=0)\r\ntable(column=(type=long name=id dbname=\"t.id\") retrieve=\"select id from t\")\r\n"
    L"text(band=header text=\"C:\\PROGRA~~1\" x=\"4\" y=\"2\" height=\"20\" width=\"200\" name=t_a)\r\n"
    L"column(band=detail id=1 x=\"4\" y=\"2\" height=\"20\" width=\"80\" name=id)\r\n";

// What the frame window saw of message 1033.
struct Seen {
  std::vector<WPARAM> wparams;
  std::vector<PgvSavedNotice> notices;
};
Seen* g_seen = nullptr;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == PGV_MSG_SAVED && g_seen) {
    g_seen->wparams.push_back(wparam);
    if (auto* notice = reinterpret_cast<const PgvSavedNotice*>(SyGetCurrentNotice(Ide())))
      g_seen->notices.push_back(*notice);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

std::vector<char> Bytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// A painter context with the report loaded on a canvas and a frame window that records
// message 1033.
class SaveReport : public ::testing::Test {
 protected:
  void SetUp() override {
    SyIdeContext* ide = Ide();
    ASSERT_NE(ide, nullptr);
    WNDCLASSW type{};
    type.lpfnWndProc = FrameProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"SaveReportFrame";
    RegisterClassW(&type);
    frame_ = CreateWindowExW(0, L"SaveReportFrame", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    oldFrame_ = ide->mainWindow;
    ide->mainWindow = frame_;
    g_seen = &seen_;
    context_.ide = ide;
    context_.pool = ide->pool;
    context_.subPool = KcSubPoolOpen(ide->pool);
    context_.painterName = const_cast<wchar_t*>(L"Gridvale");
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    context_.viewWindow = parent_;
    context_.canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, parent_,
                                      reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
    ASSERT_NE(context_.canvas, nullptr);
    ASSERT_TRUE(pgvMakeNameTable(&context_));
    GveObject* report = GveCreateFromSyntax(kReport, nullptr, nullptr, 0);
    ASSERT_NE(report, nullptr);
    pgvLoadReport(&context_, report);
  }
  void TearDown() override {
    g_seen = nullptr;
    context_.ide->mainWindow = oldFrame_;
    context_.fileName = nullptr;
    pgvFreeLayout(&context_);
    pgvClearNameTable(&context_);
    if (context_.names) KcHashDestroy(context_.names);
    DestroyWindow(parent_);
    DestroyWindow(frame_);
    KcSubPoolClose(context_.pool, context_.subPool);
  }
  void Modify() {
    context_.modified = 1;
    context_.untitled = 1;
  }
  GvPainterContext context_{};
  HWND parent_ = nullptr, frame_ = nullptr, oldFrame_ = nullptr;
  Seen seen_;
};

TEST(ExportHeader, NamesTheEntryOrTheFileWithSrd) {
  const struct {
    const wchar_t* name;
    const wchar_t* header;
  } cases[] = {
      {L"C:\\lib\\a.kxl(emps)", L"$KXExportHeader$emps.srd\r\n"},
      {L"C:\\reports\\sales.qfr", L"$KXExportHeader$sales.srd\r\n"},
      {L"C:\\my.reports\\plain", L"$KXExportHeader$plain.srd\r\n"},
      {L"sales.srd", L"$KXExportHeader$sales.srd\r\n"},
      {L"", L"$KXExportHeader$Untitled.srd\r\n"},
      {nullptr, L"$KXExportHeader$Untitled.srd\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(pgvExportHeader(c.name), c.header) << (c.name ? c.name : L"(null)");
}

// A ".srd" target, its extension in any case, gets UTF-16LE with a mark, the export header
// naming the current name and the source, which compiles back; the save under the current
// name sends 1033 with state 4, then the report is no longer modified.
TEST_F(SaveReport, SourceFileWithMarkAndHeader) {
  for (const wchar_t* extension : {L".srd", L".SRD", L".Srdx"}) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvsave", (std::wstring(L"report") + extension).c_str());
    DeleteFileW(path.c_str());
    wcscpy(context_.displayName, path.c_str());
    Modify();
    seen_ = {};
    ASSERT_EQ(pgvSaveSource(&context_, 0), 1);
    const std::vector<char> bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    const std::wstring file = path.substr(path.find_last_of(L'\\') + 1);
    const std::wstring header = L"$KXExportHeader$" + file.substr(0, file.rfind(L'.')) + L".srd\r\n";
    EXPECT_EQ(text.rfind(header + L"release 17;", 0), 0u) << text.substr(0, 80);
    GveObject* back = GveCreateFromSyntax(text.c_str(), nullptr, nullptr, 0);
    ASSERT_NE(back, nullptr) << extension;
    wchar_t* value = GveDescribe(back, L"t_a.text");
    EXPECT_EQ(std::wstring(value ? value : L""), L"C:\\PROGRA~1");
    GveFreeString(value);
    GveDestroyObject(back);
    EXPECT_EQ(context_.modified, 0);
    EXPECT_EQ(context_.untitled, 0);
    ASSERT_EQ(seen_.notices.size(), 1u);
    EXPECT_EQ(seen_.wparams[0], 2u);
    EXPECT_EQ(seen_.notices[0].state, 4);
    EXPECT_EQ(seen_.notices[0].kind, 1006);
    EXPECT_EQ(std::wstring(seen_.notices[0].object), path.substr(0, 259));
    EXPECT_EQ(seen_.notices[0].entry[0], L'\0');
    DeleteFileW(path.c_str());
  }
}

// The loaded report's texts keep their tildes: the painter's written source compiles back
// to "C:\PROGRA~1", not "C:\PROGRA1".
TEST_F(SaveReport, WrittenSourceKeepsTheLoadedTildes) {
  wchar_t* text = nullptr;
  ASSERT_GT(pgvPrepareSource(&context_, &text), 0);
  GveObject* back = GveCreateFromSyntax(text, nullptr, nullptr, 0);
  KcPoolFree(context_.pool, text);
  ASSERT_NE(back, nullptr);
  wchar_t* value = GveDescribe(back, L"t_a.text");
  EXPECT_EQ(std::wstring(value ? value : L""), L"C:\\PROGRA~1");
  GveFreeString(value);
  GveDestroyObject(back);
}

// Any other extension, or none, is compiled into a report file (a compound file).
TEST_F(SaveReport, OtherTargetsAreCompiledReportFiles) {
  for (const wchar_t* name : {L"report.qfr", L"report"}) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvsave", name);
    DeleteFileW(path.c_str());
    wcscpy(context_.displayName, path.c_str());
    Modify();
    seen_ = {};
    ASSERT_EQ(pgvSaveSource(&context_, 0), 1) << name;
    const std::vector<char> bytes = Bytes(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.data(), 4), "\xD0\xCF\x11\xE0") << name;
    ASSERT_EQ(seen_.notices.size(), 1u);
    EXPECT_EQ(seen_.notices[0].state, 5);
    EXPECT_EQ(context_.modified, 0);
    DeleteFileW(path.c_str());
  }
}

// A save-as file target sends the notice only when the shell passes 0; one over 255
// characters is refused whole, a write that fails answers 0: neither writes a file, sends
// the notice or clears the modified state.
TEST_F(SaveReport, RefusedAndFailedTargetsKeepTheReportModified) {
  const std::wstring longPath = kxsupport::FreshTempPath(L"gvsave", L"") + std::wstring(260, L'a') + L".srd";
  const std::wstring missing = kxsupport::FreshTempPath(L"gvsave", L"no\\such\\folder\\r.srd");
  for (const std::wstring& target : {longPath, missing}) {
    context_.fileName = const_cast<wchar_t*>(target.c_str());
    Modify();
    seen_ = {};
    EXPECT_EQ(pgvSaveSource(&context_, 0), 0);
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(seen_.notices.empty());
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(context_.untitled, 1);
  }
  const std::wstring chosen = kxsupport::FreshTempPath(L"gvsave", L"chosen.srd");
  DeleteFileW(chosen.c_str());
  context_.fileName = const_cast<wchar_t*>(chosen.c_str());
  seen_ = {};
  EXPECT_EQ(pgvSaveSource(&context_, 1), 1);
  EXPECT_TRUE(seen_.notices.empty());
  EXPECT_EQ(context_.modified, 0);
  DeleteFileW(chosen.c_str());
}

// The boxes shown while a listener hears them.
std::vector<std::wstring> g_boxes;
void CALLBACK HearBoxes(void*, int event, uint32_t, uintptr_t, intptr_t, const wchar_t*, const wchar_t* text) {
  if (event == KXS_EVENT_BOX) g_boxes.push_back(text ? text : L"");
}

// The body of a library entry as text, or nothing when the entry cannot be read.
std::wstring EntryText(const std::wstring& library, const wchar_t* entry, bool* found) {
  *found = false;
  KCLIB handle = KcLibOpen(Ide()->pool, library.c_str(), KC_LIB_READ, 0);
  if (!handle) return L"";
  std::string bytes;
  if (KcLibEntryOpen(handle, entry, KC_LIB_READ, nullptr) == 0) {
    *found = true;
    char block[4096];
    for (int got; (got = KcLibEntryRead(handle, block, sizeof block)) > 0;) bytes.append(block, got);
    KcLibEntryClose(handle);
  }
  KcLibClose(handle);
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// The dialogs the test answers: what each was told, and the answer it gets (empty cancels).
struct DialogAnswers {
  std::vector<std::wstring> told;
  std::wstring answer;
};

int CALLBACK AnswerDialog(void* data, const wchar_t* kind, const wchar_t* request, wchar_t* answer, int size) {
  auto* answers = static_cast<DialogAnswers*>(data);
  answers->told.push_back(std::wstring(kind) + L" " + request);
  if (answers->answer.empty()) return 0;
  wcsncpy(answer, answers->answer.c_str(), static_cast<size_t>(size) - 1);
  answer[size - 1] = L'\0';
  return 1;
}

// A library target gets the entry's source (no mark, the report's text), its compiled
// report and no OLE data entry; the report is then kept under that name, not modified. An
// existing entry is replaced only after Yes to 3608; a target that is no library, or no
// library(entry), saves nothing: each leaves the report modified.
TEST_F(SaveReport, LibraryEntriesHoldTheSourceAndTheCompiledReport) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvsave", L"saved.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(Ide()->pool, library.c_str(), nullptr), 0);
  std::wstring target = library + L"(emps)";
  context_.entryName = target.data();
  Modify();
  ASSERT_EQ(pgvSaveToLibrary(&context_, 0), 1);
  bool found = false;
  const std::wstring source = EntryText(library, L"emps.srd", &found);
  ASSERT_TRUE(found);
  EXPECT_EQ(source.rfind(L"release 17;", 0), 0u) << source.substr(0, 40);
  EntryText(library, L"emps.bin", &found);
  EXPECT_FALSE(found);
  GveObject* fromSource = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
  GveObject* compiled = GveLoadObject(library.c_str(), L"emps");
  ASSERT_NE(fromSource, nullptr);
  ASSERT_NE(compiled, nullptr);
  for (GveObject* report : {fromSource, compiled}) {
    wchar_t* value = GveDescribe(report, L"t_a.text");
    EXPECT_EQ(std::wstring(value ? value : L""), L"C:\\PROGRA~1");
    GveFreeString(value);
    GveDestroyObject(report);
  }
  EXPECT_EQ(context_.modified, 0);
  EXPECT_EQ(context_.untitled, 0);
  EXPECT_EQ(std::wstring(context_.displayName), target);

  // The entry exists: No keeps it, Yes replaces it.
  KxsHostSetListener(HearBoxes, nullptr);
  for (const int button : {IDNO, IDYES}) {
    Modify();
    g_boxes.clear();
    KxsHostQueueAnswer(button);
    EXPECT_EQ(pgvSaveToLibrary(&context_, 0), button == IDYES ? 1 : 0);
    EXPECT_EQ(context_.modified, button == IDYES ? 0 : 1);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes[0], L"Replace existing " + target + L"?");
  }
  const std::wstring notLibrary = kxsupport::FreshTempPath(L"gvsave", L"plain.txt");
  std::ofstream(std::filesystem::path(notLibrary)) << "not a library";
  for (const std::wstring& bad : {notLibrary + L"(emps)", library}) {
    target = bad;
    context_.entryName = target.data();
    Modify();
    g_boxes.clear();
    EXPECT_EQ(pgvSaveToLibrary(&context_, 0), 0);
    EXPECT_EQ(context_.modified, 1);
    EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"Unable to open library '" + bad + L"'."});
  }
  KxsHostSetListener(nullptr, nullptr);
  context_.entryName = nullptr;
  DeleteFileW(notLibrary.c_str());
  DeleteFileW(library.c_str());
}

// An "xml" extension (only its first three letters count, in any case) gets the XML
// document as the XML writer writes it, UTF-16LE with a mark, its line ends kept as LF and
// no export header; the save under the current name sends 1033 with state 4.
TEST_F(SaveReport, XmlTargetsGetTheXmlDocument) {
  wchar_t* document = nullptr;
  ASSERT_GT(pgvWriteXmlSource(&context_, &document), 0);
  const std::wstring expected = document;
  KcPoolFree(context_.pool, document);
  for (const wchar_t* extension : {L".xml", L".XML", L".xmlx"}) {
    const std::wstring path = kxsupport::FreshTempPath(L"gvsave", (std::wstring(L"report") + extension).c_str());
    DeleteFileW(path.c_str());
    wcscpy(context_.displayName, path.c_str());
    Modify();
    seen_ = {};
    ASSERT_EQ(pgvSaveSource(&context_, 0), 1) << extension;
    const std::vector<char> bytes = Bytes(path);
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text, expected) << extension;
    EXPECT_EQ(text.find(L'\r'), std::wstring::npos);
    EXPECT_NE(text.find(L"C:\\PROGRA~1"), std::wstring::npos);
    ASSERT_EQ(seen_.notices.size(), 1u);
    EXPECT_EQ(seen_.notices[0].state, 4);
    EXPECT_EQ(context_.modified, 0);
    EXPECT_EQ(context_.untitled, 0);
    DeleteFileW(path.c_str());
  }
}

// The save question: nothing is asked of a report that is neither modified (by the painter
// or on the canvas) nor new; an embedded one with changes stops the close unasked; any
// other asks 3790 with its name (the untitled name for a new report, "..." and the last 80
// characters of a long one): Yes saves, No goes on, Cancel stops.
TEST_F(SaveReport, QuerySaveAsksForChangedOrNewReports) {
  const std::wstring prefix = kxsupport::FreshTempPath(L"gvsave", L"");
  const std::wstring shortName = prefix + L"asked.srd";
  const std::wstring longName = prefix + std::wstring(90, L'n') + L".srd";
  KxsHostSetListener(HearBoxes, nullptr);
  const struct {
    int modified, untitled, canvas, embedded;
    const std::wstring* name;
    int button;  // 0: no box expected
    int refused, modifiedAfter;
    std::wstring shown;
  } cases[] = {
      {0, 0, 0, 0, &shortName, 0, 0, 0, L""},
      {1, 0, 0, 1, &shortName, 0, 1, 1, L""},
      {0, 0, 1, 0, &shortName, IDNO, 0, 0, shortName},
      {1, 0, 0, 0, &shortName, IDCANCEL, 1, 1, shortName},
      {1, 0, 0, 0, &longName, IDCANCEL, 1, 1, L"..." + longName.substr(longName.size() - 80)},
      {0, 1, 0, 0, &shortName, IDNO, 0, 0, L"(Untitled)"},
      {1, 0, 1, 0, &shortName, IDYES, 0, 0, shortName},
  };
  for (const auto& c : cases) {
    DeleteFileW(c.name->c_str());
    wcscpy(context_.displayName, c.name->c_str());
    context_.modified = c.modified;
    context_.untitled = c.untitled;
    kxSetDrawModified(context_.canvas, c.canvas);
    context_.flags = GVF_NOT_ENTRY | (c.embedded ? GVF_IN_OLE : 0u);
    g_boxes.clear();
    if (c.button) KxsHostQueueAnswer(c.button);
    EXPECT_EQ(pgvQuerySave(&context_), c.refused) << c.shown;
    if (c.button) {
      ASSERT_EQ(g_boxes.size(), 1u) << c.shown;
      EXPECT_EQ(g_boxes[0], L"Save changes to\r\n" + c.shown + L"?");
    } else {
      EXPECT_TRUE(g_boxes.empty()) << c.shown;
    }
    // Only Yes writes the report and leaves it unmodified.
    EXPECT_EQ(GetFileAttributesW(c.name->c_str()) != INVALID_FILE_ATTRIBUTES, c.button == IDYES) << c.shown;
    EXPECT_EQ(context_.modified, c.modifiedAfter) << c.shown;
    if (c.button == IDYES) {
      EXPECT_EQ(kxDrawIsModified(context_.canvas), 0);
    }
    DeleteFileW(c.name->c_str());
  }
  KxsHostSetListener(nullptr, nullptr);
  context_.flags = 0;
  context_.modified = context_.untitled = 0;
  kxDrawClearModified(context_.canvas);
}

// Save As asks the library's save dialog (type, mode 0, the current name) and saves into
// the entry it names with its comment, which becomes the current name; the save check
// (mode 1) stands before a plain Save under the current name, which keeps that comment. A
// cancelled dialog saves nothing.
TEST_F(SaveReport, SaveAsAndTheSaveCheckThroughTheLibrarysDialog) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvsave", L"dialog.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(Ide()->pool, library.c_str(), nullptr), 0);
  const std::wstring current = library + L"(emps)";
  wcscpy(context_.displayName, current.c_str());
  DialogAnswers answers;
  KcSetDialogAnswerer(AnswerDialog, &answers);
  const struct {
    int saveAs;
    const wchar_t* answer;
    const wchar_t* told;
    int saved;
    const wchar_t* entry;
    const wchar_t* comment;
  } cases[] = {
      {1, L"", L"save-object 1 0 ", 0, nullptr, nullptr},
      {1, L"\tcopy\tthe comment", L"save-object 1 0 ", 1, L"copy.srd", L"the comment"},
      {0, L"", L"save-object 1 1 ", 0, nullptr, nullptr},
      {0, L"\tcopy\t", L"save-object 1 1 ", 1, L"copy.srd", L"the comment"},
  };
  for (const auto& c : cases) {
    answers.told.clear();
    answers.answer = c.answer[0] ? library + c.answer : L"";
    const std::wstring before = context_.displayName;
    Modify();
    seen_ = {};
    EXPECT_EQ(pgvSaveToLibrary(&context_, c.saveAs), c.saved) << c.answer;
    ASSERT_EQ(answers.told.size(), 1u) << c.answer;
    EXPECT_EQ(answers.told[0], c.told + before) << c.answer;
    EXPECT_EQ(context_.modified, c.saved ? 0 : 1) << c.answer;
    if (!c.saved) continue;
    // The dialog told the frame of the chosen names.
    ASSERT_EQ(seen_.notices.size(), 1u);
    EXPECT_EQ(std::wstring(seen_.notices[0].entry), std::wstring(c.entry).substr(0, wcslen(c.entry) - 4));
    KCLIB handle = KcLibOpen(Ide()->pool, library.c_str(), KC_LIB_READ, 0);
    ASSERT_NE(handle, nullptr);
    KcLibEntryRecord record{};
    EXPECT_EQ(KcLibEntryGetComment(handle, c.entry, &record), 0) << c.entry;
    EXPECT_STREQ(record.comment, c.comment);
    KcLibClose(handle);
  }
  EXPECT_EQ(std::wstring(context_.displayName), library + L"(copy)");
  KcSetDialogAnswerer(nullptr, nullptr);
  DeleteFileW(library.c_str());
}

// The comment of the entry a report was loaded from is the painter's: a Save into the entry
// keeps it (the entry's other comments are the Save As dialog's), and an entry loaded after
// without a comment leaves none behind.
TEST_F(SaveReport, ASaveKeepsTheLoadedEntrysComment) {
  const std::wstring library = kxsupport::FreshTempPath(L"gvsave", L"comment.kxl");
  DeleteFileW(library.c_str());
  ASSERT_EQ(KcLibCreate(Ide()->pool, library.c_str(), nullptr), 0);
  KCLIB handle = KcLibOpen(Ide()->pool, library.c_str(), KC_LIB_READWRITE, 0x2000);
  ASSERT_NE(handle, nullptr);
  const struct {
    const wchar_t* entry;
    const wchar_t* comment;
  } entries[] = {{L"kept.srd", L"Employees by department"}, {L"bare.srd", L""}};
  for (const auto& e : entries) {
    KcLibEntryRecord description{};
    wcsncpy(description.comment, e.comment, KC_LIB_MAX_COMMENT);
    ASSERT_EQ(KcLibEntryOpen(handle, e.entry, KC_LIB_READWRITE, &description), 0);
    const int bytes = static_cast<int>(wcslen(kReport) * sizeof(wchar_t));
    ASSERT_EQ(KcLibEntryWrite(handle, kReport, bytes), bytes);
    ASSERT_EQ(KcLibEntryClose(handle), 0);
  }
  ASSERT_EQ(KcLibClose(handle), 0);
  KxsHostSetListener(HearBoxes, nullptr);
  const struct {
    const wchar_t* entry;
    const wchar_t* comment;
  } cases[] = {{L"kept", L"Employees by department"}, {L"bare", L""}};
  for (const auto& c : cases) {
    const std::wstring name = library + L"(" + c.entry + L".srd)";
    GveObject* report = pgvLoadLibraryEntry(&context_, name.c_str(), 0);
    ASSERT_NE(report, nullptr) << c.entry;
    GveDestroyObject(report);
    EXPECT_STREQ(context_.entryComment, c.comment);
    std::wstring target = library + L"(" + c.entry + L")";
    context_.entryName = target.data();
    Modify();
    KxsHostQueueAnswer(IDYES);
    ASSERT_EQ(pgvSaveToLibrary(&context_, 0), 1) << c.entry;
    KCLIB saved = KcLibOpen(Ide()->pool, library.c_str(), KC_LIB_READ, 0);
    ASSERT_NE(saved, nullptr);
    KcLibEntryRecord record{};
    EXPECT_EQ(KcLibEntryGetComment(saved, (std::wstring(c.entry) + L".srd").c_str(), &record), 0);
    EXPECT_STREQ(record.comment, c.comment) << c.entry;
    KcLibClose(saved);
  }
  KxsHostSetListener(nullptr, nullptr);
  context_.entryName = nullptr;
  DeleteFileW(library.c_str());
}

}  // namespace
