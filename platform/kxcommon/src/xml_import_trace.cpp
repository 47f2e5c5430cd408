// The XML import's trace: lines to a trace file of its own, or to the run-time's
// trace while no file is open. A trace file begins with a signature line, so that
// opening one never replaces a file that is not a trace.
#include "kxcommon/kc_trace.h"
#include "kxcommon/kc_xml_import.h"

#include <windows.h>

#include <new>
#include <string>

#include "kxsupport/utf8.h"
#include "xml_import_internal.h"
#include "xml_import_objects_internal.h"

namespace {

// Starts with the UTF-8 byte order mark, which fits the UTF-8 lines that EndLine writes after it.
constexpr char kSignature[] = "\xEF\xBB\xBFXML import trace\r\n";
// Leaves out the literal's closing zero, so 21 bytes are written and compared.
constexpr DWORD kSignatureBytes = sizeof(kSignature) - 1;

// Write gathers text in line_ and nothing leaves the object before EndLine. Text with no EndLine
// after it is lost on destruction.
class XmlTrace final : public KcXmlCounted<IKcXmlTrace> {
 public:
  ~XmlTrace() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  STDMETHODIMP Open(int mode, IKcString* path) override {
    const wchar_t* name = nullptr;
    if (mode != KC_XML_TRACE_FILE || !path || FAILED(path->GetText(&name)) || !name || !*name) return E_INVALIDARG;
    // The earlier file is closed before the new one is tried, so after a failed Open no file is
    // open and lines go to the run-time's trace.
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(::GetLastError());
    // Only an empty file or an earlier trace is replaced.
    char head[kSignatureBytes] = {};
    DWORD read = 0;
    const BOOL ok = ReadFile(file, head, kSignatureBytes, &read, nullptr);
    // A file of 1 to 20 bytes is refused as well, since the read comes back short of the
    // signature. Zero bytes read means a new or empty file, which is accepted.
    if (!ok || (read > 0 && (read != kSignatureBytes || memcmp(head, kSignature, kSignatureBytes) != 0))) {
      CloseHandle(file);
      return E_ACCESSDENIED;
    }
    DWORD written = 0;
    // The check above moved the file position, so it goes back to the start before the file is cut
    // there. Without the rewind, the old signature would stay in front of the new one.
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file) ||
        !WriteFile(file, kSignature, kSignatureBytes, &written, nullptr) || written != kSignatureBytes) {
      CloseHandle(file);
      return E_FAIL;
    }
    file_ = file;
    return S_OK;
  }

  // A null text, or one that gives no characters, adds nothing and still succeeds.
  STDMETHODIMP Write(IKcString* text) override {
    const wchar_t* chars = nullptr;
    if (text && SUCCEEDED(text->GetText(&chars)) && chars) {
      try {
        line_ += chars;
      } catch (...) {
        return E_OUTOFMEMORY;
      }
    }
    return S_OK;
  }

  STDMETHODIMP EndLine() override {
    HRESULT result = S_OK;
    try {
      if (file_ != INVALID_HANDLE_VALUE) {
        const std::string bytes = kxsupport::ToUtf8(line_) + "\r\n";
        DWORD written = 0;
        if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
          result = E_FAIL;
      } else if (KcTraceWanted(KC_XML_TRACE_CATEGORY)) {
        KcTracePrint(KC_XML_TRACE_CATEGORY, L"%s\n", line_.c_str());
      }
    } catch (...) {
      result = E_OUTOFMEMORY;
    }
    // The line is dropped even when it could not be written, so a failed line does not run into
    // the next one.
    line_.clear();
    return result;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::wstring line_;
};

}  // namespace

HRESULT kcXmlCreateTrace(IKcXmlTrace** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) XmlTrace();
  return *out ? S_OK : E_OUTOFMEMORY;
}
