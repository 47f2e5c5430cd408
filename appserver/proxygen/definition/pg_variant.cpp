// The proxy generator's variant, told by its class id.
#include "definition/pg_variant.h"

#include "base/ocg_class_ids.h"

namespace kxpg {

bool IsServerVariant(const GUID& clsid) { return IsEqualGUID(clsid, kxocg::kProxyGeneratorEdition) != 0; }

}  // namespace kxpg
