// The image services: a 16 x 16 and a 32 x 32 image list kept in step, a table of
// indexes by GUID, and the system image service that loads stock pictures, picture
// files, icons and cursors into them once each.
#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_picture.h"
#include "kxdevcore/kxdevcore_images.h"
#include "ui/service_object.h"

namespace {

// The mask colour for bitmaps and picture files: pixels of exactly this grey become transparent in
// the lists.
constexpr COLORREF kGrey = RGB(192, 192, 192);

// Image lists of the screen's colour depth, with masks.
UINT ListFlags() {
  HDC screen = GetDC(nullptr);
  // Planes times bits per pixel gives the depth, so 1 plane of 32 bits selects ILC_COLOR32. Below
  // 8 no colour flag is given, and the list takes its default depth.
  const int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  if (depth >= 32) return ILC_COLOR32 | ILC_MASK;
  if (depth >= 24) return ILC_COLOR24 | ILC_MASK;
  if (depth >= 16) return ILC_COLOR16 | ILC_MASK;
  if (depth < 8) return ILC_MASK;
  return ILC_COLOR8 | ILC_MASK;
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // A null or invalid bitmap gives 0 x 0, so callers can test the height instead of checking the
  // handle first.
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// The strip at height `height` (a new bitmap), or the strip itself when it has it.
HBITMAP Scaled(HBITMAP strip, int height, bool monochrome, bool* made) {
  *made = false;
  const SIZE size = BitmapSize(strip);
  if (size.cy == height || size.cy <= 0) return strip;
  // The width follows the height, so the pictures in a strip stay square: 64 x 16 at height 32
  // becomes 64 * 32 / 16 = 128 wide.
  const int width = size.cx * height / size.cy;
  HDC screen = GetDC(nullptr);
  HBITMAP scaled =
      monochrome ? CreateBitmap(width, height, 1, 1, nullptr) : CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = SelectObject(from, strip), oldTo = SelectObject(to, scaled);
  // COLORONCOLOR drops or repeats pixels without blending them. Blended edges would give shades
  // that no longer equal the mask colour and would not turn transparent.
  SetStretchBltMode(to, COLORONCOLOR);
  StretchBlt(to, 0, 0, width, height, from, 0, 0, size.cx, size.cy, SRCCOPY);
  // The bitmaps are deselected before the DCs go, because a bitmap still selected into a DC can be
  // neither deleted nor used by the image list.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  *made = scaled != nullptr;
  // If no bitmap could be made, the caller gets its own strip back with made false, and so does
  // not delete it as a copy.
  return scaled ? scaled : strip;
}

// Holds a bitmap made for an add.
struct Made {
  HBITMAP bitmap = nullptr;
  // Set by Scaled for a new bitmap alone, so a strip that belongs to the caller is not deleted
  // here.
  bool owned = false;
  ~Made() {
    if (owned && bitmap) DeleteObject(bitmap);
  }
};

struct GuidLess {
  // Compares raw bytes, which is not the order of the printed GUIDs. The map needs just a
  // consistent order, and a GUID has no padding to upset it.
  bool operator()(const GUID& a, const GUID& b) const { return memcmp(&a, &b, sizeof(GUID)) < 0; }
};

// The index handed out refers to both lists, so each add goes to the two of them and ends in
// InStep. The count taken before the add is the point to which InStep can go back.
class ImageService final : public kxdv::ServiceObject<IKX_ImageService, IID_IKX_ImageService> {
 public:
  ImageService() {
    HDC screen = GetDC(nullptr);
    // Read once at construction; it decides whether the high-colour variants of the large pictures
    // are used.
    highColor_ = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL) > 8;
    ReleaseDC(nullptr, screen);
    const UINT flags = ListFlags();
    small_ = ImageList_Create(16, 16, flags, 100, 20);
    large_ = ImageList_Create(32, 32, flags, 100, 20);
  }
  ~ImageService() override {
    if (small_) ImageList_Destroy(small_);
    if (large_) ImageList_Destroy(large_);
  }
  // The constructor cannot report a failure, so KX_CreateImageService asks here before it hands
  // the object out.
  bool Ready() const { return small_ && large_; }

  STDMETHODIMP AddIcon(HICON icon, int* index) override { return AddIconPair(icon, icon, index); }

  STDMETHODIMP AddIconPair(HICON large, HICON small, int* index) override {
    if (!index) return E_INVALIDARG;
    *index = -1;
    if (!large || !small) return E_HANDLE;
    const int before = ImageList_GetImageCount(small_);
    const int big = ImageList_AddIcon(large_, large);
    // If the large list refuses the icon, the small one is not tried, and neither has grown.
    const int little = big < 0 ? -1 : ImageList_AddIcon(small_, small);
    InStep(before);
    *index = little;
    return little < 0 ? E_FAIL : S_OK;
  }

  STDMETHODIMP AddMaskedBitmap(HBITMAP strip, HBITMAP large, HBITMAP highColorLarge, COLORREF mask,
                               int* index) override {
    if (!index) return E_INVALIDARG;
    *index = -1;
    if (!strip) return E_HANDLE;
    // A high-colour strip replaces the large one on screens deeper than 8 bits; elsewhere the
    // plain one is kept.
    if (highColor_ && highColorLarge) large = highColorLarge;
    const SIZE size = BitmapSize(strip);
    // A strip is a row of squares: 48 x 16 holds three pictures, while 50 x 16 is refused.
    if (size.cy <= 0 || size.cx % size.cy != 0) return E_HANDLE;
    // Without a large strip the 32-pixel pictures are stretched from the small one.
    if (!large) large = strip;
    Made small, big;
    small.bitmap = Scaled(strip, 16, false, &small.owned);
    big.bitmap = Scaled(large, 32, false, &big.owned);
    const int before = ImageList_GetImageCount(small_);
    const int first = ImageList_AddMasked(small_, small.bitmap, mask);
    const int added = first < 0 ? -1 : ImageList_AddMasked(large_, big.bitmap, mask);
    InStep(before);
    *index = added;
    return added < 0 ? E_FAIL : S_OK;
  }

  STDMETHODIMP AddBitmapWithMask(HBITMAP strip, HBITMAP mask, HBITMAP large, HBITMAP largeMask, HBITMAP highColorLarge,
                                 HBITMAP highColorLargeMask, int* index) override {
    if (!index) return E_INVALIDARG;
    *index = -1;
    const SIZE size = BitmapSize(strip), maskSize = BitmapSize(mask);
    // The mask must match the strip in size, and the strip must again be a whole number of
    // squares.
    if (!strip || !mask || size.cx != maskSize.cx || size.cy != maskSize.cy || size.cy <= 0 || size.cx % size.cy)
      return E_HANDLE;
    if (highColor_ && highColorLarge) large = highColorLarge;
    if (highColor_ && highColorLargeMask) largeMask = highColorLargeMask;
    Made small, big, bigMask;
    small.bitmap = Scaled(strip, 16, false, &small.owned);
    if (large) big.bitmap = Scaled(strip, 32, false, &big.owned);
    if (largeMask) bigMask.bitmap = Scaled(mask, 32, true, &bigMask.owned);
    const int before = ImageList_GetImageCount(small_);
    const int first = ImageList_Add(small_, small.bitmap, mask);
    const int added = first < 0 ? -1 : ImageList_Add(large_, big.bitmap, bigMask.bitmap);
    InStep(before);
    *index = added;
    return added < 0 ? E_FAIL : S_OK;
  }

  STDMETHODIMP GetSmallImageList(HIMAGELIST* list) override { return Give(small_, list); }
  STDMETHODIMP GetLargeImageList(HIMAGELIST* list) override { return Give(large_, list); }
  STDMETHODIMP GetImageList(HIMAGELIST* list) override { return Give(small_, list); }

  STDMETHODIMP FindTypeImage(REFGUID type, int* index) override {
    if (!index) return E_INVALIDARG;
    // An unknown type gives index 0 along with E_FAIL, so only the status tells it from a type
    // registered with image 0.
    auto found = types_.find(type);
    *index = found == types_.end() ? 0 : found->second;
    return found == types_.end() ? E_FAIL : S_OK;
  }
  STDMETHODIMP SetTypeImage(REFGUID type, int index) override {
    // A second call for the same type replaces its index. The index is not checked against the
    // lists.
    types_[type] = index;
    return S_OK;
  }

 private:
  static HRESULT Give(HIMAGELIST list, HIMAGELIST* out) {
    // The list is lent, not copied: the service destroys it in its destructor, so the caller must
    // neither destroy it nor use it after the service is gone.
    if (!out) return E_INVALIDARG;
    *out = list;
    return S_OK;
  }
  // The lists hold as many images each: what one list took and the other refused is
  // taken back, so that an index names the same picture in both.
  void InStep(int before) {
    const int smallCount = ImageList_GetImageCount(small_), largeCount = ImageList_GetImageCount(large_);
    if (smallCount == largeCount) return;
    // With before at 5, a small list of 8 and a large one of 5, this removes 7, 6 and 5, and the
    // next loop does nothing. It goes from the top down because a removal shifts the later
    // indexes.
    for (int i = smallCount - 1; i >= before; --i) ImageList_Remove(small_, i);
    for (int i = ImageList_GetImageCount(large_) - 1; i >= before; --i) ImageList_Remove(large_, i);
  }

  HIMAGELIST small_ = nullptr;
  HIMAGELIST large_ = nullptr;
  bool highColor_ = false;
  std::map<GUID, int, GuidLess> types_;
};

// The stock pictures: names ending in "!" with the resource ids they stand for.
struct Stock {
  const wchar_t* name;
  int id;
};
const Stock kStockIcons[] = {{L"Application!", 32512}, {L"Asterisk!", 32516}, {L"Exclamation!", 32515},
                             {L"Hand!", 32513},        {L"Question!", 32514}, {L"WinLogo!", 32517}};
const Stock kStockCursors[] = {{L"Arrow!", 32512},    {L"Cross!", 32515},    {L"HourGlass!", 32514},
                               {L"IBeam!", 32513},    {L"SizeNESW!", 32643}, {L"SizeNS!", 32645},
                               {L"SizeNWSE!", 32642}, {L"SizeWE!", 32644},   {L"UpArrow!", 32516}};

// Letter case is ignored, so "hand!" finds "Hand!". 0 stands for an unknown name, as no entry has
// that id.
int StockId(const Stock* table, size_t count, const std::wstring& name) {
  for (size_t i = 0; i < count; ++i)
    if (_wcsicmp(table[i].name, name.c_str()) == 0) return table[i].id;
  return 0;
}

// Ids in these ranges belong to Windows and are loaded with a null module; others come from the
// run-time module.
bool SystemIcon(int id) { return id >= 32512 && id <= 32517; }
bool SystemCursor(int id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }

// The text is copied, so it no longer depends on the string object. A null object or a failing
// GetText gives an empty string.
std::wstring TextOf(IKcString* name) {
  const wchar_t* text = nullptr;
  if (!name || FAILED(name->GetText(&text)) || !text) return L"";
  return text;
}

// Turns numbers and names into indexes of the image service. Each lookup goes through a cache
// first, numbers_ for resource ids and names_ for files, and an index is cached only after the
// image service took the picture.
class SysImageService final : public kxdv::ServiceObject<IKX_SysImageService, IID_IKX_SysImageService> {
 public:
  SysImageService() {
    ISyServiceProvider* workspace = SyGetWorkspace();
    if (workspace) {
      workspace->QueryService(IID_ISyIdeContext, reinterpret_cast<void**>(&context_));
      workspace->QueryService(IID_IKX_ImageService, reinterpret_cast<void**>(&images_));
      workspace->Release();
    }
    // The global context stands in when the workspace offers none. images_ has no such substitute:
    // if it stays null, the index methods answer E_POINTER.
    if (!context_) context_ = SyGetIdeContext();
    // GetModuleHandleW adds no reference, so the destructor has nothing to free; the result is
    // null if the module is not loaded yet.
    runtime_ = GetModuleHandleW(L"kxruntime.dll");
  }
  ~SysImageService() override {
    if (images_) images_->Release();
  }

  STDMETHODIMP GetImageIndex(int number, int* index) override {
    if (!index) return E_INVALIDARG;
    *index = -1;
    if (!images_) return E_POINTER;
    // Resource ids have 16 bits, so the higher bits are dropped before the cache and the loaders
    // see the number.
    const int id = number & 0xFFFF;
    auto cached = numbers_.find(id);
    if (cached != numbers_.end()) {
      *index = cached->second;
      return S_OK;
    }
    if (HBITMAP bitmap = runtime_ ? LoadBitmapW(runtime_, MAKEINTRESOURCEW(id)) : nullptr) {
      const HRESULT hr = images_->AddMaskedBitmap(bitmap, nullptr, nullptr, kGrey, index);
      // The image list keeps a copy of the pixels, so the bitmap can go whether or not the add
      // succeeded.
      DeleteObject(bitmap);
      if (SUCCEEDED(hr)) numbers_[id] = *index;
      return hr;
    }
    // A number without a run-time bitmap is tried as an icon.
    return IconById(id, index);
  }

  // With no table to read, the caller gets an enumerator over an empty list.
  STDMETHODIMP EnumStockBitmapNames(IKcEnumUnknown** names) override { return Names({}, names); }
  STDMETHODIMP EnumStockIconNames(IKcEnumUnknown** names) override {
    return Names({{kStockIcons, sizeof(kStockIcons) / sizeof(*kStockIcons)}}, names);
  }
  STDMETHODIMP EnumStockCursorNames(IKcEnumUnknown** names) override {
    return Names({{kStockCursors, sizeof(kStockCursors) / sizeof(*kStockCursors)}}, names);
  }
  STDMETHODIMP EnumAllStockNames(IKcEnumUnknown** names) override {
    return Names({{kStockIcons, sizeof(kStockIcons) / sizeof(*kStockIcons)},
                  {kStockCursors, sizeof(kStockCursors) / sizeof(*kStockCursors)}},
                 names);
  }

  STDMETHODIMP GetBitmapIndex(IKcString* nameObject, int* index) override {
    if (!nameObject || !index) return E_INVALIDARG;
    // The index works both ways here: on entry it may carry KX_IMAGE_ACCEPT_PNG, which must be
    // read before -1 overwrites it.
    const bool acceptPng = *index == KX_IMAGE_ACCEPT_PNG;
    *index = -1;
    if (!images_) return E_POINTER;
    const std::wstring name = TextOf(nameObject);
    if (name.find(L'!') != std::wstring::npos) {
      // No stock bitmaps are kept by the run time of this system.
      return E_FAIL;
    }
    auto cached = names_.find(name);
    if (cached != names_.end()) {
      *index = cached->second;
      return S_OK;
    }
    // The last dot counts and case is ignored, so "a.b.PNG" is a PNG file and "a.png.bmp" is not.
    const size_t dot = name.find_last_of(L'.');
    const bool png = dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, L".png") == 0;
    KcPictureRequest request{};
    request.pool = context_ ? context_->pool : nullptr;
    HWND main = context_ ? context_->mainWindow : nullptr;
    // A null window gives the screen's DC, and the release below has to name the same window.
    HDC dc = GetDC(main);
    request.dc = dc;
    request.name = name.c_str();
    KCPICTURE picture = KcPictureLoad(&request);
    HBITMAP bitmap = picture ? KcPictureBitmap(picture) : nullptr;
    // The bitmap is used and deleted after the picture is freed, so this code relies on
    // KcPictureBitmap handing over one that the picture does not own.
    if (picture) KcPictureFree(picture);
    ReleaseDC(main, dc);
    if (!bitmap) return E_FAIL;
    HRESULT hr = S_OK;
    if (png && !acceptPng) {
      // Not added, and so not cached: a later call that accepts PNG files adds it.
      DeleteObject(bitmap);
      // Success with the index still -1: the file is a readable picture but has no image, so
      // callers must look at the index too.
      return S_OK;
    }
    if (png) {
      bool made = false;
      // Squared because AddMaskedBitmap would cut a 48 x 16 picture into three and refuse one
      // whose width is no multiple of its height.
      HBITMAP square = SquareOf(bitmap, &made);
      hr = images_->AddMaskedBitmap(square, nullptr, nullptr, kGrey, index);
      if (made) DeleteObject(square);
    } else {
      hr = images_->AddMaskedBitmap(bitmap, nullptr, nullptr, kGrey, index);
    }
    DeleteObject(bitmap);
    if (SUCCEEDED(hr)) names_[name] = *index;
    return hr;
  }

  STDMETHODIMP GetIconIndex(IKcString* nameObject, int* index) override {
    if (!nameObject || !index) return E_INVALIDARG;
    *index = -1;
    if (!images_) return E_POINTER;
    const std::wstring name = TextOf(nameObject);
    if (name.find(L'!') != std::wstring::npos) {
      const int id = StockId(kStockIcons, sizeof(kStockIcons) / sizeof(*kStockIcons), name);
      // A name with "!" is looked up in the stock table and not tried as a file.
      return id ? IconById(id, index) : E_FAIL;
    }
    auto cached = names_.find(name);
    if (cached != names_.end()) {
      *index = cached->second;
      return S_OK;
    }
    auto icon = static_cast<HICON>(LoadImageW(nullptr, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
    if (!icon) return E_FAIL;
    const HRESULT hr = images_->AddIcon(icon, index);
    // An icon loaded from a file belongs to this code, unlike the shared ones LoadIconW returns in
    // IconById, which are not destroyed.
    DestroyIcon(icon);
    if (SUCCEEDED(hr)) names_[name] = *index;
    return hr;
  }

  STDMETHODIMP GetCursorIndex(IKcString* nameObject, int* index) override {
    if (!nameObject || !index) return E_INVALIDARG;
    *index = -1;
    if (!images_) return E_POINTER;
    const std::wstring name = TextOf(nameObject);
    HCURSOR cursor = nullptr;
    bool stock = name.find(L'!') != std::wstring::npos;
    int id = 0;
    if (stock) {
      id = StockId(kStockCursors, sizeof(kStockCursors) / sizeof(*kStockCursors), name);
      if (!id) return E_FAIL;
      auto cached = numbers_.find(id);
      if (cached != numbers_.end()) {
        *index = cached->second;
        return S_OK;
      }
      cursor = LoadCursorW(SystemCursor(id) ? nullptr : runtime_, MAKEINTRESOURCEW(id));
    } else {
      auto cached = names_.find(name);
      if (cached != names_.end()) {
        *index = cached->second;
        return S_OK;
      }
      cursor = static_cast<HCURSOR>(LoadImageW(nullptr, name.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    }
    if (!cursor) return E_FAIL;
    // Windows treats cursor and icon handles alike, so the cursor goes into the lists as an icon.
    const HRESULT hr = images_->AddIcon(cursor, index);
    // Stock cursors are shared and must stay; one loaded from a file is ours to destroy.
    if (!stock) DestroyCursor(cursor);
    if (SUCCEEDED(hr)) {
      if (stock) numbers_[id] = *index;
      else names_[name] = *index;
    }
    return hr;
  }

  // Tries bitmap, icon and cursor in that order. "Arrow!" fails as a bitmap and is no stock icon,
  // so the cursor table answers; "Hand!" already stops at the icon.
  STDMETHODIMP GetPictureIndex(IKcString* name, int* index) override {
    if (!index) return E_INVALIDARG;
    const int asked = *index;
    if (SUCCEEDED(GetBitmapIndex(name, index))) return S_OK;
    *index = asked;
    if (SUCCEEDED(GetIconIndex(name, index))) return S_OK;
    if (SUCCEEDED(GetCursorIndex(name, index))) return S_OK;
    return E_FAIL;
  }

 private:
  // A system icon is kept under its id minus 600, apart from run-time bitmaps of the
  // same number.
  HRESULT IconById(int id, int* index) {
    // The shift also separates icons from stock cursors, which are cached under their plain id:
    // 32513 is both Hand! and IBeam!, and the icon goes under 31913.
    const int key = SystemIcon(id) ? id - 600 : id;
    auto cached = numbers_.find(key);
    if (cached != numbers_.end()) {
      *index = cached->second;
      return S_OK;
    }
    HICON icon = LoadIconW(SystemIcon(id) ? nullptr : runtime_, MAKEINTRESOURCEW(id));
    if (!icon) return E_FAIL;
    const HRESULT hr = images_->AddIcon(icon, index);
    if (SUCCEEDED(hr)) numbers_[key] = *index;
    return hr;
  }
  static HBITMAP SquareOf(HBITMAP bitmap, bool* made) {
    *made = false;
    const SIZE size = BitmapSize(bitmap);
    HDC screen = GetDC(nullptr);
    HBITMAP square = CreateCompatibleBitmap(screen, 16, 16);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HGDIOBJ oldFrom = SelectObject(from, bitmap), oldTo = SelectObject(to, square);
    SetStretchBltMode(to, COLORONCOLOR);
    // The whole picture is squeezed into 16 x 16 whatever its proportions, so a wide one comes out
    // distorted rather than cropped.
    StretchBlt(to, 0, 0, 16, 16, from, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    *made = square != nullptr;
    // If no square could be made, the original comes back with made false, so the caller does not
    // delete it twice.
    return square ? square : bitmap;
  }
  static HRESULT Names(const std::vector<std::pair<const Stock*, size_t>>& tables, IKcEnumUnknown** names) {
    if (!names) return E_INVALIDARG;
    *names = nullptr;
    IKcObjectList* list = nullptr;
    if (FAILED(KcObjectListCreate(&list)) || !list) return E_FAIL;
    for (const auto& table : tables) {
      for (size_t i = 0; i < table.second; ++i) {
        IKcString* text = nullptr;
        // A name whose string cannot be created is left out, and the rest are still listed.
        if (SUCCEEDED(KcStringCreate(table.first[i].name, &text)) && text) {
          list->Append(text);
          text->Release();
        }
      }
    }
    const HRESULT hr = list->GetEnumerator(names);
    // The local reference goes here, so the enumerator has to keep alive whatever it still needs
    // of the list.
    list->Release();
    return FAILED(hr) ? E_FAIL : S_OK;
  }

  SyIdeContext* context_ = nullptr;
  IKX_ImageService* images_ = nullptr;
  HMODULE runtime_ = nullptr;
  // Image indexes by resource id, with system icons under their shifted key.
  std::map<int, int> numbers_;
  // Image indexes by file name, shared by bitmaps, icons and cursors: whichever method loaded a
  // name first settles its index for the others.
  std::map<std::wstring, int> names_;
};

}  // namespace

extern "C" HRESULT KX_CreateImageService(IKX_ImageService** out) {
  if (!out) return E_INVALIDARG;
  ImageService* made = kxdv::MakeService<ImageService>();
  // A service with one list missing could not keep its indexes in step, so it is released, which
  // destroys the list that was made, and reported as out of memory.
  if (made && !made->Ready()) {
    made->Release();
    made = nullptr;
  }
  *out = made;
  return made ? S_OK : E_OUTOFMEMORY;
}

// Succeeds even when the workspace has no image service; the index methods then report that.
extern "C" HRESULT KX_CreateSysImageService(IKX_SysImageService** out) {
  if (!out) return E_INVALIDARG;
  *out = kxdv::MakeService<SysImageService>();
  return *out ? S_OK : E_OUTOFMEMORY;
}
