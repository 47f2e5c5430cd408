// The default custom permission set of a web-service project: fifteen .NET permissions, each
// its type name, its IPermission XML and whether it belongs to the default custom set. The
// Security page fills its list from it; the project text's permission entries have the same
// three parts.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

struct WSDefaultPermission {
  std::wstring name;  // the permission's type name ("DnsPermission")
  std::wstring xml;   // its IPermission element, on one line
  int32_t isDefault;  // 1 when part of the default custom set
};

// The table, built when the module loads and kept for its lifetime.
const std::vector<WSDefaultPermission>& WSDefaultPermissions();
