// The binding of the PDF writer library and the document session over it.
#include "layout/pdf_writer.h"

#include <string.h>
#include <wchar.h>

#include "core/module_init.h"
#include "kxcommon/kc_pool.h"

// The folder and module name are joined as they stand, so the folder text has to end with its
// separator. If no folder is known, path_ stays empty and Bind loads nothing.
CNorrantPDFDllManageEx::CNorrantPDFDllManageEx(const wchar_t* libraryPath) {
  if (libraryPath) {
    path_ = libraryPath;
  } else {
    const std::wstring folder = gvEngineFolder();
    if (!folder.empty()) path_ = folder + KXPDF_MODULE_NAME;
  }
}

CNorrantPDFDllManageEx::~CNorrantPDFDllManageEx() { Unload(); }

FARPROC CNorrantPDFDllManageEx::EntryPoint(const char* name) const {
  return module_ ? GetProcAddress(module_, name) : nullptr;
}

// T is deduced from the slot, so each export gets its own function type. A missing export stays
// null, which is what the callers test.
template <typename T>
static void BindOne(T* slot, FARPROC found) {
  *slot = reinterpret_cast<T>(reinterpret_cast<void*>(found));
}

bool CNorrantPDFDllManageEx::Bind() {
  // tried_ makes a failed load final: later calls return here without touching the disk again,
  // until Unload clears the flag.
  if (module_ || tried_) return true;
  tried_ = true;
  // By full path only: a folder that cannot be told means no library.
  if (path_.empty()) return true;
  // With a full path, this flag makes Windows look for the library's own dependencies starting in
  // the library's folder instead of the host program's.
  module_ = LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module_) return true;
  BindOne(&emfFileSetParam_, EntryPoint(KXPDF_EXPORT_SET_PARAM));
  BindOne(&emfFileSavePage_, EntryPoint(KXPDF_EXPORT_SAVE_PAGE));
  BindOne(&release_, EntryPoint(KXPDF_EXPORT_RELEASE));
  BindOne(&getError_, EntryPoint(KXPDF_EXPORT_GET_ERROR));
  BindOne(&setPdfProperty_, EntryPoint(KXPDF_EXPORT_SET_PDF_PROPERTY));
  BindOne(&createInstance_, EntryPoint(KXPDF_EXPORT_CREATE_INSTANCE));
  BindOne(&emfFileSavePageEx_, EntryPoint(KXPDF_EXPORT_SAVE_PAGE_EX));
  BindOne(&emfFileSetParamEx_, EntryPoint(KXPDF_EXPORT_SET_PARAM_EX));
  BindOne(&getData_, EntryPoint(KXPDF_EXPORT_GET_DATA));
  return true;
}

void CNorrantPDFDllManageEx::EnsureInstance() {
  // document_ starts at -1 and the library writes the new handle through the pointer. While it is
  // not positive, each call tries again.
  if (module_ && createInstance_ && document_ <= 0) createInstance_(&document_);
}

int CNorrantPDFDllManageEx::SetParamEx(const wchar_t* temporaryMetafile, const wchar_t* pdfPath, int width, int height,
                                       int includeCustomFonts) {
  // After one success the arguments are no longer looked at: another path or page size has no
  // effect until Unload resets paramsSet_. A refused call is not remembered and can be repeated.
  if (paramsSet_ == 1) return 1;
  Bind();
  EnsureInstance();
  if (!emfFileSetParamEx_) return 0;
  // The handle goes by address here, so the library may replace it; the page and property calls
  // pass it by value.
  const int result = emfFileSetParamEx_(&document_, temporaryMetafile, pdfPath, width, height, includeCustomFonts);
  if (result == 1) paramsSet_ = 1;
  return result;
}

int CNorrantPDFDllManageEx::CallSavePageEx(HENHMETAFILE metafile, HDC dc) {
  // Unlike its neighbours this does not bind or make a document, so SetParamEx has to come first;
  // without a bound library the answer is 0.
  if (!emfFileSavePageEx_ || document_ < 0) return 0;
  return emfFileSavePageEx_(document_, metafile, dc);
}

int CNorrantPDFDllManageEx::SetProperty(const wchar_t* key, const wchar_t* value) {
  // Binding on demand lets properties be set before SetParamEx has opened the document for pages.
  Bind();
  EnsureInstance();
  if (!setPdfProperty_ || document_ < 0) return -1;
  return setPdfProperty_(document_, key, value);
}

const void* CNorrantPDFDllManageEx::GetData(int* size, const wchar_t* key) {
  Bind();
  EnsureInstance();
  if (!getData_ || document_ < 0) return nullptr;
  return getData_(size, document_, key);
}

void CNorrantPDFDllManageEx::Unload() {
  if (module_) {
    // The document must be released before FreeLibrary, because release_ points into the module's
    // code.
    if (release_ && document_ > 0) release_(document_);
    FreeLibrary(module_);
  }
  module_ = nullptr;
  // These pointers would dangle once the module is gone. Clearing them together with the state
  // below returns the object to its starting condition, so a later Bind can load the library
  // again.
  emfFileSetParam_ = nullptr;
  emfFileSavePage_ = nullptr;
  release_ = nullptr;
  getError_ = nullptr;
  setPdfProperty_ = nullptr;
  createInstance_ = nullptr;
  emfFileSetParamEx_ = nullptr;
  emfFileSavePageEx_ = nullptr;
  getData_ = nullptr;
  document_ = -1;
  paramsSet_ = 0;
  tried_ = false;
}

// The causes are tested from the outside in: no module, then a missing export, then the library's
// own message. Asking getError_ makes sense only once the first two are ruled out.
std::wstring CNorrantPDFDllManageEx::FailureText(const char* entryPoint) const {
  if (!module_) {
    std::wstring text = L"The PDF writer " KXPDF_MODULE_NAME L" could not be loaded";
    if (!path_.empty()) text += L" from " + path_;
    return text;
  }
  if (entryPoint && !EntryPoint(entryPoint)) {
    std::wstring text = L"The PDF writer " + path_ + L" has no entry point ";
    // Going through unsigned char keeps a character above 127 from being sign-extended when
    // widened.
    for (const char* c = entryPoint; *c; ++c) text += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return text;
  }
  const wchar_t* own = getError_ && document_ >= 0 ? getError_(document_) : nullptr;
  return std::wstring(L"The PDF writer failed") + (own && *own ? std::wstring(L": ") + own : std::wstring());
}

// --- the session ------------------------------------------------------------------------

const wchar_t* GVPDFSession::StandardName(int code) {
  static const wchar_t* const kNames[] = {L"PDFA-1a", L"PDFA-1b", L"PDFA-3a", L"PDFA-3b", L"PDFA-3u"};
  // The range test guards the array: code 3 reads index 2, "PDFA-3a", while 0 or 6 gives null and
  // SetStandard then leaves the property alone.
  return code >= 1 && code <= 5 ? kNames[code - 1] : nullptr;
}

void GVPDFSession::Set(const wchar_t* key, const wchar_t* value) {
  if (manager_) manager_->SetProperty(key, value);
}

void GVPDFSession::SetStandard(int code) {
  if (const wchar_t* name = StandardName(code)) Set(KXPDF_KEY_STANDARD, name);
}

void GVPDFSession::SetDocumentInfo(const wchar_t* title, const wchar_t* author, const wchar_t* subject,
                                   const wchar_t* keywords) {
  // Null texts are still sent as values, so all four properties are set on every call.
  Set(KXPDF_KEY_TITLE, title ? title : L"Gridvale");
  Set(KXPDF_KEY_AUTHOR, author ? author : L"");
  Set(KXPDF_KEY_SUBJECT, subject ? subject : L"");
  Set(KXPDF_KEY_KEYWORDS, keywords ? keywords : L"");
}

void GVPDFSession::SetImageFormat(int code) {
  Set(KXPDF_KEY_IMAGE_FORMAT, code == 1 ? L"jpg" : code == 2 ? L"png" : code == 3 ? L"gif" : L"bmp");
}

void GVPDFSession::SetSecurity(const wchar_t* masterPassword, int32_t permissions, const wchar_t* userPassword) {
  if (masterPassword) Set(KXPDF_KEY_MASTER_PASSWORD, masterPassword);
  if (permissions != 0) {
    wchar_t mask[16];
    // The mask is written as a signed decimal, so one with its top bit set appears negative: -4
    // becomes "-4". The longest value, "-2147483648", takes 11 characters and fits the buffer with
    // its terminator.
    swprintf(mask, 16, L"%d", static_cast<int>(permissions));
    Set(KXPDF_KEY_PERMISSIONS, mask);
  }
  if (userPassword) Set(KXPDF_KEY_USER_PASSWORD, userPassword);
}

void GVPDFSession::RequestBuffer() { Set(KXPDF_KEY_BUFFER, nullptr); }

int GVPDFSession::GetBuffer(void** block, int32_t* length) {
  *block = nullptr;
  *length = 0;
  // Starts at 0 because GetData leaves size untouched when it returns null early.
  int size = 0;
  const void* data = manager_ ? manager_->GetData(&size, KXPDF_KEY_BUFFER) : nullptr;
  if (!data || size <= 0) return -1;
  // The caller's own copy stays valid after Unload has freed the library. The outputs are filled
  // only once the copy is complete, so both failures leave them null and 0.
  void* copy = KcNew(static_cast<size_t>(size));
  if (!copy) return -2;
  memcpy(copy, data, static_cast<size_t>(size));
  *block = copy;
  *length = size;
  return 0;
}
