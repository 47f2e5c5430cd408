// Save as PDF on the engine side: the writer binding against stand-in writers (the
// calls and keys it makes, a missing library, missing entry points), the method the
// settings choose, the native request filled from the settings, the page geometry and
// the facade's page size, and the saves through the writer beside the engine (no
// temporary files left, the reason of a failure as the export message).
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "control/report_ops.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "files/pdf/pdf_saver.h"
#include "layout/pdf_writer.h"
#include "files/xml/xml_renderers.h"
#include "gvnetengine/gvnetengine.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_profile.h"
#include "kxcommon/kc_trace.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"
#include "layout/print_service.h"
#include "layout/tests/layout_fixture.h"
#include "model/gridvale.h"
#include "model/modify.h"

using layouttest::Parts;
using layouttest::Report;

namespace {

std::wstring ProbePath(const wchar_t* kind) {
  std::wstring folder = kxsupport::FromUtf8(KX_PDF_PROBE_DIR).value();
  for (wchar_t& c : folder)
    if (c == L'/') c = L'\\';
  return folder + L"\\" + kind + L"\\KXPDF170.dll";
}

// The calls the stand-in writer of `manager` recorded, one a line.
std::wstring ProbeLog(const CNorrantPDFDllManageEx& manager) {
  using Log = const wchar_t*(__stdcall*)();
  auto log = reinterpret_cast<Log>(reinterpret_cast<void*>(GetProcAddress(manager.Module(), "ProbeLog")));
  return log ? log() : L"<no log>";
}

void SetNextHandle(const CNorrantPDFDllManageEx& manager, int handle) {
  using Set = void(__stdcall*)(int);
  auto set = reinterpret_cast<Set>(reinterpret_cast<void*>(GetProcAddress(manager.Module(), "ProbeSetNextHandle")));
  ASSERT_NE(set, nullptr);
  set(handle);
}

void EnsureModule() {
  static const bool done = (gvModuleInit(GetModuleHandleW(nullptr)), true);
  (void)done;
}

std::wstring Modify(Report& report, const std::wstring& text) {
  wchar_t* error = gvModify(report.report(), text.c_str());
  std::wstring out = error ? error : L"";
  if (error) KcPoolFree(report.instance->pool, error);
  return out;
}

// The files of a folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

// A temporary folder of the process's own for the life of the object (TMP and TEMP
// name it), so that the files a save makes there are its own.
class OwnTempFolder {
 public:
  OwnTempFolder() : folder_(kxsupport::FreshTempPath(L"pdf", L"tmp")) {
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
      wchar_t value[MAX_PATH + 1] = {};
      GetEnvironmentVariableW(name, value, MAX_PATH + 1);
      saved_.push_back(value);
      SetEnvironmentVariableW(name, folder_.c_str());
    }
  }
  ~OwnTempFolder() {
    SetEnvironmentVariableW(L"TMP", saved_[0].c_str());
    SetEnvironmentVariableW(L"TEMP", saved_[1].c_str());
    for (const std::wstring& name : FilesIn(folder_)) DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  OwnTempFolder(const OwnTempFolder&) = delete;
  OwnTempFolder& operator=(const OwnTempFolder&) = delete;
  const std::wstring& path() const { return folder_; }

 private:
  std::wstring folder_;
  std::vector<std::wstring> saved_;
};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

Parts RowsReport(const std::wstring& extra = L"") {
  Parts parts;
  parts.rows = layouttest::Rows(L"abcdef");
  parts.sections = L"column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"80\" name=g)\r\n" + extra;
  return parts;
}

// --- the binding ----------------------------------------------------------------------

// The order of a native job, with its keys: standard, buffer, security, open, image
// format, document information, a page, the buffer. Standards outside 1-5 and a zero
// mask set nothing; a second open answers without a call.
TEST(PdfWriterBinding, CallsTheWriterWithItsKeys) {
  std::wstring log;
  {
    CNorrantPDFDllManageEx manager(ProbePath(L"full").c_str());
    ASSERT_TRUE(manager.Bind());
    ASSERT_NE(manager.Module(), nullptr);
    SetNextHandle(manager, 1);
    GVPDFSession session(&manager);
    session.SetStandard(2);
    session.SetStandard(0);
    session.SetStandard(6);
    session.RequestBuffer();
    session.SetSecurity(L"m", 0, nullptr);
    session.SetSecurity(nullptr, 65, L"u");
    EXPECT_EQ(manager.SetParamEx(L"C:\\a_temp.emf", L"C:\\a.pdf", 100, 200, 0), 1);
    EXPECT_EQ(manager.SetParamEx(L"C:\\b_temp.emf", L"C:\\b.pdf", 1, 2, 0), 1);
    session.SetImageFormat(0);
    session.SetImageFormat(2);
    session.SetDocumentInfo(nullptr, nullptr, nullptr, nullptr);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    Rectangle(dc, 0, 0, 10, 10);
    HENHMETAFILE page = CloseEnhMetaFile(dc);
    EXPECT_EQ(manager.CallSavePageEx(page, nullptr), 1);
    DeleteEnhMetaFile(page);
    void* block = nullptr;
    int32_t length = 0;
    EXPECT_EQ(session.GetBuffer(&block, &length), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(block), static_cast<size_t>(length)), "%PDF-1.4 probe");
    KcDelete(block);
    log = ProbeLog(manager);
    manager.Unload();
    EXPECT_EQ(manager.Module(), nullptr);
  }
  EXPECT_EQ(log,
            L"CreateInstance 1\n"
            L"SetPDFProperty 1 PDFStandard=PDFA-1b\n"
            L"SetPDFProperty 1 getpdfbuffer=(null)\n"
            L"SetPDFProperty 1 masterpassword=m\n"
            L"SetPDFProperty 1 permissions=65\n"
            L"SetPDFProperty 1 userpassword=u\n"
            L"EmfFile_SetParamEx 1 C:\\a_temp.emf C:\\a.pdf 100x200 0\n"
            L"SetPDFProperty 1 imageformat=bmp\n"
            L"SetPDFProperty 1 imageformat=png\n"
            L"SetPDFProperty 1 Title=Gridvale\n"
            L"SetPDFProperty 1 Author=\n"
            L"SetPDFProperty 1 Subject=\n"
            L"SetPDFProperty 1 keywords=\n"
            L"EmfFile_SavePageEx 1 1\n"
            L"GetData 1 getpdfbuffer\n");
}

// A document handle of 0 is used, never released, and a new one is asked for while it
// stays 0.
TEST(PdfWriterBinding, DocumentZeroIsUsedButNotReleased) {
  CNorrantPDFDllManageEx manager(ProbePath(L"full").c_str());
  manager.Bind();
  ASSERT_NE(manager.Module(), nullptr);
  SetNextHandle(manager, 0);
  EXPECT_EQ(manager.SetProperty(L"Title", L"t"), 1);
  EXPECT_EQ(manager.SetProperty(L"Author", L"a"), 1);
  const std::wstring log = ProbeLog(manager);
  EXPECT_EQ(log, L"CreateInstance 0\nSetPDFProperty 0 Title=t\nCreateInstance 1\nSetPDFProperty 1 Author=a\n");
  manager.Unload();
}

// The writer is the file beside the engine, or none: one that the DLL directory or the
// path would find is never taken.
TEST(PdfWriterBinding, WriterOnlyFromTheEnginesFolder) {
  std::wstring probe = ProbePath(L"full");
  const std::wstring probeFolder = probe.substr(0, probe.find_last_of(L'\\'));
  ASSERT_TRUE(Exists(probe));
  ASSERT_TRUE(SetDllDirectoryW(probeFolder.c_str()));
  wchar_t path[32768] = {};
  GetEnvironmentVariableW(L"PATH", path, 32768);
  const std::wstring savedPath = path;
  SetEnvironmentVariableW(L"PATH", (probeFolder + L";" + savedPath).c_str());
  CNorrantPDFDllManageEx manager;
  manager.Bind();
  SetEnvironmentVariableW(L"PATH", savedPath.c_str());
  SetDllDirectoryW(nullptr);
  const std::wstring beside = gvEngineFolder() + L"KXPDF170.dll";
  if (!Exists(beside)) {
    EXPECT_EQ(manager.Module(), nullptr);
    EXPECT_EQ(manager.FailureText(nullptr), L"The PDF writer KXPDF170.dll could not be loaded from " + beside);
    return;
  }
  ASSERT_NE(manager.Module(), nullptr);
  wchar_t loaded[MAX_PATH] = {};
  GetModuleFileNameW(manager.Module(), loaded, MAX_PATH);
  EXPECT_EQ(_wcsicmp(loaded, beside.c_str()), 0) << kxsupport::Narrow(loaded);
}

TEST(PdfWriterBinding, MissingLibraryFailsEveryOperation) {
  const std::wstring path = kxsupport::FreshTempPath(L"pdf", L"none\\KXPDF170.dll");
  CNorrantPDFDllManageEx manager(path.c_str());
  GVPDFSession session(&manager);
  session.SetStandard(1);
  EXPECT_EQ(manager.SetParamEx(L"t", L"p", 1, 1, 0), 0);
  EXPECT_EQ(manager.SetProperty(L"Title", L"x"), -1);
  int size = 7;
  EXPECT_EQ(manager.GetData(&size, L"getpdfbuffer"), nullptr);
  EXPECT_EQ(manager.CallSavePageEx(nullptr, nullptr), 0);
  void* block = reinterpret_cast<void*>(1);
  int32_t length = 1;
  EXPECT_EQ(session.GetBuffer(&block, &length), -1);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(manager.FailureText(nullptr), L"The PDF writer KXPDF170.dll could not be loaded from " + path);
}

TEST(PdfWriterBinding, MissingEntryPointsDisableOnlyTheirOperations) {
  CNorrantPDFDllManageEx manager(ProbePath(L"partial").c_str());
  manager.Bind();
  ASSERT_NE(manager.Module(), nullptr);
  EXPECT_EQ(manager.SetParamEx(L"t", L"p", 1, 1, 0), 1);
  EXPECT_EQ(manager.SetProperty(L"Title", L"x"), 1);
  EXPECT_EQ(manager.CallSavePageEx(nullptr, nullptr), 0);
  int size = 0;
  EXPECT_EQ(manager.GetData(&size, L"getpdfbuffer"), nullptr);
  EXPECT_EQ(manager.FailureText(KXPDF_EXPORT_SAVE_PAGE_EX),
            L"The PDF writer " + ProbePath(L"partial") + L" has no entry point EmfFile_SavePageEx");
  EXPECT_EQ(manager.FailureText(KXPDF_EXPORT_SET_PARAM_EX), L"The PDF writer failed: probe failure");
}

// --- the method and the request ---------------------------------------------------------

class PdfSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModule();
    ini_ = kxsupport::FreshTempPath(L"pdf", L"kx.ini");
    ASSERT_EQ(KcProfileSetPath(ini_.c_str()), 1);
  }
  void TearDown() override {
    KcProfileSetPath(nullptr);
    DeleteFileW(ini_.c_str());
  }
  std::wstring ini_;
};

// Every method keeps its meaning in the settings; "NativePDF_Valid" makes them native.
TEST_F(PdfSettings, MethodComesFromTheSettingsUnlessNativeIsValid) {
  struct Case {
    const wchar_t* section;
    int valid;
    int32_t method;
  } cases[] = {
      {L"", 0, GV_PDF_METHOD_DISTILL},
      {L"export.pdf(method=1)\r\n", 0, GV_PDF_METHOD_XSLFO},
      {L"export.pdf(method=2)\r\n", 0, GV_PDF_METHOD_NATIVE},
      {L"export.pdf(method=0)\r\n", 1, GV_PDF_METHOD_NATIVE},
      {L"export.pdf(method=1)\r\n", 1, GV_PDF_METHOD_NATIVE},
  };
  for (const Case& c : cases) {
    KcProfileWriteInt(L"Gridvale", L"NativePDF_Valid", c.valid);
    Report report(RowsReport(c.section));
    ASSERT_TRUE(report.ok()) << kxsupport::Narrow(report.error);
    EXPECT_EQ(GVPDFSaver(report.report()).Method(), c.method) << kxsupport::Narrow(c.section) << c.valid;
  }
}

TEST_F(PdfSettings, NativeRequestCarriesTheSettings) {
  Report report(
      RowsReport(L"export.pdf(method=2 nativepdf.customsize=5 nativepdf.customorientation=1 "
                 L"nativepdf.pdfstandard=2 nativepdf.useprintspec=no nativepdf.imageformat=3)\r\n"));
  ASSERT_TRUE(report.ok()) << kxsupport::Narrow(report.error);
  EXPECT_EQ(Modify(report,
                   L"gridvale.export.pdf.nativepdf.masterpassword=\"owner\" "
                   L"gridvale.export.pdf.nativepdf.userpassword=\"reader\" "
                   L"gridvale.export.pdf.nativepdf.restrictions=\"NoPrint!, nocopy!\""),
            L"");
  GVPdfRenderRequest request = {};
  GVPDFSaver(report.report()).FillNativeRequest(&request, L"C:\\x.pdf");
  EXPECT_STREQ(request.fileName, L"C:\\x.pdf");
  EXPECT_EQ(request.usePrintSettings, 0);
  EXPECT_EQ(request.paperCode, 5);
  EXPECT_EQ(request.orientation, 1);
  EXPECT_EQ(request.pdfStandard, 2);
  EXPECT_EQ(request.imageFormat, 3);
  EXPECT_STREQ(request.masterPassword, L"owner");
  EXPECT_STREQ(request.userPassword, L"reader");
  EXPECT_EQ(request.permissions, 65);
  EXPECT_EQ(request.toMemory, 0);

  // A text that names no restriction gives no mask.
  EXPECT_NE(Modify(report, L"gridvale.export.pdf.nativepdf.restrictions=\"noprint!,,nocopy!\""), L"");
  GVPdfRenderRequest refused = {};
  GVPDFSaver(report.report()).FillNativeRequest(&refused, nullptr);
  EXPECT_EQ(refused.permissions, 0);
}

// --- the page geometry ------------------------------------------------------------------

TEST_F(PdfSettings, PageSizesOfTheRequestCodes) {
  Report report(RowsReport());
  ASSERT_TRUE(report.ok());
  GVPrintService* service = report.report()->PrintService();
  ASSERT_NE(service, nullptr);
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  struct Case {
    int code, orientation;
    int32_t width, height;
  } cases[] = {
      {5, 1, 1056, 816},   // letter landscape
      {5, 2, 816, 1056},   // letter portrait
      {4, 2, 793, 1123},   // A4
      {0, 2, 793, 1123},   // the default is A4
      {9, 2, 793, 1123},   // so is any code beyond the table
      {1, 2, 2245, 3173},  // A1
      {6, 5, 816, 1344},   // legal; an orientation above 2 is the report's: portrait here
  };
  report.instance->print.orientation = 2;
  for (const Case& c : cases) {
    int32_t width = 0, height = 0;
    EXPECT_EQ(service->PdfPageSize(&width, &height, screen, c.code, c.orientation), 1);
    EXPECT_EQ(width, c.width) << c.code << "/" << c.orientation;
    EXPECT_EQ(height, c.height) << c.code << "/" << c.orientation;
  }
  ReleaseDC(nullptr, screen);

  // The facade answers the PDF type only, in points.
  GVSaveAsRecord request = {};
  request.type = 19;
  ASSERT_EQ(
      Modify(report,
             L"gridvale.export.pdf.nativepdf.customsize=\"5\" gridvale.export.pdf.nativepdf.customorientation=\"1\""),
      L"");
  EXPECT_EQ(report.report()->PDFPageSize(&request), 1);
  EXPECT_EQ(request.pageWidth, 792);
  EXPECT_EQ(request.pageHeight, 612);
  GVSaveAsRecord other = {};
  other.type = 18;
  EXPECT_EQ(report.report()->PDFPageSize(&other), 0);
  EXPECT_EQ(other.pageWidth, 0);
}

TEST(PdfNames, PdfExtensionOnlyWhenTheLastPartHasNone) {
  struct Case {
    const wchar_t* name;
    const wchar_t* want;
  } cases[] = {
      {L"C:\\out\\report", L"C:\\out\\report.pdf"},
      {L"C:\\out.d\\report", L"C:\\out.d\\report.pdf"},
      {L"C:\\out\\report.pdf", L"C:\\out\\report.pdf"},
      {L"C:\\out\\report.txt", L"C:\\out\\report.txt"},
      {L"", L""},
  };
  for (const Case& c : cases) {
    std::wstring name = c.name;
    GVPrintService::EnsurePdfExtension(&name);
    EXPECT_EQ(name, c.want);
  }
}

// --- saves through the writer beside the engine -----------------------------------------

// Whatever the writer answers, the save leaves no temporary file: neither the metafile
// name it is given nor anything in the temporary folder.
TEST_F(PdfSettings, SavesLeaveNoTemporaryFiles) {
  Report report(RowsReport(L"export.pdf(method=0)\r\n"));
  ASSERT_TRUE(report.ok());
  const std::wstring pdf = kxsupport::FreshTempPath(L"pdf", L"saved.pdf");
  const std::wstring metafile = pdf.substr(0, pdf.size() - 4) + L"_temp.emf";
  int32_t saved = 0, buffered = 0;
  {
    OwnTempFolder temporary;
    saved = GVPDFSaver(report.report()).SaveAsPDF(pdf.c_str());
    void* block = nullptr;
    int32_t length = 0;
    buffered = GVPDFSaver(report.report()).SaveToBuffer(&block, &length);
    KcDelete(block);
    EXPECT_EQ(FilesIn(temporary.path()), std::vector<std::wstring>{});
  }
  DeleteFileW(pdf.c_str());
  EXPECT_FALSE(Exists(metafile));
  // A failure says why; a success leaves no message.
  const wchar_t* message = GVXMLLastErrorText(report.instance);
  if (saved != 0 || buffered != 1) EXPECT_NE(message, nullptr);
  else EXPECT_EQ(message, nullptr);
}

// A window-less rich-text report is saved through a proxy whose control draws its pages
// into the PDF; the save leaves no message. (Its text is read back by
// styles/tests/richtext_pages_check.py.)
TEST_F(PdfSettings, RichTextReportSavesItsPages) {
  Report report(
      std::wstring(L"release 17;\r\ngridvale(processing=7)\r\n"
                   L"table(column=(type=char(20) name=who dbname=\"who\") retrieve=\"select who from t\")\r\n"
                   L"column(band=detail id=1 name=who)\r\ndata(\"ann\", \"bob\")\r\n"));
  ASSERT_NE(report.instance, nullptr) << kxsupport::Narrow(report.error);
  const std::wstring pdf = kxsupport::FreshTempPath(L"pdf", L"rich.pdf");
  EXPECT_EQ(GVPDFSaver(report.report()).SaveAsPDF(pdf.c_str()), 0);
  EXPECT_TRUE(Exists(pdf));
  EXPECT_EQ(GVXMLLastErrorText(report.instance), nullptr);
  void* block = nullptr;
  int32_t length = 0;
  EXPECT_EQ(GVPDFSaver(report.report()).SaveToBuffer(&block, &length), 1);
  ASSERT_NE(block, nullptr);
  EXPECT_GT(length, 4);
  EXPECT_EQ(std::string(static_cast<const char*>(block), 4), "%PDF");
  KcDelete(block);
  DeleteFileW(pdf.c_str());
}

// Methods 0 and 1 are saved natively, and the trace says so.
TEST_F(PdfSettings, DistillAndFormatterMethodsLeaveATraceLine) {
  const std::wstring trace = kxsupport::FreshTempPath(L"pdf", L"trace.log");
  KcTraceSetEnabled(1);
  ASSERT_EQ(KcTraceSetFile(trace.c_str()), 1);
  const std::wstring pdf = kxsupport::FreshTempPath(L"pdf", L"traced.pdf");
  for (const wchar_t* section : {L"export.pdf(method=0)\r\n", L"export.pdf(method=1)\r\n"}) {
    Report report(RowsReport(section));
    ASSERT_TRUE(report.ok());
    GVPDFSaver(report.report()).SaveAsPDF(pdf.c_str());
  }
  KcTraceSetFile(nullptr);
  KcTraceSetEnabled(0);
  DeleteFileW(pdf.c_str());
  FILE* file = _wfopen(trace.c_str(), L"rb");
  ASSERT_NE(file, nullptr);
  std::string lines(4096, '\0');
  lines.resize(fread(lines.data(), 1, lines.size(), file));
  fclose(file);
  DeleteFileW(trace.c_str());
  EXPECT_NE(lines.find("PDF method 0 needs a PostScript distiller, which this platform lacks: saved as native PDF"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("PDF method 1 needs a Java formatter, which this platform lacks: saved as native PDF"),
            std::string::npos)
      << lines;
}

// Reports take no graphs yet: a name that is no graph of the report saves nothing.
TEST_F(PdfSettings, SingleGraphNeedsAGraphOfThatName) {
  Report report(RowsReport());
  ASSERT_TRUE(report.ok());
  const std::wstring pdf = kxsupport::FreshTempPath(L"pdf", L"graph.pdf");
  for (const wchar_t* name : {L"g", L"nosuch", L""}) {
    EXPECT_EQ(gvSaveGraphAsPDF(report.instance, name, pdf.c_str()), -1) << kxsupport::Narrow(name);
    EXPECT_FALSE(Exists(pdf));
  }
  const wchar_t* message = GVXMLLastErrorText(report.instance);
  EXPECT_STREQ(message, L"The report has no graph nosuch");
}

}  // namespace
