// Holders of the XML service's counted objects for the export's own code: a node or
// string taken from an out parameter is released when its holder goes.
#pragma once

#include <windows.h>

#include <string>

#include "kxcommon/kc_ckx_string.h"
#include "kxcommon/kc_xml.h"

template <class T>
class GVXMLRef {
 public:
  GVXMLRef() = default;
  // Takes over a reference the caller already owns.
  explicit GVXMLRef(T* owned) : object_(owned) {}
  ~GVXMLRef() { Reset(); }
  GVXMLRef(const GVXMLRef& other) : object_(other.object_) {
    if (object_) object_->AddRef();
  }
  GVXMLRef& operator=(const GVXMLRef& other) {
    if (other.object_) other.object_->AddRef();
    Reset();
    object_ = other.object_;
    return *this;
  }
  GVXMLRef(GVXMLRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  GVXMLRef& operator=(GVXMLRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }

  // Empties the holder for an out parameter.
  T** Out() {
    Reset();
    return &object_;
  }
  T* Get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  T* operator->() const { return object_; }
  // A holder of a borrowed object, with a reference added.
  static GVXMLRef Borrow(T* object) {
    if (object) object->AddRef();
    return GVXMLRef(object);
  }
  void Reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }
  // Gives up the reference to the caller.
  T* Detach() {
    T* object = object_;
    object_ = nullptr;
    return object;
  }

 private:
  T* object_ = nullptr;
};

using GVXMLNodeRef = GVXMLRef<IKcXmlNode>;
using GVXMLStringRef = GVXMLRef<IKcString>;

// The text of a string object ("" for null).
inline const wchar_t* GVXMLText(IKcString* text) {
  const wchar_t* out = nullptr;
  if (!text || FAILED(text->GetText(&out)) || !out) return L"";
  return out;
}
inline std::wstring GVXMLTextOf(IKcString* text) { return GVXMLText(text); }
// A new holder of the text.
inline CKX_String GVXMLMake(const std::wstring& text) { return CKX_String(text.c_str()); }

// The node's name, type and value.
std::wstring GVXMLNodeName(IKcXmlNode* node);
int GVXMLNodeType(IKcXmlNode* node);
std::wstring GVXMLNodeValue(IKcXmlNode* node);
// The node's children in order.
template <class F>
void GVXMLForEachChild(IKcXmlNode* node, F visit) {
  if (!node) return;
  GVXMLNodeRef child;
  node->GetFirstChild(child.Out());
  while (child) {
    GVXMLNodeRef next;
    child->GetNextSibling(next.Out());
    visit(child.Get());
    child = std::move(next);
  }
}
// Appends `child` to `parent`; the status of the append.
HRESULT GVXMLAppend(IKcXmlNode* parent, IKcXmlNode* child);
