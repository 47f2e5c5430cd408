// The test prefix carries real fonts: the faces reports name measure as themselves, not
// as whatever Wine falls back to.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Measured {
  std::wstring face;
  LONG width = 0;
};

Measured Measure(const wchar_t* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(dc, font);
  Measured m;
  wchar_t name[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, name);
  m.face = name;
  SIZE size{};
  GetTextExtentPoint32W(dc, L"The quick brown fox", 19, &size);
  m.width = size.cx;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return m;
}

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool Installed(const wchar_t* family) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, family, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, Found, reinterpret_cast<LPARAM>(&found), 0);
  DeleteDC(dc);
  return found;
}

}  // namespace

TEST(PrefixFonts, ReportFacesAreRealFonts) {
  for (const wchar_t* face :
       {L"Tahoma", L"MS Sans Serif", L"Liberation Sans", L"Liberation Serif", L"Liberation Mono"}) {
    EXPECT_TRUE(Installed(face)) << "missing font " << std::string(face, face + wcslen(face));
  }
  const Measured fallback = Measure(L"NoSuchFaceAnywhere");
  const Measured tahoma = Measure(L"Tahoma");
  EXPECT_EQ(tahoma.face, L"Tahoma");
  EXPECT_NE(tahoma.width, fallback.width);
}

// Arial, Times New Roman and Courier New are replaced by their metric-compatible
// Liberation faces, so text measures as it would with the originals.
TEST(PrefixFonts, CoreFacesMeasureAsTheirLiberationReplacements) {
  const struct {
    const wchar_t* face;
    const wchar_t* replacement;
  } cases[] = {
      {L"Arial", L"Liberation Sans"}, {L"Times New Roman", L"Liberation Serif"}, {L"Courier New", L"Liberation Mono"}};
  for (const auto& c : cases) {
    const Measured asked = Measure(c.face);
    EXPECT_EQ(asked.face, c.face);
    EXPECT_EQ(asked.width, Measure(c.replacement).width);
  }
  EXPECT_NE(Measure(L"Courier New").width, Measure(L"Arial").width);
}
