// The XML import engine: it parses import data and templates with the XML service's
// safe parser and lets its current value reader read the document.
#include "kxcommon/kc_xml_import.h"

#include <windows.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "xml_import_internal.h"
#include "xml_import_objects_internal.h"

namespace {

// Runs an XML import by feeding parsed text or files to the value reader created last. A parse
// first offers the reader the parser's events as they come, and falls back to building a document
// tree when that yields S_FALSE. Reading a template leaves its row path in the engine, which hands
// it to readers when they are created, so the template must be parsed before the reader for mapped
// data is made. Each parse clears the stored error, and GetError reports what the last one left.
std::wstring TextOf(IKcString* text) {
  const wchar_t* chars = nullptr;
  if (text && SUCCEEDED(text->GetText(&chars)) && chars) return chars;
  return {};
}

class ImportEngine final : public KcXmlCounted<IKcXmlImportEngine> {
 public:
  ~ImportEngine() override {
    Forget();
    if (reader_) reader_->Release();
    if (trace_) trace_->Release();
  }

  // Affects only readers created afterwards; CreateReader passes the trace on.
  STDMETHODIMP AttachTrace(IKcXmlTrace* trace) override { return kcXmlHold(trace_, trace); }

  STDMETHODIMP CreateReader(KCPOOL pool, KCSUBPOOL sub, int mode, IKcXmlValueReader** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!pool) return E_INVALIDARG;
    XmlValueReader* reader = kcXmlNewValueReader(pool, sub, mode, rowPath_);
    // The factory gives null both for an unknown mode and for lack of memory, so the mode's range
    // decides which status to report.
    if (!reader) return mode < KC_XML_READ_TEMPLATE || mode > KC_XML_READ_MAPPED ? E_INVALIDARG : E_OUTOFMEMORY;
    if (trace_) reader->AttachTrace(trace_);
    if (reader_) reader_->Release();
    reader_ = reader;
    // The new reader's first reference goes to the caller, and this second one is the engine's, so
    // the reader outlives a caller that lets go of it early.
    reader_->AddRef();
    *out = reader;
    return S_OK;
  }

  STDMETHODIMP ParseText(IKcString* text) override { return Parse(text, false); }
  STDMETHODIMP ParseFile(IKcString* path) override { return Parse(path, true); }

  STDMETHODIMP GetError(IKcXmlError** error) override {
    if (!error) return E_POINTER;
    *error = error_;
    // With no stored error the caller gets null and S_FALSE, which is a success code.
    if (!error_) return S_FALSE;
    error_->AddRef();
    return S_OK;
  }

 private:
  void Forget() {
    if (error_) error_->Release();
    error_ = nullptr;
  }

  void Fail(const std::wstring& text, const std::wstring& source) {
    Forget();
    XmlMessage message;
    message.message = text;
    message.source = source;
    // If the error object can't be made either, the parse still returns its failure status and
    // GetError has nothing to show.
    if (FAILED(kcXmlCreateError(message, &error_))) error_ = nullptr;
  }

  // Keeps exceptions from crossing the COM boundary: whatever is thrown below becomes
  // E_OUTOFMEMORY.
  HRESULT Parse(IKcString* source, bool file) {
    try {
      return ParseAndRead(source, file);
    } catch (...) {
      Fail(L"Out of memory while the XML data was read.", {});
      return E_OUTOFMEMORY;
    }
  }

  HRESULT ParseAndRead(IKcString* source, bool file) {
    Forget();
    // Messages name a source only for files; for text it stays empty.
    const std::wstring name = file ? TextOf(source) : std::wstring();
    if (!source) {
      Fail(L"There is no XML text to parse.", name);
      return E_POINTER;
    }
    if (!reader_) {
      Fail(L"There is no value reader to read the XML data.", name);
      return E_FAIL;
    }
    const HRESULT streamed = ParseStreamed(source, file, name);
    // S_FALSE means that nothing was kept from the stream and the tree has to be read. Any other
    // status, good or bad, is final.
    if (streamed != S_FALSE) return streamed;
    IKcXmlService* service = nullptr;
    IKcXmlDocument* document = nullptr;
    HRESULT result = KcXmlServiceCreate(&service);
    if (SUCCEEDED(result)) result = service->CreateDocument(&document);
    if (SUCCEEDED(result)) result = file ? document->ParseFile(source) : document->ParseText(source);
    if (FAILED(result)) {
      KeepParseError(service, document, name);
    } else {
      std::wstring failure;
      std::wstring rowPath;
      // Must run before the document is released below, since the reader walks its nodes.
      result = reader_->Read(XmlNode::From(document), &rowPath, &failure);
      if (FAILED(result)) Fail(failure, name);
      else if (!rowPath.empty()) rowPath_ = rowPath;
    }
    if (document) document->Release();
    if (service) service->Release();
    return result;
  }

  // A reader that reads while the document is parsed takes its events, with no tree
  // built: S_FALSE when the reader reads trees only or the document declares a document
  // type, whose entity rules the tree's parser keeps. A failure keeps the message a
  // parse into a document would have kept.
  HRESULT ParseStreamed(IKcString* source, bool file, const std::wstring& name) {
    XmlEventSink* sink = reader_->BeginStream();
    if (!sink) return S_FALSE;
    std::vector<XmlMessage> messages;
    HRESULT result = S_OK;
    if (file) {
      result = kcXmlParseFileEvents(name, sink, &messages);
    } else {
      std::wstring_view body = kcXmlText(source);
      // A leading byte order mark is not part of the XML and is dropped. The parser takes its
      // length in bytes, so on Windows three characters are passed as 6.
      if (!body.empty() && body.front() == 0xFEFF) body.remove_prefix(1);
      result = kcXmlParseEvents(body.data(), body.size() * sizeof(wchar_t), true, std::wstring_view(), sink, &messages);
    }
    // Tests for S_OK and not SUCCEEDED, because S_FALSE also has to drop the values read so far,
    // or the tree parse would add the same rows again.
    reader_->EndStream(result == S_OK);
    if (SUCCEEDED(result)) return result;
    if (!messages.empty()) {
      if (FAILED(kcXmlCreateError(messages.front(), &error_))) error_ = nullptr;
    } else {
      Fail(L"The XML data could not be read.", name);
    }
    return result;
  }

  // The first message of the failed parse, or the document's failure text.
  void KeepParseError(IKcXmlService* service, IKcXmlDocument* document, const std::wstring& name) {
    // Tries the sources from the most exact to the least: the first listed message that is no
    // warning, the service's last error, the document's failure text, then a fixed sentence.
    // Either pointer may be null if creating the service or the document failed.
    IKcXmlErrorList* errors = nullptr;
    int count = 0;
    if (document && SUCCEEDED(document->GetErrors(&errors)) && errors && SUCCEEDED(errors->GetCount(&count)))
      for (int i = 0; i < count && !error_; ++i) {
        IKcXmlError* item = nullptr;
        if (FAILED(errors->GetItem(i, &item)) || !item) continue;
        int kind = 0;
        item->GetKind(&kind);
        // The reference from GetItem moves into the stored error, which also ends the loop; a
        // warning's reference is given back.
        if (kind != KC_XML_WARNING) error_ = item;
        else item->Release();
      }
    if (errors) errors->Release();
    if (!error_ && service) service->GetLastError(&error_);
    if (error_) return;
    IKcString* failure = nullptr;
    if (document) document->GetFailureText(&failure);
    const std::wstring text = TextOf(failure);
    if (failure) failure->Release();
    Fail(text.empty() ? L"The XML data could not be read." : text, name);
  }

  IKcXmlTrace* trace_ = nullptr;
  // The reader created last, with a reference of the engine's own.
  XmlValueReader* reader_ = nullptr;
  IKcXmlError* error_ = nullptr;
  std::wstring rowPath_;  // the row element of the template read last
};

}  // namespace

// The object starts with one reference, which belongs to the caller.
HRESULT kcXmlCreateImportEngine(IKcXmlImportEngine** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) ImportEngine();
  return *out ? S_OK : E_OUTOFMEMORY;
}
