// What the connection, the connection manager and the table manager share: the
// publisher part an outer object answers IKX_Publisher with, and the link from a
// table manager back to the connection that made it.
#pragma once

#include <windows.h>

#include <string>

#include "kxdevcore/kxdevcore_db.h"

namespace kxdv {

// IKX_Publisher of an outer object: its four operations go to the inner publisher, its
// references are the outer object's.
class PublisherPart final : public IKX_Publisher {
 public:
  PublisherPart(IUnknown* outer, IKX_Publisher* const* inner) : outer_(outer), inner_(inner) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }
  STDMETHODIMP Subscribe(IKX_Subscriber* subscriber) override {
    if (!subscriber) return E_INVALIDARG;
    return *inner_ ? (*inner_)->Subscribe(subscriber) : E_FAIL;
  }
  STDMETHODIMP Unsubscribe(IKX_Subscriber* subscriber) override {
    if (!subscriber) return E_INVALIDARG;
    return *inner_ ? (*inner_)->Unsubscribe(subscriber) : E_FAIL;
  }
  STDMETHODIMP Publish(uint32_t value) override { return *inner_ ? (*inner_)->Publish(value) : E_FAIL; }
  STDMETHODIMP PublishEx(IKX_Subscriber* sender, uint32_t code, void* data, int32_t* answer) override {
    return *inner_ ? (*inner_)->PublishEx(sender, code, data, answer) : E_FAIL;
  }

 private:
  IUnknown* outer_;
  IKX_Publisher* const* inner_;
};

// The connection forgets itself in its table manager before it goes, so that a table
// manager that outlives it answers as one without owner.
void DetachTableManager(IKX_TableManager* tables);

// The text of a string object ("" for null).
std::wstring TextOf(IKcString* text);

}  // namespace kxdv
