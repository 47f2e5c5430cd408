// What the PDF writer's tests share: KXPDF170.dll bound as the engine binds it (by full
// path from the program's folder, every entry point by name), and page metafiles drawn
// with GDI the way the engine's page renderer draws a report page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "kxpdf/kxpdf.h"

namespace kxpdf_test {

struct Writer {
  HMODULE module = nullptr;
  KXPDF_EMF_SET_PARAM setParam = nullptr;
  KXPDF_EMF_SAVE_PAGE savePage = nullptr;
  KXPDF_RELEASE release = nullptr;
  KXPDF_GET_ERROR getError = nullptr;
  KXPDF_SET_PDF_PROPERTY setProperty = nullptr;
  KXPDF_CREATE_INSTANCE createInstance = nullptr;
  KXPDF_EMF_SET_PARAM_EX setParamEx = nullptr;
  KXPDF_EMF_SAVE_PAGE_EX savePageEx = nullptr;
  KXPDF_GET_DATA getData = nullptr;

  Writer() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::wstring full(path, n);
    full = full.substr(0, full.find_last_of(L'\\') + 1) + KXPDF_MODULE_NAME;
    module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return;
    Bind(setParam, KXPDF_EXPORT_SET_PARAM);
    Bind(savePage, KXPDF_EXPORT_SAVE_PAGE);
    Bind(release, KXPDF_EXPORT_RELEASE);
    Bind(getError, KXPDF_EXPORT_GET_ERROR);
    Bind(setProperty, KXPDF_EXPORT_SET_PDF_PROPERTY);
    Bind(createInstance, KXPDF_EXPORT_CREATE_INSTANCE);
    Bind(setParamEx, KXPDF_EXPORT_SET_PARAM_EX);
    Bind(savePageEx, KXPDF_EXPORT_SAVE_PAGE_EX);
    Bind(getData, KXPDF_EXPORT_GET_DATA);
  }
  ~Writer() {
    if (module) FreeLibrary(module);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool Complete() const {
    return setParam && savePage && release && getError && setProperty && createInstance && setParamEx && savePageEx &&
           getData;
  }

 private:
  template <typename F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
};

// A page of width x height pixels of the screen's context, as the engine's renderer makes
// it: a metafile on a memory context, drawn in MM_TEXT.
class PageMetafile {
 public:
  PageMetafile(int width, int height) : width_(width), height_(height) {
    screen_ = GetDC(nullptr);
    memory_ = CreateCompatibleDC(screen_);
    // Bounds in 0.01 mm of the reference context.
    RECT bounds{0, 0, MulDiv(width, 2540, GetDeviceCaps(memory_, LOGPIXELSX)),
                MulDiv(height, 2540, GetDeviceCaps(memory_, LOGPIXELSY))};
    dc_ = CreateEnhMetaFileW(memory_, nullptr, &bounds, L"Korvexstudio Gridvale Enhanced Metafile\0\0");
    SetMapMode(dc_, MM_TEXT);
  }
  ~PageMetafile() {
    if (dc_) DeleteEnhMetaFile(CloseEnhMetaFile(dc_));
    if (metafile_) DeleteEnhMetaFile(metafile_);
    if (memory_) DeleteDC(memory_);
    if (screen_) ReleaseDC(nullptr, screen_);
  }
  PageMetafile(const PageMetafile&) = delete;
  PageMetafile& operator=(const PageMetafile&) = delete;

  HDC dc() const { return dc_; }
  HDC reference() const { return memory_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Ends the drawing; the metafile stays this object's.
  HENHMETAFILE Close() {
    if (dc_) {
      metafile_ = CloseEnhMetaFile(dc_);
      dc_ = nullptr;
    }
    return metafile_;
  }

  void Text(int x, int y, const wchar_t* face, int pixels, const std::wstring& text, COLORREF color = 0,
            int weight = FW_NORMAL, bool italic = false) {
    HFONT font = CreateFontW(-pixels, 0, 0, 0, weight, italic, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old = SelectObject(dc_, font);
    SetTextColor(dc_, color);
    SetBkMode(dc_, TRANSPARENT);
    TextOutW(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc_, old);
    DeleteObject(font);
  }

  void Figures(int top) {
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 160));
    HBRUSH brush = CreateSolidBrush(RGB(200, 230, 255));
    HGDIOBJ oldPen = SelectObject(dc_, pen), oldBrush = SelectObject(dc_, brush);
    MoveToEx(dc_, 20, top, nullptr);
    LineTo(dc_, 300, top);
    Rectangle(dc_, 20, top + 10, 120, top + 60);
    Ellipse(dc_, 140, top + 10, 240, top + 60);
    RoundRect(dc_, 260, top + 10, 360, top + 60, 20, 20);
    POINT triangle[] = {{380, top + 60}, {430, top + 10}, {480, top + 60}};
    Polygon(dc_, triangle, 3);
    Pie(dc_, 500, top + 10, 560, top + 70, 560, top + 40, 530, top + 10);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    SelectObject(dc_, hatch);
    Rectangle(dc_, 580, top + 10, 640, top + 60);
    SelectObject(dc_, oldBrush);
    SelectObject(dc_, oldPen);
    DeleteObject(hatch);
    DeleteObject(brush);
    DeleteObject(pen);
    RECT fill{20, top + 80, 120, top + 100};
    HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
    FillRect(dc_, &fill, red);
    DeleteObject(red);
  }

  // A horizontal gradient from white to blue; a block copied from the right half of a
  // red and blue bitmap (blue only); a half-transparent green square blended over a red
  // fill.
  void Blends(int x, int y) {
    TRIVERTEX corners[2] = {{x, y, 0xFF00, 0xFF00, 0xFF00, 0}, {x + 120, y + 30, 0, 0, 0xFF00, 0}};
    GRADIENT_RECT rect{0, 1};
    GradientFill(dc_, corners, 2, &rect, 1, GRADIENT_FILL_RECT_H);
    HDC memory = CreateCompatibleDC(dc_);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    for (int i = 0; i < 32 * 16; ++i) pixels[i] = (i % 32) < 16 ? 0x00FF0000 : 0x000000FF;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc_, x + 140, y, 16, 16, memory, 16, 0, SRCCOPY);
    RECT under{x + 180, y, x + 220, y + 30};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc_, &under, red);
    DeleteObject(red);
    for (int i = 0; i < 32 * 16; ++i) pixels[i] = 0x80008000;  // premultiplied green at half alpha
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc_, x + 190, y + 5, 40, 20, memory, 0, 0, 32, 16, blend);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }

  // A 16 x 8 bitmap of colour bars, stretched to 64 x 32.
  void Bitmap(int x, int y) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 8, 1, 24, BI_RGB};
    std::vector<BYTE> bits(size_t(48) * 8);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 16; ++col) {
        BYTE* p = bits.data() + row * 48 + col * 3;
        p[0] = col < 8 ? 255 : 0;
        p[1] = row < 4 ? 255 : 0;
        p[2] = static_cast<BYTE>(col * 16);
      }
    StretchDIBits(dc_, x, y, 64, 32, 0, 0, 16, 8, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }

 private:
  int width_, height_;
  HDC screen_ = nullptr;
  HDC memory_ = nullptr;
  HDC dc_ = nullptr;
  HENHMETAFILE metafile_ = nullptr;
};

// The texts a sample page shows, by face.
inline const std::vector<std::wstring>& SampleLines() {
  static const std::vector<std::wstring> lines = {
      L"Latin: Grüße, façade, naïve",
      L"Greek: Καλημέρα κόσμε",
      L"Cyrillic: Здравствуй, мир",
      L"Euro: 1 234,56 €",
  };
  return lines;
}

// A page with every sample line in Tahoma and in Arial, figures and a bitmap.
inline void DrawSamplePage(PageMetafile& page, int number) {
  int y = 20;
  page.Text(20, y, L"Arial", 24, L"Page " + std::to_wstring(number), RGB(0, 0, 0), FW_BOLD);
  y += 40;
  for (const wchar_t* face : {L"Tahoma", L"Arial"}) {
    for (const auto& line : SampleLines()) {
      page.Text(20, y, face, 16, line);
      y += 24;
    }
  }
  page.Figures(y + 10);
  page.Bitmap(20, y + 120);
  page.Blends(120, y + 120);
}

}  // namespace kxpdf_test
