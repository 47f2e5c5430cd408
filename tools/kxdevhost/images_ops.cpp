// kxdevhost --images: the image service registered in the workspace's provider and the
// system image service over it. Answers print as "0x%08x INDEX".
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "host_ops.h"
#include "kxdevcore/kxdevcore_images.h"
#include "kxsystem.h"

namespace kxdevhost {

namespace {

// Keeps one image service and one system image service for the whole run and turns the words after
// --images into calls on them. The first operation creates both through factories exported by the
// module it is handed and registers the image service in the workspace when there is one; later
// operations reuse them. Each operation takes its own words through the shared cursor, so reading
// too few or too many shifts the next operation. ImagesShutdown withdraws the registration and
// drops both references.
IKX_ImageService* g_images = nullptr;
IKX_SysImageService* g_system = nullptr;

// The type named at the call has to match the export's real signature, since the cast cannot check
// it.
template <class Fn>
Fn Entry(HMODULE module, const char* name) {
  auto entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  if (!entry) Fail(L"kxdevcore.dll lacks an image service factory");
  return entry;
}

void Services(HMODULE devcore) {
  if (g_images) return;
  if (FAILED(Entry<HRESULT (*)(IKX_ImageService**)>(devcore, "KX_CreateImageService")(&g_images)) || !g_images)
    Fail(L"the image service cannot be made");
  if (ISyServiceProvider* workspace = SyGetWorkspace()) {
    workspace->RegisterService(IID_IKX_ImageService, g_images);
    workspace->Release();
  }
  if (FAILED(Entry<HRESULT (*)(IKX_SysImageService**)>(devcore, "KX_CreateSysImageService")(&g_system)) || !g_system)
    Fail(L"the system image service cannot be made");
}

void Answer(HRESULT hr, int index) { HostLine(HexCode(static_cast<uint32_t>(hr)) + L" " + std::to_wstring(index)); }

// A strip of W x H in squares of colours: red, green, blue, ... with a grey corner.
HBITMAP Strip(int width, int height) {
  HDC screen = GetDC(nullptr);
  // The bitmap is made compatible with the screen, not with the new memory DC: a fresh memory DC
  // holds a monochrome bitmap and would yield a monochrome strip.
  HBITMAP strip = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, strip);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
  // With W 80 and H 16 the squares start at 0, 16, 32, 48 and 64; the colour index is x / 16
  // modulo 4, so the fifth square is red again.
  for (int x = 0; x < width; x += height) {
    RECT square{x, 0, x + height, height};
    HBRUSH brush = CreateSolidBrush(colours[(x / (height ? height : 1)) % 4]);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    // This grey equals the mask colour that the strip operation hands to AddMaskedBitmap.
    SetPixel(dc, x, 0, RGB(192, 192, 192));
  }
  // The strip has to leave the DC before it is returned, because a bitmap can be selected into one
  // DC at a time.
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
  // Three images give a 96 x 48 canvas: small ones at x 0, 16 and 32 in the top 16 rows, large
  // ones at 0, 32 and 64 below.
  Canvas canvas(count * 32, 48);
  RECT all{0, 0, count * 32, 48};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (int i = 0; i < count; ++i) {
    ImageList_Draw(small, i, canvas.dc(), i * 16, 0, ILD_NORMAL);
    ImageList_Draw(large, i, canvas.dc(), i * 32, 16, ILD_NORMAL);
  }
  return canvas.Save(path);
}

}  // namespace

void ImagesShutdown() {
  // The services go in the reverse order of their creation.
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
  const std::wstring op = TakeArgument(args, next, L"OPERATION");
  int index = -1;
  if (op == L"strip") {
    const int width = static_cast<int>(TakeNumber(args, next, L"W"));
    const int height = static_cast<int>(TakeNumber(args, next, L"H"));
    HBITMAP strip = Strip(width, height);
    const HRESULT hr = g_images->AddMaskedBitmap(strip, nullptr, nullptr, RGB(192, 192, 192), &index);
    DeleteObject(strip);
    Answer(hr, index);
  } else if (op == L"bitmap" || op == L"icon" || op == L"cursor" || op == L"picture") {
    IKcString* name = nullptr;
    if (FAILED(KcStringCreate(WinePathOf(TakeArgument(args, next, L"NAME")).c_str(), &name)) || !name) exit(2);
    // The word -42 seeds the index before the call, so here the index carries input as well as the
    // answer.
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
    const HRESULT hr = g_system->GetImageIndex(static_cast<int>(TakeNumber(args, next, L"N")), &index);
    Answer(hr, index);
  } else if (op == L"type") {
    GUID type{};
    if (FAILED(CLSIDFromString(TakeArgument(args, next, L"GUID").c_str(), &type))) Fail(L"not a GUID");
    // A following word that starts with "--" is the next operation, so "type GUID 5" sets an image
    // and "type GUID" alone looks one up.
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
    HostLine(Dump(WinePathOf(TakeArgument(args, next, L"PATH"))) ? L"" : L"error");
  } else {
    Fail(L"unknown --images operation " + op);
  }
}

}  // namespace kxdevhost
