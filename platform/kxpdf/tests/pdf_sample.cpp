// kxpdf_sample OUTDIR: writes the PDFs that kxpdf_check.py reads, driving KXPDF170.dll in
// the order the engine's save as PDF does. Exit 0 when every call answered success.
#include <cstdio>
#include <string>
#include <vector>

#include "kxpdf_fixture.h"

namespace {

struct Sample {
  const wchar_t* name;
  std::vector<std::pair<const wchar_t*, const wchar_t*>> properties;
  bool inMemory;
  int pages;
  void (*draw)(kxpdf_test::PageMetafile&, int) = kxpdf_test::DrawSamplePage;
};

// Words at known places, through alignment, a world transform and a mapping mode; the
// check finds them where the page's pixels (96 an inch) put them.
void DrawLayoutPage(kxpdf_test::PageMetafile& page, int) {
  HDC dc = page.dc();
  page.Text(96, 96, L"Arial", 16, L"TopLeft");  // at 72 x 72 points
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  page.Text(700, 200, L"Arial", 16, L"RightEdge");  // ends at 525 points
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM twice{2, 0, 0, 2, 100, 300};
  SetWorldTransform(dc, &twice);
  page.Text(50, 0, L"Arial", 10, L"Scaled");  // at 150 x 225 points, 20 pixels high
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 500, 500, nullptr);
  page.Text(800, 1000, L"Arial", 32, L"Halved");  // at 300 x 375 points
  SetMapMode(dc, MM_TEXT);
  // Tahoma has no italic face and Wine's Symbol no bold one: both are simulated. Marlett
  // libharu cannot read: Arial stands in. Then text by glyph index.
  page.Text(96, 600, L"Tahoma", 24, L"Slanted", 0, FW_NORMAL, true);
  page.Text(300, 600, L"Symbol", 24, L"Heavy", 0, FW_BOLD);
  page.Text(500, 600, L"Marlett", 24, L"Refused");
  HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  WORD glyphs[6];
  GetGlyphIndicesW(dc, L"Glyphs", 6, glyphs, 0);
  ExtTextOutW(dc, 96, 700, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(glyphs), 6, nullptr);
  SelectObject(dc, old);
  DeleteObject(font);
}

const int kWidth = 794, kHeight = 1123;  // A4 at 96 pixels an inch

bool Write(kxpdf_test::Writer& writer, const std::wstring& folder, const Sample& sample) {
  std::wstring path = folder + L"\\" + sample.name;
  int doc = 0;
  writer.createInstance(&doc);
  bool ok = doc > 0;
  for (const auto& [key, value] : sample.properties) ok = writer.setProperty(doc, key, value) == 1 && ok;
  ok = writer.setParamEx(&doc, (path + L"_temp.emf").c_str(), sample.inMemory ? L"" : path.c_str(), kWidth, kHeight,
                         0) == 1 && ok;
  for (int i = 1; i <= sample.pages; ++i) {
    kxpdf_test::PageMetafile page(kWidth, kHeight);
    sample.draw(page, i);
    if (writer.savePageEx(doc, page.Close(), page.reference()) != 1) {
      fwprintf(stderr, L"%ls page %d: %ls\n", sample.name, i, writer.getError(doc));
      ok = false;
    }
  }
  if (sample.inMemory) {
    int size = 0;
    const void* data = writer.getData(&size, doc, KXPDF_KEY_BUFFER);
    ok = data && size > 0 && ok;
    FILE* f = data ? _wfopen(path.c_str(), L"wb") : nullptr;
    ok = f && fwrite(data, 1, size_t(size), f) == size_t(size) && ok;
    if (f) fclose(f);
  } else {
    ok = writer.setProperty(doc, KXPDF_KEY_SAVE, nullptr) == 1 && ok;
  }
  if (!ok) fwprintf(stderr, L"%ls: %ls\n", sample.name, writer.getError(doc) ? writer.getError(doc) : L"no document");
  writer.release(doc);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fwprintf(stderr, L"usage: kxpdf_sample OUTDIR\n");
    return 2;
  }
  kxpdf_test::Writer writer;
  if (!writer.Complete()) {
    fwprintf(stderr, L"kxpdf_sample: cannot bind %ls\n", KXPDF_MODULE_NAME);
    return 3;
  }
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> info = {
      {KXPDF_KEY_TITLE, L"Quartalsbericht – Ωμέγα"}, {KXPDF_KEY_AUTHOR, L"Ada Lovelace"},
      {KXPDF_KEY_SUBJECT, L"Sales by region"}, {KXPDF_KEY_KEYWORDS, L"sales, regions"},
      {KXPDF_KEY_CREATOR, L"Gridvale"}};
  auto with = [&info](std::vector<std::pair<const wchar_t*, const wchar_t*>> more) {
    more.insert(more.begin(), info.begin(), info.end());
    return more;
  };
  const Sample samples[] = {
      {L"pages.pdf", info, false, 3},
      {L"buffer.pdf", info, true, 3},
      {L"secured.pdf",
       with({{KXPDF_KEY_MASTER_PASSWORD, L"owner-pw"}, {KXPDF_KEY_USER_PASSWORD, L"user-pw"},
             {KXPDF_KEY_PERMISSIONS, L"65"}}),
       false, 1},
      {L"restricted.pdf", with({{KXPDF_KEY_PERMISSIONS, L"4"}}), false, 1},
      {L"pdfa.pdf", with({{KXPDF_KEY_STANDARD, L"PDFA-1b"}}), false, 1},
      {L"layout.pdf", {}, false, 1, DrawLayoutPage},
      {L"jpeg.pdf", {{KXPDF_KEY_IMAGE_FORMAT, L"jpg"}}, false, 1},
  };
  bool ok = true;
  for (const auto& s : samples) ok = Write(writer, argv[1], s) && ok;
  return ok ? 0 : 1;
}
