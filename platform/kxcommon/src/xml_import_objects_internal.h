// The objects of the XML import: their shared reference counting, and the value
// readers of the import engine (xml_import_readers.cpp), each of which reads a parsed
// document by its mode into mapping entries or value records.
#pragma once

#include "kxcommon/kc_xml_import.h"

#include <windows.h>

#include "xml_node_internal.h"
#include "xml_parse_internal.h"

#include <string>

// Reference counting and QueryInterface, which answers IUnknown and `answered`.
template <class Interface, const IID& answered = IID_IUnknown>
class KcXmlCounted : public Interface {
 public:
  virtual ~KcXmlCounted() = default;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != answered) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  volatile LONG refs_ = 1;
};

// Holds `object` in `slot` with a reference added, releasing what the slot held.
template <class T>
HRESULT kcXmlHold(T*& slot, T* object) {
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
  return S_OK;
}

class XmlValueReader : public KcXmlCounted<IKcXmlValueReader> {
 public:
  // Reads the parsed document. A template reader sets `rowPath` to the path of its
  // row element ("/a/b"); a mapped reader reads the rows at the path it was made
  // with. A negative status with the reason in `failure` when the document cannot
  // be read.
  virtual HRESULT Read(const XmlNode* document, std::wstring* rowPath, std::wstring* failure) = 0;
  // A reader that can read a document while it is parsed gives the sink of the parse's
  // events; null for one that reads the whole tree.
  virtual XmlEventSink* BeginStream() { return nullptr; }
  // Ends the streamed parse begun last: `keep` false drops what it read.
  virtual void EndStream(bool /*keep*/) {}
};

// A new reader of the mode (KC_XML_READ_*), null for another mode or no memory.
XmlValueReader* kcXmlNewValueReader(KCPOOL pool, KCSUBPOOL sub, int mode, const std::wstring& rowPath);
