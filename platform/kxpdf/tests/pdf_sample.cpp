// kxpdf_sample OUTDIR: writes the PDFs that kxpdf_check.py reads, driving KXPDF170.dll in
// the order the engine's save as PDF does. Exit 0 when every call answered success.
#include <cstddef>
#include <cstdio>
#include <cstring>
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
  // Records added to the page's metafile after its drawing (records GDI itself does not
  // write but other programs' pictures hold).
  void (*append)(std::vector<BYTE>& records) = nullptr;
};

// The metafile with records put before its end-of-file record.
HENHMETAFILE WithRecords(HENHMETAFILE metafile, void (*append)(std::vector<BYTE>&)) {
  UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  std::vector<BYTE> bytes(size);
  GetEnhMetaFileBits(metafile, size, bytes.data());
  std::vector<BYTE> added;
  append(added);
  auto* header = reinterpret_cast<ENHMETAHEADER*>(bytes.data());
  DWORD at = 0, count = 0;
  while (at < bytes.size()) {
    const auto* record = reinterpret_cast<const ENHMETARECORD*>(bytes.data() + at);
    if (record->iType == EMR_EOF) break;
    at += record->nSize;
    ++count;
  }
  bytes.insert(bytes.begin() + at, added.begin(), added.end());
  header = reinterpret_cast<ENHMETAHEADER*>(bytes.data());
  header->nBytes = static_cast<DWORD>(bytes.size());
  for (DWORD i = 0; i < added.size();) {
    ++header->nRecords;
    i += reinterpret_cast<const ENHMETARECORD*>(added.data() + i)->nSize;
  }
  return SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
}

// One text record: an EMREXTTEXTOUTW/A head, then for each text its characters and
// advances. texts: the reference point and the text (bytes for the ANSI forms).
void TextRecord(std::vector<BYTE>& out, DWORD type, const std::vector<std::pair<POINTL, std::string>>& texts) {
  bool poly = type == EMR_POLYTEXTOUTW || type == EMR_POLYTEXTOUTA;
  bool ansi = type == EMR_EXTTEXTOUTA || type == EMR_POLYTEXTOUTA;
  size_t head = poly ? offsetof(EMRPOLYTEXTOUTW, aemrtext) + texts.size() * sizeof(EMRTEXT) : sizeof(EMREXTTEXTOUTW);
  std::vector<BYTE> record(head, 0);
  std::vector<EMRTEXT> items;
  for (const auto& [point, text] : texts) {
    size_t unit = ansi ? 1 : 2, chars = text.size() / unit;
    EMRTEXT e{};
    e.ptlReference = point;
    e.nChars = static_cast<DWORD>(chars);
    e.offString = static_cast<DWORD>(record.size());
    record.insert(record.end(), text.begin(), text.end());
    while (record.size() % 4) record.push_back(0);
    e.offDx = 0;
    e.rcl = {0, 0, -1, -1};
    items.push_back(e);
  }
  while (record.size() % 4) record.push_back(0);
  auto* emr = reinterpret_cast<EMR*>(record.data());
  emr->iType = type;
  emr->nSize = static_cast<DWORD>(record.size());
  if (poly) {
    auto* p = reinterpret_cast<EMRPOLYTEXTOUTW*>(record.data());
    p->iGraphicsMode = GM_COMPATIBLE;
    p->cStrings = static_cast<LONG>(items.size());
    memcpy(record.data() + offsetof(EMRPOLYTEXTOUTW, aemrtext), items.data(), items.size() * sizeof(EMRTEXT));
  } else {
    auto* p = reinterpret_cast<EMREXTTEXTOUTW*>(record.data());
    p->iGraphicsMode = GM_COMPATIBLE;
    p->emrtext = items[0];
  }
  out.insert(out.end(), record.begin(), record.end());
}

std::string Wide(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// ANSI text in the font's Central European code page, and two texts of one record.
void AppendTextRecords(std::vector<BYTE>& out) {
  TextRecord(out, EMR_EXTTEXTOUTA,
             {{{100, 650},
               "\xA3\xF3"
               "d\x9F Ansi"}});  // "Łódź Ansi" in code page 1250
  TextRecord(out, EMR_POLYTEXTOUTW, {{{100, 700}, Wide(L"PolyFirst")}, {{400, 700}, Wide(L"PolySecond")}});
}

HFONT recordsFont = nullptr;

// Figures of PolyDraw and AngleArc, pattern brushes, and text records; the last font stays
// selected for the records appended after the drawing.
void DrawRecordsPage(kxpdf_test::PageMetafile& page, int) {
  HDC dc = page.dc();
  HPEN red = CreatePen(PS_SOLID, 6, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, red);
  // A line along y = 50 from 50 to 250, then a Bézier closed back to (250, 50).
  POINT draw[] = {{50, 50}, {250, 50}, {300, 100}, {250, 150}, {250, 120}};
  BYTE types[] = {PT_MOVETO, PT_LINETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE};
  PolyDraw(dc, draw, types, 5);
  HPEN blue = CreatePen(PS_SOLID, 6, RGB(0, 0, 255));
  SelectObject(dc, blue);
  // A line from (350, 150) to (550, 150), then the upper half circle of radius 50 about (500, 150).
  MoveToEx(dc, 350, 150, nullptr);
  AngleArc(dc, 500, 150, 50, 180, -180);
  SelectObject(dc, oldPen);
  DeleteObject(red);
  DeleteObject(blue);
  // An 8 x 8 checker of green and yellow as a pattern brush.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB};
  DWORD checker[64];
  for (int i = 0; i < 64; ++i) checker[i] = ((i % 8) / 4 + (i / 8) / 4) % 2 ? 0x0000C800 : 0x00FFFF00;
  std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + sizeof checker);
  memcpy(packed.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
  memcpy(packed.data() + sizeof(BITMAPINFOHEADER), checker, sizeof checker);
  HBRUSH pattern = CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
  HGDIOBJ oldBrush = SelectObject(dc, pattern);
  HGDIOBJ nullPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 50, 250, 251, 351);
  // A monochrome bitmap's pattern: its 0 pixels in the text colour, its 1 pixels in the
  // background colour.
  WORD stripes[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, stripes);
  HBRUSH monoBrush = CreatePatternBrush(mono);
  SelectObject(dc, monoBrush);
  SetTextColor(dc, RGB(255, 0, 255));
  SetBkColor(dc, RGB(0, 255, 255));
  Rectangle(dc, 350, 250, 551, 351);
  SelectObject(dc, oldBrush);
  SelectObject(dc, nullPen);
  DeleteObject(monoBrush);
  DeleteObject(mono);
  DeleteObject(pattern);
  SetTextColor(dc, 0);
  // Characters beyond the basic plane in a face that has them, and characters that the
  // face lacks, drawn by faces that have them; a face of a TrueType collection.
  page.Text(100, 800, L"DejaVu Sans", 24, L"a\U0001F600b");
  page.Text(100, 850, L"Arial", 24, L"x\u6771\u4EAC\u3042y\U0001F600z\U0001F3B8w");
  page.Text(100, 900, L"WenQuanYi Micro Hei Mono", 24, L"Collected iii");
  page.Text(400, 900, L"WenQuanYi Micro Hei", 24, L"Collected iii");
  recordsFont = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, EASTEUROPE_CHARSET, 0, 0, 0, 0, L"Arial");
  SelectObject(dc, recordsFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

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

// The same drawing on each page: left to right on the first, in a right-to-left layout on
// the second, one that keeps pictures unmirrored on the third. The check finds each
// thing of the later pages at the mirrored place of the first page's.
void DrawMirroredPage(kxpdf_test::PageMetafile& page, int number) {
  HDC dc = page.dc();
  if (number == 2) SetLayout(dc, LAYOUT_RTL);
  if (number == 3) SetLayout(dc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
  page.Text(96, 96, L"Arial", 24, L"Leftward");
  SetTextAlign(dc, TA_RIGHT | TA_TOP);
  page.Text(700, 200, L"Arial", 24, L"Rightward");
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  page.Text(300, 300, L"Arial", 96, L"L");  // its upright stands at its left
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT box{100, 500, 200, 540};
  FillRect(dc, &box, red);
  DeleteObject(red);
  // Two pixels, blue then green, stretched to 160 by 40.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB};
  const DWORD pixels[2] = {0x000000FF, 0x0000FF00};
  StretchDIBits(dc, 400, 500, 160, 40, 0, 0, 2, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  // A clip region 50 pixels wide over a black box twice as wide.
  HRGN clip = CreateRectRgn(100, 600, 150, 700);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  RECT black{100, 600, 200, 700};
  FillRect(dc, &black, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  page.Text(300, 650, L"Arial", 24, L"Hidden");  // wholly outside the clip
  SelectClipRgn(dc, nullptr);
}

const int kWidth = 794, kHeight = 1123;  // A4 at 96 pixels an inch

bool Write(kxpdf_test::Writer& writer, const std::wstring& folder, const Sample& sample) {
  std::wstring path = folder + L"\\" + sample.name;
  int doc = 0;
  writer.createInstance(&doc);
  bool ok = doc > 0;
  for (const auto& [key, value] : sample.properties) ok = writer.setProperty(doc, key, value) == 1 && ok;
  ok = writer.setParamEx(&doc, (path + L"_temp.emf").c_str(), sample.inMemory ? L"" : path.c_str(), kWidth, kHeight,
                         0) == 1 &&
       ok;
  for (int i = 1; i <= sample.pages; ++i) {
    kxpdf_test::PageMetafile page(kWidth, kHeight);
    sample.draw(page, i);
    HENHMETAFILE metafile = page.Close();
    HENHMETAFILE extended = sample.append ? WithRecords(metafile, sample.append) : nullptr;
    if (writer.savePageEx(doc, extended ? extended : metafile, page.reference()) != 1) {
      fwprintf(stderr, L"%ls page %d: %ls\n", sample.name, i, writer.getError(doc));
      ok = false;
    }
    if (extended) DeleteEnhMetaFile(extended);
  }
  if (recordsFont) DeleteObject(recordsFont);
  recordsFont = nullptr;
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
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> info = {{KXPDF_KEY_TITLE, L"Quartalsbericht – Ωμέγα"},
                                                                       {KXPDF_KEY_AUTHOR, L"Ada Lovelace"},
                                                                       {KXPDF_KEY_SUBJECT, L"Sales by region"},
                                                                       {KXPDF_KEY_KEYWORDS, L"sales, regions"},
                                                                       {KXPDF_KEY_CREATOR, L"Gridvale"}};
  auto with = [&info](std::vector<std::pair<const wchar_t*, const wchar_t*>> more) {
    more.insert(more.begin(), info.begin(), info.end());
    return more;
  };
  const Sample samples[] = {
      {L"pages.pdf", info, false, 3},
      {L"buffer.pdf", info, true, 3},
      {L"secured.pdf",
       with({{KXPDF_KEY_MASTER_PASSWORD, L"owner-pw"},
             {KXPDF_KEY_USER_PASSWORD, L"user-pw"},
             {KXPDF_KEY_PERMISSIONS, L"65"}}),
       false, 1},
      {L"restricted.pdf", with({{KXPDF_KEY_PERMISSIONS, L"4"}}), false, 1},
      {L"pdfa.pdf", with({{KXPDF_KEY_STANDARD, L"PDFA-1b"}}), false, 1},
      {L"layout.pdf", {}, false, 1, DrawLayoutPage},
      {L"mirrored.pdf", {}, false, 3, DrawMirroredPage},
      {L"jpeg.pdf", {{KXPDF_KEY_IMAGE_FORMAT, L"jpg"}}, false, 1},
      {L"records.pdf", {}, false, 1, DrawRecordsPage, AppendTextRecords},
      {L"markup.pdf",
       {{KXPDF_KEY_TITLE, L"Tom & Jerry <\"quoted\"> 'single' \U0001F600"},
        {KXPDF_KEY_AUTHOR, L"A&B <x> \"y\""},
        {KXPDF_KEY_STANDARD, L"PDFA-1b"}},
       false,
       1},
  };
  bool ok = true;
  for (const auto& s : samples) ok = Write(writer, argv[1], s) && ok;
  return ok ? 0 : 1;
}
