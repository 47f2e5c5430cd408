// The animated picture: the GIF block walk, the frames as standalone GIFs loaded by the
// OLE picture loader, the back buffer and the animation thread.
#include "picture_ex.h"

#include <process.h>

#include <cstring>

namespace SourceControlNS {

namespace {

enum class Block { kPlainText, kGraphicControl, kComment, kApplication, kImage, kTrailer, kUnknown };

Block KindAt(const uint8_t* data, size_t size, size_t position) {
  if (position >= size) return Block::kUnknown;
  if (data[position] == ',') return Block::kImage;
  if (data[position] == ';') return Block::kTrailer;
  if (data[position] != '!' || position + 1 >= size) return Block::kUnknown;
  switch (data[position + 1]) {
    case 0x01:
      return Block::kPlainText;
    case 0xF9:
      return Block::kGraphicControl;
    case 0xFE:
      return Block::kComment;
    case 0xFF:
      return Block::kApplication;
    default:
      return Block::kUnknown;
  }
}

uint16_t Word(const uint8_t* data) { return static_cast<uint16_t>(data[0] | (data[1] << 8)); }

// Past the data sub-blocks that start at `position` (each size byte and its data, then
// the terminating zero); false when they pass the end.
bool SkipSubBlocks(const uint8_t* data, size_t size, size_t& position) {
  for (;;) {
    if (position >= size) return false;
    const size_t length = data[position];
    position += 1;
    if (length == 0) return true;
    if (length > size - position) return false;
    position += length;
  }
}

// The whole length of the block at `position`; false when it passes the end.
bool BlockLength(const uint8_t* data, size_t size, size_t position, Block kind, size_t& length) {
  size_t fixed = 0;
  bool subBlocks = true;
  switch (kind) {
    case Block::kGraphicControl:
      fixed = 8;
      subBlocks = false;
      break;
    case Block::kApplication:
      fixed = 14;
      break;
    case Block::kComment:
      fixed = 2;
      break;
    case Block::kPlainText:
      fixed = 15;
      break;
    case Block::kTrailer:
      fixed = 1;
      subBlocks = false;
      break;
    case Block::kImage: {
      if (size - position < 10) return false;
      const uint8_t packed = data[position + 9];
      fixed = 10 + ((packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0u) + 1;
      break;
    }
    case Block::kUnknown:
      return false;
  }
  if (fixed > size - position) return false;
  size_t end = position + fixed;
  if (subBlocks && !SkipSubBlocks(data, size, end)) return false;
  length = end - position;
  return true;
}

// A stream over the memory; the stream frees it when `owns`.
IStream* StreamOver(HGLOBAL memory, bool owns) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(memory, owns ? TRUE : FALSE, &stream))) return nullptr;
  return stream;
}

IPicture* LoadPicture(IStream* stream, DWORD size) {
  IPicture* picture = nullptr;
  if (FAILED(OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture))))
    return nullptr;
  return picture;
}

SIZE PixelSize(IPicture* picture, HWND window) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  HDC dc = GetDC(window);
  SIZE pixels = {MulDiv(width, GetDeviceCaps(dc, LOGPIXELSX), 2540),
                 MulDiv(height, GetDeviceCaps(dc, LOGPIXELSY), 2540)};
  ReleaseDC(window, dc);
  return pixels;
}

bool RenderPicture(IPicture* picture, HDC dc, int x, int y, int width, int height) {
  OLE_XSIZE_HIMETRIC sourceWidth = 0;
  OLE_YSIZE_HIMETRIC sourceHeight = 0;
  picture->get_Width(&sourceWidth);
  picture->get_Height(&sourceHeight);
  return SUCCEEDED(picture->Render(dc, x, y, width, height, 0, sourceHeight, sourceWidth, -sourceHeight, nullptr));
}

// A memory device context and its bitmap freed, the replaced bitmap selected back first.
void FreeMemoryDc(HDC& dc, HBITMAP& bitmap, HBITMAP& replaced) {
  if (dc) {
    SelectObject(dc, replaced);
    DeleteDC(dc);
  }
  if (bitmap) DeleteObject(bitmap);
  dc = nullptr;
  bitmap = replaced = nullptr;
}

// Live pictures and the property atom their windows carry.
int g_live = 0;
ATOM g_atom = 0;
const wchar_t kProperty[] = L"PROP_CPictureEx";

// The property's name as its atom.
LPCWSTR AtomKey() { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(g_atom)); }

}  // namespace

bool GifReadScreen(const uint8_t* data, size_t size, GifScreen& screen) {
  screen = GifScreen{};
  if (!data || size < 13) return false;
  screen.width = Word(data + 6);
  screen.height = Word(data + 8);
  if (data[10] & 0x80) {
    screen.colourTableSize = 3u * (1u << ((data[10] & 7) + 1));
    if (screen.colourTableSize > size - 13) return false;
    const size_t index = data[11];
    if (3 * index + 2 < screen.colourTableSize) {
      const uint8_t* entry = data + 13 + 3 * index;
      screen.background = RGB(entry[0], entry[1], entry[2]);
    }
  }
  screen.firstBlock = 13 + screen.colourTableSize;
  return true;
}

bool GifNextFrame(const uint8_t* data, size_t size, size_t& position, GifFrameSpan& frame) {
  frame = GifFrameSpan{};
  size_t at = position;
  bool control = false;
  frame.start = at;
  for (;;) {
    const Block kind = KindAt(data, size, at);
    size_t length = 0;
    if (kind == Block::kTrailer || !BlockLength(data, size, at, kind, length)) return false;
    switch (kind) {
      case Block::kApplication:
      case Block::kComment:
        if (!control) frame.start = at + length;
        at += length;
        continue;
      case Block::kGraphicControl:
        if (!control) {
          control = true;
          frame.start = at;
          frame.disposal = (data[at + 3] >> 2) & 7;
          frame.delay = Word(data + at + 4);
        }
        at += length;
        continue;
      case Block::kImage:
        frame.left = Word(data + at + 1);
        frame.top = Word(data + at + 3);
        frame.width = Word(data + at + 5);
        frame.height = Word(data + at + 7);
        frame.hasImage = true;
        at += length;
        break;
      default:  // a plain text extension ends the frame without an image
        at += length;
        break;
    }
    frame.end = at;
    position = at;
    return true;
  }
}

std::vector<GifFrameSpan> GifFrames(const uint8_t* data, size_t size, const GifScreen& screen) {
  std::vector<GifFrameSpan> frames;
  size_t position = screen.firstBlock;
  GifFrameSpan frame;
  while (GifNextFrame(data, size, position, frame)) frames.push_back(frame);
  return frames;
}

DWORD GifFrameWait(int32_t delay) {
  const DWORD hundredths = static_cast<DWORD>(delay);
  return hundredths > 4 ? hundredths * 10 : 100;
}

CPictureEx::CPictureEx() {
  InitializeCriticalSection(&buffer_);
  stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_live++ == 0) g_atom = GlobalAddAtomW(kProperty);
}

CPictureEx::~CPictureEx() {
  DropWindow();
  Unload();
  if (stopEvent_) CloseHandle(stopEvent_);
  if (--g_live == 0 && g_atom) {
    GlobalDeleteAtom(g_atom);
    g_atom = 0;
  }
  DeleteCriticalSection(&buffer_);
}

int CPictureEx::LiveCount() { return g_live; }
ATOM CPictureEx::PropertyAtom() { return g_atom; }

void CPictureEx::DropWindow() {
  if (!window_) return;
  RemovePropW(window_, AtomKey());
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  SendMessageW(window_, WM_CLOSE, 0, 0);
  window_ = nullptr;
  previous_ = nullptr;
}

bool CPictureEx::LoadFromResource(HMODULE module, UINT id, const wchar_t* type) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!found) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL resource = LoadResource(module, found);
  const void* bytes = resource ? LockResource(resource) : nullptr;
  if (!bytes || !size) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return false;
  void* copy = GlobalLock(memory);
  std::memcpy(copy, bytes, size);
  GlobalUnlock(memory);
  const bool loaded = Load(memory, size);
  GlobalFree(memory);
  return loaded;
}

bool CPictureEx::LoadStill(HGLOBAL memory, DWORD size) {
  IStream* stream = StreamOver(memory, false);
  if (!stream) return false;
  still_ = LoadPicture(stream, size);
  stream->Release();
  if (!still_) return false;
  const SIZE pixels = PixelSize(still_, window_);
  width_ = pixels.cx;
  height_ = pixels.cy;
  return PrepareBackBuffer();
}

bool CPictureEx::Load(HGLOBAL memory, DWORD size) {
  Unload();
  if (!memory || !size || GlobalSize(memory) < size) return false;
  const auto* data = static_cast<const uint8_t*>(GlobalLock(memory));
  if (!data) return false;
  dataSize_ = size;
  if (size < 3 || std::memcmp(data, "GIF", 3) != 0) {
    GlobalUnlock(memory);
    return LoadStill(memory, size);
  }
  gif_ = 1;
  GifScreen screen;
  if (!GifReadScreen(data, size, screen)) {
    GlobalUnlock(memory);
    return false;
  }
  width_ = screen.width;
  height_ = screen.height;
  background_ = screen.background;
  colourTableSize_ = screen.colourTableSize;
  position_ = screen.firstBlock;
  const std::vector<GifFrameSpan> spans = GifFrames(data, size, screen);
  if (spans.empty()) {
    GlobalUnlock(memory);
    return false;
  }
  if (spans.size() == 1) {
    GlobalUnlock(memory);
    gif_ = 0;
    return LoadStill(memory, size);
  }
  for (const GifFrameSpan& span : spans) {
    const size_t head = screen.firstBlock;
    const size_t length = head + (span.end - span.start) + 1;
    HGLOBAL copy = GlobalAlloc(GMEM_FIXED, length);
    if (!copy) continue;
    auto* bytes = static_cast<uint8_t*>(copy);
    std::memcpy(bytes, data, head);
    std::memcpy(bytes + head, data + span.start, span.end - span.start);
    bytes[length - 1] = ';';
    IStream* stream = StreamOver(copy, true);
    if (!stream) {
      GlobalFree(copy);
      continue;
    }
    IPicture* picture = LoadPicture(stream, static_cast<DWORD>(length));
    stream->Release();
    if (!picture) continue;
    frames_.push_back({picture, span.width, span.height, span.left, span.top, span.delay, span.disposal});
  }
  position_ = screen.firstBlock;
  GlobalUnlock(memory);
  if (frames_.empty()) return false;
  return PrepareBackBuffer();
}

bool CPictureEx::PrepareBackBuffer() {
  if (window_) SetWindowPos(window_, nullptr, 0, 0, width_, height_, SWP_NOMOVE | SWP_NOZORDER);
  HDC dc = GetDC(window_);
  if (!dc) return false;
  memoryDc_ = CreateCompatibleDC(dc);
  bitmap_ = memoryDc_ ? CreateCompatibleBitmap(dc, width_ > 0 ? width_ : 1, height_ > 0 ? height_ : 1) : nullptr;
  ReleaseDC(window_, dc);
  if (!memoryDc_ || !bitmap_) {
    if (memoryDc_) DeleteDC(memoryDc_);
    memoryDc_ = nullptr;
    return false;
  }
  oldBitmap_ = static_cast<HBITMAP>(SelectObject(memoryDc_, bitmap_));
  ready_ = 1;
  FillBackground(RECT{0, 0, width_, height_});
  return true;
}

void CPictureEx::FillBackground(const RECT& area) {
  if (!memoryDc_) return;
  HBRUSH brush = CreateSolidBrush(background_);
  FillRect(memoryDc_, &area, brush);
  DeleteObject(brush);
}

bool CPictureEx::CreatePictureWindow(HWND parent, HINSTANCE instance) {
  DropWindow();
  if (!parent || !IsWindow(parent)) return false;
  RECT client = {};
  GetClientRect(parent, &client);
  const int left = (client.right - width_) / 2, top = (client.bottom - height_) / 2;
  window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTERIMAGE | SS_CENTER, left, top, width_, height_,
                            parent, reinterpret_cast<HMENU>(1), instance, nullptr);
  if (!window_) return false;
  SetPropW(window_, AtomKey(), this);
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPictureEx::WindowProc)));
  return true;
}

int CPictureEx::Play() {
  if (!ready_) return 0;
  if (gif_ && frames_.size() >= 2) {
    Stop();
    unsigned id = 0;
    thread_ =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CPictureEx::ThreadMain, this, CREATE_SUSPENDED, &id));
    if (thread_) ResumeThread(thread_);
    return 0;
  }
  if (!still_) return 0;
  EnterCriticalSection(&buffer_);
  const bool drawn = RenderPicture(still_, memoryDc_, 0, 0, width_, height_);
  LeaveCriticalSection(&buffer_);
  if (window_) InvalidateRect(window_, nullptr, FALSE);
  return drawn ? 1 : 0;
}

void CPictureEx::Stop() {
  playing_ = 0;
  stop_ = 1;
  if (stopEvent_) SetEvent(stopEvent_);
  if (thread_) {
    // The thread only waits on the event or draws one frame, so it ends; its frames and
    // device contexts stay until it has.
    if (WaitForSingleObject(thread_, 5000) == WAIT_TIMEOUT) WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  if (stopEvent_) ResetEvent(stopEvent_);
  stop_ = 0;
}

void CPictureEx::Unload() {
  Stop();
  if (still_) still_->Release();
  still_ = nullptr;
  for (Frame& frame : frames_)
    if (frame.picture) frame.picture->Release();
  frames_.clear();
  FreeMemoryDc(memoryDc_, bitmap_, oldBitmap_);
  FreeMemoryDc(saveDc_, saveBitmap_, oldSaveBitmap_);
  width_ = height_ = 0;
  current_ = 0;
  position_ = colourTableSize_ = 0;
  dataSize_ = 0;
  ready_ = gif_ = 0;
  background_ = RGB(255, 255, 255);
}

bool CPictureEx::RenderFrame(const Frame& frame) {
  EnterCriticalSection(&buffer_);
  const bool drawn = RenderPicture(frame.picture, memoryDc_, frame.left, frame.top, frame.width, frame.height);
  LeaveCriticalSection(&buffer_);
  return drawn;
}

void CPictureEx::ApplyDisposal(size_t index) {
  if (index >= frames_.size()) return;
  const Frame& frame = frames_[index];
  const RECT area = {frame.left, frame.top, frame.left + frame.width, frame.top + frame.height};
  EnterCriticalSection(&buffer_);
  if (frame.disposal == 2) {
    FillBackground(area);
  } else if (frame.disposal == 3 && saveDc_) {
    BitBlt(memoryDc_, frame.left, frame.top, frame.width, frame.height, saveDc_, 0, 0, SRCCOPY);
    FreeMemoryDc(saveDc_, saveBitmap_, oldSaveBitmap_);
  }
  LeaveCriticalSection(&buffer_);
}

unsigned __stdcall CPictureEx::ThreadMain(void* self) {
  auto* picture = static_cast<CPictureEx*>(self);
  picture->playing_ = 1;
  picture->Animate();
  picture->playing_ = 0;
  return 0;
}

void CPictureEx::Animate() {
  drawn_ = 0;
  current_ = 0;
  ApplyDisposal(0);
  while (!stop_) {
    const Frame& frame = frames_[current_];
    if (frame.picture) {
      if (frame.disposal == 3) {
        EnterCriticalSection(&buffer_);
        if (!saveDc_) {
          saveDc_ = CreateCompatibleDC(memoryDc_);
          saveBitmap_ =
              CreateCompatibleBitmap(memoryDc_, frame.width > 0 ? frame.width : 1, frame.height > 0 ? frame.height : 1);
          oldSaveBitmap_ = static_cast<HBITMAP>(SelectObject(saveDc_, saveBitmap_));
        }
        BitBlt(saveDc_, 0, 0, frame.width, frame.height, memoryDc_, frame.left, frame.top, SRCCOPY);
        LeaveCriticalSection(&buffer_);
      }
      if (RenderFrame(frame)) {
        InterlockedIncrement(&drawn_);
        if (window_) InvalidateRect(window_, nullptr, FALSE);
      }
      if (stop_) break;
      WaitForSingleObject(stopEvent_, GifFrameWait(frame.delay));
      if (stop_) break;
      ApplyDisposal(current_);
    }
    if (++current_ >= frames_.size()) {
      current_ = 0;
      EnterCriticalSection(&buffer_);
      FillBackground(RECT{0, 0, width_, height_});
      LeaveCriticalSection(&buffer_);
    }
  }
}

LRESULT CALLBACK CPictureEx::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* picture = static_cast<CPictureEx*>(GetPropW(window, AtomKey()));
  if (!picture) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_DESTROY:
      picture->Stop();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      EnterCriticalSection(&picture->buffer_);
      if (picture->memoryDc_) BitBlt(dc, 0, 0, picture->width_, picture->height_, picture->memoryDc_, 0, 0, SRCCOPY);
      LeaveCriticalSection(&picture->buffer_);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      const RECT area = {0, 0, picture->width_, picture->height_};
      HBRUSH brush = CreateSolidBrush(picture->background_);
      FillRect(reinterpret_cast<HDC>(wparam), &area, brush);
      DeleteObject(brush);
      return 1;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void CGifCtrl::Play() {
  if (playing_) {
    if (picture_.ready() && picture_.window()) ShowWindow(picture_.window(), SW_HIDE);
    picture_.Stop();
  }
  picture_.Play();
  if (picture_.ready() && picture_.window()) ShowWindow(picture_.window(), SW_SHOW);
  playing_ = 1;
}

void CGifCtrl::Stop() {
  if (!playing_) return;
  playing_ = 0;
  if (picture_.ready() && picture_.window()) ShowWindow(picture_.window(), SW_HIDE);
  picture_.Stop();
}

}  // namespace SourceControlNS
