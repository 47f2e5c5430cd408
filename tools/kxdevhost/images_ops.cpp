// kxdevhost --images: the image service registered in the workspace's provider and the
// system image service over it. Answers print as "0x%08x INDEX".
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "host_ops.h"
#include "kxdevcore_images.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

IKX_ImageService* g_images = nullptr;
IKX_SysImageService* g_system = nullptr;

[[noreturn]] void Bad(const std::wstring& message) {
  fwprintf(stderr, L"kxdevhost: %ls\n", message.c_str());
  exit(2);
}

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) Bad(L"kxdevcore.dll lacks an image service factory");
  return entry;
}

void Services(HMODULE devcore) {
  if (g_images) return;
  if (FAILED(Entry<HRESULT (*)(IKX_ImageService**)>(devcore, "KX_CreateImageService")(&g_images)) || !g_images)
    Bad(L"the image service cannot be made");
  if (ISyServiceProvider* workspace = SyGetWorkspace()) {
    workspace->RegisterService(IID_IKX_ImageService, g_images);
    workspace->Release();
  }
  if (FAILED(Entry<HRESULT (*)(IKX_SysImageService**)>(devcore, "KX_CreateSysImageService")(&g_system)) || !g_system)
    Bad(L"the system image service cannot be made");
}

void Answer(HRESULT hr, int index) {
  wchar_t text[48];
  swprintf(text, 48, L"0x%08x %d", static_cast<uint32_t>(hr), index);
  HostLine(text);
}

// An argument; a Linux path (from "/") becomes Wine's Z: path.
std::wstring Take(const std::vector<std::wstring>& args, size_t& next, const wchar_t* what) {
  if (next >= args.size()) Bad(std::wstring(L"missing ") + what);
  std::wstring text = args[next++];
  if (!text.empty() && text[0] == L'/') {
    text = L"Z:" + text;
    for (wchar_t& c : text)
      if (c == L'/') c = L'\\';
  }
  return text;
}

// A strip of W x H in squares of colours: red, green, blue, ... with a grey corner.
HBITMAP Strip(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP strip = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  for (int x = 0; x < width; x += height) {
    RECT square{x, 0, x + height, height};
    HBRUSH brush = CreateSolidBrush(colours[(x / (height ? height : 1)) % 4]);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    SetPixel(dc, x, 0, RGB(192, 192, 192));
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return strip;
}

// Both lists drawn in a row each (small above large) into a 24-bit BMP file.
bool Dump(const std::wstring& path) {
  HIMAGELIST small = nullptr, large = nullptr;
  g_images->GetSmallImageList(&small);
  g_images->GetLargeImageList(&large);
  const int count = ImageList_GetImageCount(small);
  const int width = count > 0 ? count * 32 : 1, height = 48;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int i = 0; i < count; ++i) {
    ImageList_Draw(small, i, dc, i * 16, 0, ILD_NORMAL);
    ImageList_Draw(large, i, dc, i * 32, 16, ILD_NORMAL);
  }
  GdiFlush();
  const int stride = (width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER file{0x4D42,
                        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + stride * height), 0, 0,
                        sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  FILE* out = _wfopen(path.c_str(), L"wb");
  bool written = out && fwrite(&file, sizeof(file), 1, out) == 1 &&
                 fwrite(&info.bmiHeader, sizeof(BITMAPINFOHEADER), 1, out) == 1 &&
                 fwrite(bits, static_cast<size_t>(stride) * height, 1, out) == 1;
  if (out && fclose(out) != 0) written = false;
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);
  ReleaseDC(nullptr, screen);
  return written;
}

}  // namespace

void ImagesShutdown() {
  if (g_system) g_system->Release();
  g_system = nullptr;
  if (g_images) {
    if (ISyServiceProvider* workspace = SyGetWorkspace()) {
      workspace->RevokeService(IID_IKX_ImageService);
      workspace->Release();
    }
    g_images->Release();
  }
  g_images = nullptr;
}

void ImagesOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  Services(devcore);
  const std::wstring op = Take(args, next, L"OPERATION");
  int index = -1;
  if (op == L"strip") {
    const int width = static_cast<int>(wcstol(Take(args, next, L"W").c_str(), nullptr, 10));
    const int height = static_cast<int>(wcstol(Take(args, next, L"H").c_str(), nullptr, 10));
    HBITMAP strip = Strip(width, height);
    const HRESULT hr = g_images->AddMaskedBitmap(strip, nullptr, nullptr, RGB(192, 192, 192), &index);
    DeleteObject(strip);
    Answer(hr, index);
  } else if (op == L"bitmap" || op == L"icon" || op == L"cursor" || op == L"picture") {
    IKcString* name = nullptr;
    if (FAILED(KcStringCreate(Take(args, next, L"NAME").c_str(), &name)) || !name) exit(2);
    if (next < args.size() && args[next] == L"-42") {
      index = KX_IMAGE_ACCEPT_PNG;
      ++next;
    }
    HRESULT hr;
    if (op == L"bitmap") hr = g_system->GetBitmapIndex(name, &index);
    else if (op == L"icon") hr = g_system->GetIconIndex(name, &index);
    else if (op == L"cursor") hr = g_system->GetCursorIndex(name, &index);
    else hr = g_system->GetPictureIndex(name, &index);
    name->Release();
    Answer(hr, index);
  } else if (op == L"number") {
    const HRESULT hr =
        g_system->GetImageIndex(static_cast<int>(wcstol(Take(args, next, L"N").c_str(), nullptr, 10)), &index);
    Answer(hr, index);
  } else if (op == L"type") {
    GUID type{};
    if (FAILED(CLSIDFromString(Take(args, next, L"GUID").c_str(), &type))) Bad(L"not a GUID");
    if (next < args.size() && args[next].rfind(L"--", 0) != 0) {
      index = static_cast<int>(wcstol(args[next++].c_str(), nullptr, 10));
      Answer(g_images->SetTypeImage(type, index), index);
    } else {
      const HRESULT hr = g_images->FindTypeImage(type, &index);
      Answer(hr, index);
    }
  } else if (op == L"count") {
    HIMAGELIST small = nullptr, large = nullptr;
    g_images->GetSmallImageList(&small);
    g_images->GetLargeImageList(&large);
    HostLine(L"small " + std::to_wstring(ImageList_GetImageCount(small)) + L" large " +
             std::to_wstring(ImageList_GetImageCount(large)));
  } else if (op == L"dump") {
    HostLine(Dump(Take(args, next, L"PATH")) ? L"" : L"error");
  } else {
    Bad(L"unknown --images operation " + op);
  }
}

}  // namespace kxdevhost
