// The image services through kxdevhost --images: strips, files, stock icons and cursors
// and run-time image numbers become indexes of the two lists, kept in step and loaded
// once each.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host_groups.h"
#include "kxsupport/process.h"
#include "kxsupport/temp.h"

namespace {

using kxdevhost_tests::Lines;
using kxdevhost_tests::RunGroup;

Lines Images(const std::vector<std::vector<std::wstring>>& operations) { return RunGroup(L"--images", operations); }

// A 2 x 2 red PNG file, written from its bytes.
std::wstring PngFile() {
  const std::wstring path = kxsupport::FreshTempPath(L"kximg", L"red.PNG");
  static const unsigned char kPng[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xFD, 0xD4, 0x9A, 0x73, 0x00, 0x00, 0x00, 0x10, 0x49,
      0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x44, 0x0C, 0x10, 0x0A, 0x00, 0x1F, 0xEE, 0x03, 0xFD,
      0x8B, 0x5F, 0x14, 0xD4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file) {
    fwrite(kPng, sizeof(kPng), 1, file);
    fclose(file);
  }
  return path;
}

const std::string kOk = "0x00000000";

}  // namespace

// A 48 x 16 strip is three images in both lists, the first index answered; a 40 x 16
// strip is refused with E_HANDLE and adds nothing.
TEST(KxdevhostImages, StripsAndTheirShapes) {
  EXPECT_EQ(
      Images({{L"strip", L"48", L"16"}, {L"count"}, {L"strip", L"40", L"16"}, {L"count"}, {L"strip", L"32", L"16"}}),
      (Lines{kOk + " 0", "small 3 large 3", "0x80070006 -1", "small 3 large 3", kOk + " 3"}));
}

// A PNG file is added only when the caller accepts PNG files, at 16 x 16; one that was
// not added is not cached, so a later accepting call adds it, and then the name answers
// the same index without a second load.
TEST(KxdevhostImages, PngFilesAndTheNameCache) {
  const std::wstring png = PngFile();
  EXPECT_EQ(Images({{L"bitmap", png},
                    {L"count"},
                    {L"bitmap", png, L"-42"},
                    {L"bitmap", png},
                    {L"count"},
                    {L"bitmap", L"C:\\no\\such\\picture.bmp"}}),
            (Lines{kOk + " -1", "small 0 large 0", kOk + " 0", kOk + " 0", "small 1 large 1", "0x80004005 -1"}));
  DeleteFileW(png.c_str());
}

// Stock names and numbers: a system icon number is cached under its id minus 600 (32514
// and "Question!" share one image), a picture name that is only an icon is found by the
// icon attempt, stock cursors load once, unknown names fail; the type table keeps an
// index by GUID.
TEST(KxdevhostImages, StockPicturesNumbersAndTypes) {
  const wchar_t* guid = L"{6FBC5248-9372-11D1-9B68-080009AC9138}";
  EXPECT_EQ(Images({{L"number", L"32514"},
                    {L"number", L"32514"},
                    {L"icon", L"Question!"},
                    {L"picture", L"Hand!"},
                    {L"cursor", L"Arrow!"},
                    {L"cursor", L"Arrow!"},
                    {L"count"},
                    {L"icon", L"Nothing!"},
                    {L"number", L"12345"},
                    {L"type", guid},
                    {L"type", guid, L"7"},
                    {L"type", guid}}),
            (Lines{kOk + " 0", kOk + " 0", kOk + " 0", kOk + " 1", kOk + " 2", kOk + " 2", "small 3 large 3",
                   "0x80004005 -1", "0x80004005 -1", "0x80004005 0", kOk + " 7", kOk + " 7"}));
}
