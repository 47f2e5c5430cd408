// The animated picture: an animated GIF played frame by frame on a thread of its own in
// a small child window, or any picture the OLE loader reads shown still. The commit
// dialogs show their busy animation with it.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SourceControlNS {

// One frame as the GIF block walk finds it: its bytes [start, end) of the source, from
// its graphic control extension (or its first block) through its image.
struct GifFrameSpan {
  size_t start = 0;
  size_t end = 0;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t delay = -1;    // hundredths of a second; -1 without a graphic control extension
  int32_t disposal = 0;  // bits 2-4 of the graphic control extension's packed byte
  bool hasImage = false;
};

// What the logical screen descriptor says.
struct GifScreen {
  int32_t width = 0, height = 0;
  size_t colourTableSize = 0;  // bytes of the global colour table
  COLORREF background = RGB(255, 255, 255);
  size_t firstBlock = 0;  // 13 plus the colour table
};

// The data's screen descriptor: false when the data is shorter than it and its table.
bool GifReadScreen(const uint8_t* data, size_t size, GifScreen& screen);
// From `position`, the next frame: false at the trailer, at an unknown block, or where a
// block would pass the end of the data. `position` moves past the frame.
bool GifNextFrame(const uint8_t* data, size_t size, size_t& position, GifFrameSpan& frame);
// Every frame the walk finds from the first block on.
std::vector<GifFrameSpan> GifFrames(const uint8_t* data, size_t size, const GifScreen& screen);
// The wait after a frame, in milliseconds: 10 per hundredth when the delay (taken as
// unsigned) is above 4, else 100.
DWORD GifFrameWait(int32_t delay);

class CPictureEx {
 public:
  struct Frame {
    IPicture* picture = nullptr;
    int32_t width = 0, height = 0, left = 0, top = 0;
    int32_t delay = -1;
    int32_t disposal = 0;
  };

  CPictureEx();
  virtual ~CPictureEx();
  CPictureEx(const CPictureEx&) = delete;
  CPictureEx& operator=(const CPictureEx&) = delete;

  // The resource of that id and type: true when the picture loaded.
  bool LoadFromResource(HMODULE module, UINT id, const wchar_t* type);
  // The data of the movable global memory: true when the picture loaded.
  bool Load(HGLOBAL memory, DWORD size);
  // A hidden child window of the picture's size centred in the parent's client area.
  bool CreatePictureWindow(HWND parent, HINSTANCE instance);
  // 1 when a still picture was drawn; an animation starts its thread and gives 0.
  int Play();
  void Stop();
  void Unload();

  HWND window() const { return window_; }
  bool ready() const { return ready_ != 0; }
  bool isGif() const { return gif_ != 0; }
  bool playing() const { return playing_ != 0; }
  SIZE size() const { return {width_, height_}; }
  COLORREF background() const { return background_; }
  const std::vector<Frame>& frames() const { return frames_; }
  HDC backBuffer() const { return memoryDc_; }
  // Frames the animation thread has drawn since it started.
  long drawnFrames() const { return drawn_; }

  static int LiveCount();
  static ATOM PropertyAtom();

 private:
  bool LoadStill(HGLOBAL memory, DWORD size);
  bool PrepareBackBuffer();
  void FillBackground(const RECT& area);
  void ApplyDisposal(size_t index);
  bool RenderFrame(const Frame& frame);
  void DropWindow();
  void Animate();
  static unsigned __stdcall ThreadMain(void* self);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  int32_t width_ = 0, height_ = 0;
  COLORREF background_ = RGB(255, 255, 255);
  size_t current_ = 0;
  DWORD dataSize_ = 0;
  size_t position_ = 0, colourTableSize_ = 0;
  int gif_ = 0;
  volatile LONG playing_ = 0, stop_ = 0;
  int ready_ = 0;
  HDC memoryDc_ = nullptr;
  HBITMAP bitmap_ = nullptr, oldBitmap_ = nullptr;
  HDC saveDc_ = nullptr;
  HBITMAP saveBitmap_ = nullptr, oldSaveBitmap_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE stopEvent_ = nullptr;
  IPicture* still_ = nullptr;
  std::vector<Frame> frames_;
  HWND window_ = nullptr;
  WNDPROC previous_ = nullptr;
  // The back buffer is drawn by the thread and copied by WM_PAINT: one at a time.
  CRITICAL_SECTION buffer_;
  volatile LONG drawn_ = 0;
};

class CGifCtrl {
 public:
  CGifCtrl() = default;
  virtual ~CGifCtrl() = default;
  CPictureEx& picture() { return picture_; }
  void Play();
  void Stop();
  bool playing() const { return playing_ != 0; }

 private:
  CPictureEx picture_;
  unsigned char playing_ = 0;
};

}  // namespace SourceControlNS
