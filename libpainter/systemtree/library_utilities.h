// The library painter's shared utilities: the library-list queries, the paste text of a
// signature, the modal dialog base, and the holders of run-time objects.
#pragma once

#include <windows.h>

#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_propset.h"
#include "kxsystem.h"

extern "C" {
// 1 when the path equals, ignoring case, one of the current library list's paths; with
// host-mode bit 8 0 when the host lacks the report project service.
int WINAPI PL_IsInLibraryList(SyIdeContext* context, const wchar_t* path);
// The current library list as one pool text of the context's pool (";" between paths), or
// null; the caller frees it with KcPoolFree.
wchar_t* WINAPI PL_CheckLibraryInList(SyIdeContext* context);
// The signature with its blanks before "(" dropped and each argument in "/*" "*/"; a pool
// text freed with KcPoolFree. E_OUTOFMEMORY when the block cannot be had.
HRESULT WINAPI PL_BuildPasteSignature(KCPOOL pool, const wchar_t* signature, wchar_t** out);
}

INT_PTR CALLBACK PL_DialogBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The base of the painter's modal dialogs: a template of this library run modally over
// the owner; every message from WM_INITDIALOG on goes to DialogProc.
class PLDialog {
 public:
  explicit PLDialog(HWND owner) : m_owner(owner) {}
  virtual ~PLDialog();
  virtual INT_PTR DoModal();
  virtual INT_PTR DialogProc(UINT message, WPARAM wparam, LPARAM lparam);
  void CenterWindow();
  HWND Window() const { return m_dialog; }

 protected:
  HWND m_owner;
  HWND m_dialog = nullptr;
  UINT m_template = 0;

  friend INT_PTR CALLBACK PL_DialogBoxProc(HWND, UINT, WPARAM, LPARAM);
};

// Holds one reference to an interface.
template <class Interface>
class CKX_InterfacePtr {
 public:
  CKX_InterfacePtr() = default;
  explicit CKX_InterfacePtr(Interface* held) : m_held(held) {}
  CKX_InterfacePtr(const CKX_InterfacePtr&) = delete;
  CKX_InterfacePtr& operator=(const CKX_InterfacePtr&) = delete;
  ~CKX_InterfacePtr() { Reset(); }
  // Releases the held interface and clears the pointer.
  void Reset() {
    if (m_held) m_held->Release();
    m_held = nullptr;
  }
  Interface* Get() const { return m_held; }
  Interface** Out() {
    Reset();
    return &m_held;
  }
  Interface* operator->() const { return m_held; }
  explicit operator bool() const { return m_held != nullptr; }

 protected:
  Interface* m_held = nullptr;
};

// A held property set: GetValue releases what the out pointer held, then asks the set for
// the key's text (E_POINTER when no set is held).
class CKX_PropertySetPtr : public CKX_InterfacePtr<IKX_PropertySet> {
 public:
  using CKX_InterfacePtr<IKX_PropertySet>::CKX_InterfacePtr;
  HRESULT GetValue(IKcString* key, IKcString** out) const {
    if (!out) return E_INVALIDARG;
    if (*out) (*out)->Release();
    *out = nullptr;
    if (!m_held) return E_POINTER;
    return m_held->GetPropertyAsString(key, out);
  }
  HRESULT GetValue(IKcString* key, int32_t* out) const {
    if (!out) return E_INVALIDARG;
    if (!m_held) return E_POINTER;
    return m_held->GetPropertyAsLong(key, out);
  }
};
