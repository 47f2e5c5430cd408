#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "kxcommon/kc_fontlink.h"

// The faces are those the set-up installs: Liberation (Arial), DejaVu Sans, Droid Sans
// Fallback, WenQuanYi Micro Hei and Symbola.
namespace {

std::wstring Fallback(const wchar_t* face, uint32_t c) {
  wchar_t out[LF_FACESIZE] = {};
  return KcFallbackFace(face, c, out, LF_FACESIZE) ? std::wstring(out) : std::wstring();
}

TEST(FontLink, TheFaceThatDrawsACharacter) {
  struct {
    const wchar_t* face;
    uint32_t character;
    const wchar_t* expected;
  } const cases[] = {
      {L"Arial", 'A', L"Arial"},                   // its own
      {L"Arial", 0x6771, L"Droid Sans Fallback"},  // a kanji
      {L"DejaVu Sans", 0x1F600, L"DejaVu Sans"},   // its own, beyond the basic plane
      {L"Arial", 0x1F600, L"DejaVu Sans"},
      {L"Arial", 0x1F3B8, L"Symbola"},
      {L"Arial", 0x0378, L""},           // unassigned: no face has it
      {L"No Such Face", 'A', L"Arial"},  // not installed: the list
  };
  for (const auto& c : cases) EXPECT_EQ(Fallback(c.face, c.character), c.expected) << std::hex << c.character;
  EXPECT_EQ(KcFaceHasCharacter(L"No Such Face", 'A'), 0);
  EXPECT_GT(KcFaceGlyph(L"DejaVu Sans", 0x1F600), 0);
  EXPECT_EQ(KcFaceGlyph(L"Arial", 0x1F600), -1);
  wchar_t tiny[4];
  EXPECT_EQ(KcFallbackFace(L"Arial", 0x6771, tiny, 4), 0);  // the name does not fit
}

TEST(FontLink, TheSystemsLinkComesFirst) {
  // Both WenQuanYi Micro Hei and Droid Sans Fallback have the kanji; our list tries
  // Droid first, a link to the face the other.
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink";
  HKEY links = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &links, nullptr),
            ERROR_SUCCESS);
  const wchar_t value[] = L"nothing.ttf\0wqy-microhei.ttc,WenQuanYi Micro Hei,128,96\0";
  ASSERT_EQ(
      RegSetValueExW(links, L"Liberation Mono", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(value), sizeof value),
      ERROR_SUCCESS);
  EXPECT_EQ(Fallback(L"Liberation Mono", 0x6771), L"WenQuanYi Micro Hei");
  RegDeleteValueW(links, L"Liberation Mono");
  RegCloseKey(links);
  EXPECT_EQ(Fallback(L"Liberation Mono", 0x6771), L"Droid Sans Fallback");
}

class LinkedText : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    font_ = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    old_ = SelectObject(dc_, font_);
    TEXTMETRICW m{};
    GetTextMetricsW(dc_, &m);
    line_ = m.tmHeight;
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int line_ = 0;
};

TEST_F(LinkedText, TextTheFontDrawsIsLeftToDrawText) {
  RECT r{0, 0, 200, 100};
  EXPECT_EQ(KcDrawLinkedText(dc_, L"Plain Grüße", -1, &r, DT_CALCRECT), -1);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(KcDrawLinkedText(nullptr, L"x", -1, &r, 0), -1);
}

TEST_F(LinkedText, LinesMeasureAndBreakAsDrawText) {
  RECT one{10, 10, 400, 100};
  EXPECT_EQ(KcDrawLinkedText(dc_, L"x\u6771y\U0001F600z", -1, &one, DT_CALCRECT | DT_SINGLELINE), line_);
  EXPECT_EQ(one.bottom, 10 + line_);
  EXPECT_GT(one.right - one.left, 40);
  const int wide = one.right - one.left;
  // Word breaks at the spaces that fit; a line feed starts a line.
  RECT narrow{0, 0, wide + 5, 100};
  EXPECT_EQ(
      KcDrawLinkedText(dc_, L"x\u6771y\U0001F600z x\u6771y\U0001F600z\nend", -1, &narrow, DT_CALCRECT | DT_WORDBREAK),
      3 * line_);
  // Without word breaks the line feed alone breaks.
  RECT whole{0, 0, 10, 100};
  EXPECT_EQ(KcDrawLinkedText(dc_, L"\u6771 \u6771\n\u6771", -1, &whole, DT_CALCRECT), 2 * line_);
  // A word longer than the line stays whole.
  RECT tight{0, 0, 5, 100};
  EXPECT_EQ(KcDrawLinkedText(dc_, L"\u6771\u6771\u6771", -1, &tight, DT_CALCRECT | DT_WORDBREAK), line_);
}

TEST_F(LinkedText, DrawsEachCharacterInItsFace) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -40, 1, 32, BI_RGB};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap);
  HGDIOBJ before = SelectObject(dc_, bitmap);
  auto ink = [&](const wchar_t* text) {
    PatBlt(dc_, 0, 0, 200, 40, WHITENESS);
    RECT r{0, 0, 200, 40};
    SetBkMode(dc_, TRANSPARENT);
    EXPECT_EQ(KcDrawLinkedText(dc_, text, -1, &r, DT_SINGLELINE), line_);
    GdiFlush();
    std::wstring shape;
    for (int i = 0; i < 200 * 40; ++i) shape += (static_cast<DWORD*>(bits)[i] & 0xFFFFFF) != 0xFFFFFF ? L'#' : L'.';
    return shape;
  };
  // The missing-glyph box of the face, once and twice, against a kanji and an emoji.
  std::wstring box = ink(L"x\u0378y"), boxes = ink(L"x\u0378\u0378y");
  std::wstring kanji = ink(L"x\u6771y"), emoji = ink(L"x\U0001F600y");
  EXPECT_NE(kanji, box);
  EXPECT_NE(emoji, box);
  EXPECT_NE(emoji, boxes);
  EXPECT_NE(kanji.find(L'#'), std::wstring::npos);
  SelectObject(dc_, before);
  DeleteObject(bitmap);
}

}  // namespace
