// KxTest.ControlPage: a property page over KxTest.Control's Caption. It logs to the file
// KX_TESTOLE_LOG names, one item a line:
//   PageObjects=N Caption=TEXT: the objects it was given and the first one's caption;
//   PageActivate: it was shown; it then reports itself changed and presses the frame's
//   OK button itself, so that a modal frame ends without a user;
//   PageApply: it was applied; it sets the objects' Caption to "from the page".
#include "kxtestole_page.h"

#include <ocidl.h>
#include <olectl.h>
#include <prsht.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>
#include <string>
#include <vector>

#include "kxtestole_shared.h"

// A property page that works itself, so that a property frame can run unattended. The frame hands
// it objects through SetObjects and shows it through Activate, which reports a change and posts an
// OK to the frame. The frame's Apply then puts a new caption into each held object through
// IDispatch. objects_ owns a reference to each object from SetObjects until the next SetObjects or
// the destructor, and log records the steps in the order they come.
const CLSID kKxTestControlPageClass = {0x6B1F3A10, 0x2C4D, 0x4E5F, {0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC2}};

namespace {

// The text form of kKxTestControlPageClass, used for the registry keys; the two must stay equal.
const wchar_t kPageId[] = L"{6B1F3A10-2C4D-4E5F-9A01-0000000000C2}";
const wchar_t kTitle[] = L"KX Test Page";

// Opens and closes the file for each line, so a line is on its way to the file before the next
// step runs and other writers can append in between. Without the variable nothing is logged.
void log(const std::string& line) {
  char path[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("KX_TESTOLE_LOG", path, MAX_PATH) || !path[0]) return;
  if (FILE* f = fopen(path, "ab")) {
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
  }
}

// Answers "-" when there is no object, no IDispatch, a failed read or a value that is not a
// string, so an empty caption can be told from one that could not be read.
std::string captionOf(IUnknown* object) {
  IDispatch* dispatch = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return "-";
  VARIANT value;
  VariantInit(&value);
  DISPPARAMS none = {};
  std::string text = "-";
  if (SUCCEEDED(dispatch->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr)) &&
      value.vt == VT_BSTR) {
    text.clear();
    // Keeps the log plain ASCII: a UTF-16 unit of 128 or more becomes '?'. A null BSTR counts as
    // an empty string.
    for (const wchar_t* at = value.bstrVal; at && *at; ++at) text += *at < 128 ? static_cast<char>(*at) : '?';
  }
  VariantClear(&value);
  dispatch->Release();
  return text;
}

class Page final : public IPropertyPage {
 public:
  // Also destroys the window, for a page let go without a Deactivate.
  ~Page() {
    Clear();
    if (site_) site_->Release();
    if (window_) DestroyWindow(window_);
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IPropertyPage) return E_NOINTERFACE;
    *out = static_cast<IPropertyPage*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&refs_); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP SetPageSite(IPropertyPageSite* site) override {
    if (site) site->AddRef();
    if (site_) site_->Release();
    site_ = site;
    return S_OK;
  }
  // The OK is posted rather than sent, so the frame handles it only after this call has returned
  // to it, not in the middle of showing the page.
  STDMETHODIMP Activate(HWND parent, LPCRECT rect, BOOL) override {
    if (!rect) return E_POINTER;
    // The rectangle gives corners but the window takes a size: 10, 10, 130, 70 makes a window of
    // 120 by 60.
    window_ = CreateWindowExW(0, L"STATIC", kTitle, WS_CHILD | WS_VISIBLE, rect->left, rect->top,
                              rect->right - rect->left, rect->bottom - rect->top, parent, nullptr, nullptr, nullptr);
    log("PageActivate");
    // A page a user changed tells its site so, which makes the frame apply it.
    if (site_) site_->OnStatusChange(PROPPAGESTATUS_DIRTY);
    // The frame is the page's top window: its OK ends it as a user's would.
    if (HWND frame = GetAncestor(parent, GA_ROOT)) PostMessageW(frame, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return window_ ? S_OK : E_FAIL;
  }
  STDMETHODIMP Deactivate() override {
    if (window_) DestroyWindow(window_);
    // Keeps Show, Move and the destructor away from a handle that is gone.
    window_ = nullptr;
    return S_OK;
  }
  STDMETHODIMP GetPageInfo(PROPPAGEINFO* info) override {
    if (!info) return E_POINTER;
    info->cb = sizeof(PROPPAGEINFO);
    // The frame frees the title with CoTaskMemFree, so it gets a copy from that allocator. sizeof
    // counts the terminator: 13 characters, 26 bytes.
    info->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof kTitle));
    if (info->pszTitle) memcpy(info->pszTitle, kTitle, sizeof kTitle);
    info->size.cx = 120;
    info->size.cy = 60;
    info->pszDocString = nullptr;
    info->pszHelpFile = nullptr;
    info->dwHelpContext = 0;
    return S_OK;
  }
  STDMETHODIMP SetObjects(ULONG count, IUnknown** objects) override {
    // Each call replaces the whole list. A count of zero, by which a frame takes its objects back,
    // only empties it and logs nothing.
    Clear();
    for (ULONG i = 0; objects && i < count; ++i)
      if (objects[i]) {
        objects[i]->AddRef();
        objects_.push_back(objects[i]);
      }
    if (count)
      log("PageObjects=" + std::to_string(count) + " Caption=" + captionOf(objects_.empty() ? nullptr : objects_[0]));
    return S_OK;
  }
  STDMETHODIMP Show(UINT show) override {
    if (window_) ShowWindow(window_, show);
    return S_OK;
  }
  STDMETHODIMP Move(LPCRECT rect) override {
    if (window_ && rect)
      MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
  }
  // Dirty at every call, so a frame that asks before applying goes on to Apply.
  STDMETHODIMP IsPageDirty() override { return S_OK; }
  STDMETHODIMP Apply() override {
    log("PageApply");
    for (IUnknown* object : objects_) {
      IDispatch* dispatch = nullptr;
      // An object without IDispatch is passed over and the others are still set.
      if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) continue;
      VARIANT given;
      given.vt = VT_BSTR;
      given.bstrVal = SysAllocString(L"from the page");
      // Automation wants the new value of a property put as an argument named DISPID_PROPERTYPUT,
      // hence one argument and one name below.
      DISPID named = DISPID_PROPERTYPUT;
      DISPPARAMS params = {&given, &named, 1, 1};
      dispatch->Invoke(DISPID_CAPTION, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
      // The string stays the caller's after Invoke, so it is freed here.
      VariantClear(&given);
      dispatch->Release();
    }
    return S_OK;
  }
  STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  void Clear() {
    for (IUnknown* object : objects_) object->Release();
    objects_.clear();
  }
  LONG refs_ = 1;
  IPropertyPageSite* site_ = nullptr;
  HWND window_ = nullptr;
  std::vector<IUnknown*> objects_;
};

KxTestFactory<Page, IPropertyPage> factory;

}  // namespace

HRESULT kxTestControlPageClassObject(REFIID iid, void** out) { return factory.QueryInterface(iid, out); }

bool kxTestControlPageRegister(const wchar_t* serverPath) {
  // The page has no ProgID, so it is registered by its class id alone.
  return kxTestRegisterClass(kPageId, kTitle, nullptr) && kxTestRegisterInproc(kPageId, serverPath);
}

void kxTestControlPageUnregister() { kxTestUnregisterClass(kPageId, nullptr); }
