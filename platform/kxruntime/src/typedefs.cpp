// System type definitions: the built-in classes of every application.
#include <windows.h>

#include <iterator>

#include "kxruntime/rt_typedefs.h"
#include "rt_internal.h"

namespace {

struct SystemType {
  const wchar_t* name;
  int ancestor;  // index in the table, -1 for the root
};

// The root, the object kinds a script can inherit from, and the exception classes.
constexpr SystemType kTypes[] = {
    {L"powerobject", -1},       {L"nonvisualobject", 0},   {L"graphicobject", 0},
    {L"windowobject", 2},       {L"dragobject", 3},        {L"userobject", 4},
    {L"window", 3},             {L"menu", 2},              {L"application", 0},
    {L"structure", 0},          {L"function_object", 0},   {L"transaction", 1},
    {L"error", 1},              {L"message", 1},           {L"throwable", 1},
    {L"exception", 14},         {L"runtimeerror", 14},     {L"nullobjecterror", 16},
    {L"dividebyzeroerror", 16}, {L"dynamicstagingarea", 1}, {L"dynamicdescriptionarea", 1},
    {L"datastore", 1},          {L"gridvale", 4},
};
constexpr uint32_t kTypeCount = static_cast<uint32_t>(std::size(kTypes));

bool Ready(RtSession* session) { return session && session->typedefs == 2; }

}  // namespace

RTAPI int RtLoadSystemTypedefs(RtSession* session, const wchar_t* library, const wchar_t* groupName,
                               int) {
  if (!session) return 0;
  if (session->typedefs) return 2;
  if (!groupName || _wcsicmp(groupName, L"_typedef.grp") != 0) return 0;
  const wchar_t* name = library && *library ? library : L"kxruntime.dll";
  // The definitions travel with the library: it must be one the process can find.
  HMODULE module = GetModuleHandleW(name);
  if (!module) {
    module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 0;
    FreeLibrary(module);
  }
  session->typedefs = 1;
  return 1;
}

RTAPI void RtSystemTypedefsLoaded(RtSession* session) {
  if (session && session->typedefs == 1) session->typedefs = 2;
}

RTAPI int RtSystemTypedefsReady(RtSession* session) { return Ready(session) ? 1 : 0; }

RTAPI uint32_t RtFindSystemType(RtSession* session, const wchar_t* name) {
  if (!Ready(session) || !name) return RT_NO_ENTRY;
  for (uint32_t i = 0; i < kTypeCount; ++i)
    if (kxrt::SameName(kTypes[i].name, name)) return RT_SYSTEM_TYPE_BASE + i;
  return RT_NO_ENTRY;
}

RTAPI const wchar_t* RtSystemTypeName(RtSession* session, uint32_t typeId) {
  if (!Ready(session) || typeId < RT_SYSTEM_TYPE_BASE || typeId >= RT_SYSTEM_TYPE_BASE + kTypeCount)
    return nullptr;
  return kTypes[typeId - RT_SYSTEM_TYPE_BASE].name;
}

RTAPI uint32_t RtSystemTypeAncestor(RtSession* session, uint32_t typeId) {
  if (!Ready(session) || typeId < RT_SYSTEM_TYPE_BASE || typeId >= RT_SYSTEM_TYPE_BASE + kTypeCount)
    return RT_NO_ENTRY;
  const int ancestor = kTypes[typeId - RT_SYSTEM_TYPE_BASE].ancestor;
  return ancestor < 0 ? RT_NO_ENTRY : RT_SYSTEM_TYPE_BASE + static_cast<uint32_t>(ancestor);
}

RTAPI uint32_t RtSystemTypeCount(RtSession* session) { return Ready(session) ? kTypeCount : 0; }
