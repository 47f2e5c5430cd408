// The library entry into which the layout-only and database-components hosts have new
// reports of the wizard saved: the library path, the entry name and the host's property bag
// text.
#include <string>

#include "kxsystem.h"

namespace {

struct WizardTarget {
  bool set = false;
  std::wstring library, entry, properties;
};

WizardTarget& Target() {
  static WizardTarget target;
  return target;
}

}  // namespace

KXSAPI void KxsHostSetWizardTarget(const wchar_t* library, const wchar_t* entry, const wchar_t* properties) {
  WizardTarget& target = Target();
  target.set = library || entry || properties;
  target.library = library ? library : L"";
  target.entry = entry ? entry : L"";
  target.properties = properties ? properties : L"";
}

KXSAPI int SyGetWizardTarget(SyIdeContext* context, const wchar_t** library, const wchar_t** entry,
                             const wchar_t** properties) {
  const WizardTarget& target = Target();
  const bool set = context && target.set;
  if (library) *library = set && !target.library.empty() ? target.library.c_str() : nullptr;
  if (entry) *entry = set && !target.entry.empty() ? target.entry.c_str() : nullptr;
  if (properties) *properties = set && !target.properties.empty() ? target.properties.c_str() : nullptr;
  return set ? 1 : 0;
}
