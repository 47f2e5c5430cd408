// The repository client's browsing texts: names joined by U+000C, components with their
// debug marks, the property list handed out pair by pair and single component properties.
#include "client/client_impl.h"

#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_clients.h>

#include <cwchar>
#include <new>
#include <string>

namespace {

constexpr wchar_t kSeparator = L'\x000C';
constexpr const wchar_t* kTypeProperty = L"com.talvern.ocelin.component.type";
constexpr const wchar_t* kKxDebugProperty = L"com.talvern.ocelin.component.kx.debug";
constexpr const wchar_t* kDebugProperty = L"com.talvern.ocelin.component.debug";

// A copy of `text` from the shared heap, or null.
wchar_t* Keep(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(KcNew((text.size() + 1) * sizeof(wchar_t)));
  if (copy && !text.empty()) wmemcpy(copy, text.data(), text.size());
  return copy;
}

std::wstring Wide(const char* text) {
  wchar_t* wide = nullptr;
  DupAsWide(&wide, text);
  std::wstring result = wide ? wide : L"";
  KcDelete(wide);
  return result;
}

// The joined text of a multibyte list.
wchar_t* JoinNames(const KXGMultiByteStringList* list) {
  std::wstring text;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    text += Wide(list->GetAt(i));
    text += kSeparator;
  }
  return Keep(text);
}

// "Y" for a debuggable component of the product: its type "kx" and a debug property
// "true", the pairs scanned in order until both have been seen.
bool IsDebuggable(const KXGStringList& properties) {
  bool typeSeen = false, typeKx = false, debugSeen = false, debugOn = false;
  for (int i = 0; i + 1 < properties.itemCount && !(typeSeen && debugSeen); i += 2) {
    const wchar_t* name = properties.GetAt(i);
    const wchar_t* value = properties.GetAt(i + 1);
    if (wcscmp(name, kTypeProperty) == 0) {
      typeSeen = true;
      typeKx = wcscmp(value, L"kx") == 0;
    } else if (wcscmp(name, kKxDebugProperty) == 0 || wcscmp(name, kDebugProperty) == 0) {
      debugSeen = true;
      debugOn = wcscmp(value, L"true") == 0;
    }
  }
  return typeKx && debugOn;
}

}  // namespace

const wchar_t* OcelinRepositoryClient::KeepResult(wchar_t* text) {
  KcDelete(resultText_);
  resultText_ = text;
  return resultText_;
}

const wchar_t* OcelinRepositoryClient::GetPackagesText() {
  KeepResult(nullptr);
  if (!impl_) return nullptr;
  KXGStringList names;
  if (impl_->AppendPackages(&names) != 1) return nullptr;
  std::wstring text;
  for (int i = 0; i < names.itemCount; ++i) (text += names.GetAt(i)) += kSeparator;
  return KeepResult(Keep(text));
}

const wchar_t* OcelinRepositoryClient::GetModulesText() {
  KeepResult(nullptr);
  if (!impl_) return nullptr;
  KXGStringList names;
  if (impl_->AppendModules(&names) != 1) return nullptr;
  std::wstring text;
  for (int i = 0; i < names.itemCount; ++i) (text += names.GetAt(i)) += kSeparator;
  return KeepResult(Keep(text));
}

const wchar_t* OcelinRepositoryClient::GetInterfacesText(const wchar_t* module) {
  KeepResult(nullptr);
  if (!impl_) return nullptr;
  if (ListInterfaces(module) != 1) return nullptr;
  return KeepResult(JoinNames(impl_->interfaces));
}

const wchar_t* OcelinRepositoryClient::GetComponentInterfacesText(const wchar_t* package, const wchar_t* component) {
  KeepResult(nullptr);
  if (!impl_ || !package || !component) return nullptr;
  const std::wstring path = std::wstring(package) + L"/" + component;
  if (ListComponentInterfaces(path.c_str()) != 1) return nullptr;
  return KeepResult(JoinNames(impl_->componentInterfaces));
}

const wchar_t* OcelinRepositoryClient::GetComponentsText(const wchar_t* package) {
  KeepResult(nullptr);
  if (!impl_ || !package) return nullptr;
  if (ListComponents(package) != 1) return nullptr;
  // The listing is kept: the property reads below do not touch the component list.
  const KXGMultiByteStringList* names = impl_->components;
  std::wstring text;
  for (int i = 0; names && i < names->GetCount(); ++i) {
    const std::wstring name = Wide(names->GetAt(i));
    (text += name) += kSeparator;
    const std::wstring path = std::wstring(package) + L"/" + name;
    KXGStringList properties;
    char* pathText = nullptr;
    DupAsMultiByte(&pathText, path.c_str());
    // A component whose properties cannot be read is no debuggable one.
    const bool read = pathText && impl_->GetProperties("Component", pathText, &properties) == 1;
    KcDelete(pathText);
    text += read && IsDebuggable(properties) ? L'Y' : L'N';
    text += kSeparator;
  }
  return KeepResult(Keep(text));
}

int OcelinRepositoryClient::LoadProperties(const wchar_t* kind, const wchar_t* name) {
  if (properties_) {
    properties_->Clear();
  } else {
    properties_.emplace();
  }
  // The answer of the read is not examined: the list holds what it gave.
  GetProperties(kind, name, &*properties_);
  return properties_->itemCount / 2;
}

const wchar_t* OcelinRepositoryClient::GetPropertyText(int index) {
  KeepResult(nullptr);
  if (!properties_ || index < 0 || index >= properties_->itemCount / 2) return nullptr;
  std::wstring text = properties_->GetAt(2 * index);
  text += kSeparator;
  text += properties_->GetAt(2 * index + 1);
  return KeepResult(Keep(text));
}

void OcelinRepositoryClient::FreeProperties() { properties_.reset(); }

int OcelinRepositoryClient::GetComponentProperty(const wchar_t* package, const wchar_t* component,
                                                 const wchar_t* property, wchar_t** value) {
  if (value) *value = nullptr;
  if (!impl_) return 1;
  KXGStringList scratch;
  scratch.itemTextStep = 144;
  if (!package || GetProperties(L"Package", package, &scratch) == 0) return 2;
  if (!component) return 3;
  const std::wstring path = std::wstring(package) + L"/" + component;
  scratch.Clear();
  if (GetProperties(L"Component", path.c_str(), &scratch) == 0) return 3;
  for (int i = 0; property && i + 1 < scratch.itemCount; i += 2) {
    if (wcscmp(scratch.GetAt(i), property) == 0) {
      if (!value) return 0;
      *value = Keep(scratch.GetAt(i + 1));
      return *value ? 0 : 4;
    }
  }
  return 4;
}
