// The run-time's records behind the opaque handles of its headers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxcommon/kc_list.h"
#include "kxruntime/rt_frame.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_session.h"

namespace kxrt {

struct EntryData {
  RtClassEntry entry{};
  std::wstring name;
  uint32_t flags = 0;
  std::map<uint32_t, RtTextSlot> scripts;  // script id -> source holder
};

struct StoredBlock {
  std::wstring text;
  int32_t kind;
};

struct SystemTypes;

}  // namespace kxrt

struct RtClassGroup {
  RtSession* session = nullptr;
  uint32_t id = RT_NO_GROUP;
  std::wstring name;
  std::wstring library;
  uint32_t identity[2] = {0, 0};
  KCSUBPOOL sub = nullptr;
  uint16_t state = 0;
  int64_t compileTime = 0;
  std::vector<std::unique_ptr<kxrt::EntryData>> entries;
  KCLIST symbols = nullptr;
  int symbolsCopied = 0;
  std::vector<std::vector<unsigned char>> data;
  int updates = 0;
};

struct RtSession {
  KCPOOL pool = nullptr;
  bool ownsPool = false;
  KCSUBPOOL sub = nullptr;
  KcTraceChannel* trace = nullptr;
  bool ownsTrace = false;
  std::wstring typedefLibrary;
  int mode = RT_MODE_RUN;
  void* compiler = nullptr;
  uint32_t reason = RT_REASON_NONE;
  uint32_t compilerResets = 0;
  std::vector<std::wstring> libraries;
  std::wstring appLibrary, application;
  std::vector<RtClassGroup*> groups;  // the class table, owned; index = group id
  RtClassGroup* currentGroup = nullptr;
  uint32_t currentClass = 0;
  RtScopeState scope{};
  std::vector<RtFrame> frames;
  int typedefs = 0;  // 0 none, 1 loaded, 2 ready
  std::map<uint32_t, std::vector<kxrt::StoredBlock>> sources;
  std::map<uint32_t, std::wstring> namespaces;
};

namespace kxrt {

// Frees a group's texts, data and sub-pool, and the group.
void FreeGroup(RtSession* session, RtClassGroup* group);
// A session-pool copy of a text (null on failure).
wchar_t* PoolCopy(RtSession* session, const wchar_t* text, size_t length);
// Case-insensitive equality of two texts.
bool SameName(const wchar_t* a, const wchar_t* b);

}  // namespace kxrt
