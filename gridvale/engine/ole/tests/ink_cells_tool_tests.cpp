// gvtool as a host of an ink picture's cells through the semantic table: slot 99 draws
// the cells from a start row again when one of them holds ink, slot 105 has no ink
// control to place (the system has no ink picture class), both keeping the ink-cell
// slots' answers for a row past the rows and for a name that is no ink picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <string>

#include "kxsupport/process.h"

namespace {

const char kReport[] =
    "release 17;\r\ngridvale(units=1 processing=0 color=16777215)\r\nheader(height=0)\r\n"
    "summary(height=0)\r\nfooter(height=0)\r\ndetail(height=140)\r\n"
    "table(column=(type=long name=id dbname=\"id\") column=(type=blob name=ink dbname=\"ink\"))\r\n"
    "inkpic(band=detail id=2 name=pad x=\"20\" y=\"10\" height=\"120\" width=\"200\" table=\"t\" "
    "keyclause=\"id = :id\" backimage=\"pad.bmp\")\r\n";

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

void Write(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

TEST(InkCellsTool, ResetAndPlaceThroughTheSemanticTable) {
  const std::wstring tool = kxsupport::ProgramDir() + L"gvtool.exe";
  ASSERT_NE(GetFileAttributesW(tool.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::wstring report = TempPath(L"kx_ink_cells.srd"), ink = TempPath(L"kx_ink_cells.ink");
  Write(report, kReport);
  Write(ink, std::string("KXIK\x01\0\0\0", 8));
  const auto run = kxsupport::RunProcess(tool, {report,         L"--insert",    L"0",           L"--insert",
                                                L"0",           L"--ink-reset", L"pad",         L"0",
                                                L"--ink-set",   L"pad",         L"2",           ink,
                                                L"--ink-reset", L"pad",         L"0",           L"--ink-reset",
                                                L"PAD",         L"2",           L"--ink-reset", L"pad",
                                                L"3",           L"--ink-reset", L"nosuch",      L"1",
                                                L"--ink-reset", L"pad",         L"-2",          L"--ink-place",
                                                L"pad",         L"1",           L"--ink-place", L"pad",
                                                L"5",           L"--ink-place", L"nosuch",      L"1",
                                                L"--ink-data",  L"pad",         L"2",           ink});
  EXPECT_EQ(run.out,
            "1\n2\n"
            "-1\n"          // no cell holds ink yet
            "1\n1\n1\n"     // row 2's ink: from every row and from row 2
            "-5\n"          // a start past the two rows
            "-5\n-5\n"      // no ink picture of that name; a start below -1
            "-1\n-5\n-5\n"  // no ink control to place; past the rows; no such object
            "8\n");         // the ink is kept
  DeleteFileW(report.c_str());
  DeleteFileW(ink.c_str());
}

}  // namespace
