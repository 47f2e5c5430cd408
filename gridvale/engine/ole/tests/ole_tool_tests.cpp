// kx_add_test: OLESERVER
// gvtool as a host: an ActiveX control and a drawing given to a report's `ole(` gob
// through the engine's exports, a drawing activated in place and ended, a server that
// faults inside a verb, after which the host goes on, and a gob shown as an icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "kxsupport/process.h"
#include "kxsupport/utf8.h"
#include "ole/tests/ole_test_server.h"

namespace {

const wchar_t kReport[] =
    L"release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\n"
    L"header(height=40)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
    L"table(column=(type=char(10) name=a dbname=\"a\"))\r\n"
    L"ole(band=header x=\"10\" y=\"4\" height=\"30\" width=\"40\" name=o)\r\n";

class OleTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterTestServer(&server_); }
  static void TearDownTestSuite() { UnregisterTestServer(server_); }
  void SetUp() override {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    report_ = std::wstring(folder) + L"kx_ole_tool_sites.srd";
    FILE* f = _wfopen(report_.c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    const std::string text = kxsupport::Narrow(kReport);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  void TearDown() override { DeleteFileW(report_.c_str()); }
  static inline HMODULE server_ = nullptr;
  std::wstring report_;
};

TEST_F(OleTool, ControlsAndDrawingsThroughTheExports) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  ASSERT_NE(GetFileAttributesW(tool.c_str()), INVALID_FILE_ATTRIBUTES);
  const auto run = kxsupport::RunProcess(tool, {report_,       L"--ole-insert",
                                                L"o",          L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}",
                                                L"--ole-info", L"o",
                                                L"--ole-verb", L"o",
                                                L"1",          L"--ole-insert",
                                                L"o",          L"KxTest.Drawing",
                                                L"--ole-verb", L"o",
                                                L"6",          L"13",
                                                L"--ole-info", L"o",
                                                L"--ole-verb", L"o",
                                                L"3",          L"--ole-verb",
                                                L"o",          L"8",
                                                L"--ole-info", L"o"});
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.out,
            "0\n1\t1\t0\tKX Test Control\n0\n"      // the control, its properties verb
            "0\n-4110\n1\t0\t0\tKX Test Drawing\n"  // the server's fault ends its verb only
            "0\n0\n1\t0\t0\tKX Test Drawing\n");    // activated and ended
}

TEST_F(OleTool, AControlNamedByItsProgIdIsInsertedAsByItsClassId) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  // The control by either name: inserted as a control, its properties verb run.
  for (const wchar_t* name : {L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C1}", L"KxTest.Control"}) {
    SCOPED_TRACE(kxsupport::Narrow(name));
    const auto run = kxsupport::RunProcess(
        tool, {report_, L"--ole-insert", L"o", name, L"--ole-info", L"o", L"--ole-verb", L"o", L"1"});
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "0\n1\t1\t0\tKX Test Control\n0\n");
  }
}

// A gob shown as an icon: the drawing has no picture in its icon aspect, so the painted
// box stays white where the same gob shown as content is filled.
TEST_F(OleTool, AGobShownAsAnIconPaintsItsObjectsIconAspect) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring painted = std::wstring(folder) + L"kx_ole_tool_icon.bmp";
  const struct {
    const wchar_t* displayType;
    COLORREF centre;
  } cases[] = {{L"0", 0x00FFFFFF}, {L"1", 0x000080FF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(kxsupport::Narrow(c.displayType));
    std::string source = kxsupport::Narrow(kReport);
    const std::string gob = "name=o)";
    source.replace(source.find(gob), gob.size(), "name=o displaytype=" + kxsupport::Narrow(c.displayType) + ")");
    const auto run = kxsupport::RunProcess(
        tool, {L"-", L"--ole-insert", L"o", L"KxTest.Drawing", L"--paint", painted, L"120x80"}, source);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out, "0\n\n");
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, painted.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (const POINT& p : {POINT{12, 6}, POINT{30, 20}, POINT{48, 32}}) EXPECT_EQ(GetPixel(dc, p.x, p.y), c.centre);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    DeleteFileW(painted.c_str());
  }
}

}  // namespace
