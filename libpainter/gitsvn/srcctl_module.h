// The outside Git and SVN module (kxsrcctl): its handle lives in the IDE context record;
// each call looks its function up by its decorated name when it is used. A missing
// context, module or function means "not available".
#pragma once

#include <windows.h>

#include <optional>

namespace SourceControlNS {

enum SourceControlType { kSourceControlNone = 0, kSourceControlSvn = 1, kSourceControlGit = 2 };
enum SourceControlPropertyType { kPropertyText = 0, kPropertyBoolean = 1, kPropertyInteger = 2 };

// The module's function of that decorated name, or null.
FARPROC SrcctlFunction(const char* name);

// Each gives the module's result, or nothing when the function is not available.
std::optional<long> SrcctlLogon(int type, wchar_t* user, wchar_t* password, wchar_t* url, wchar_t* more);
std::optional<long> SrcctlVerifyServerInfo(int type, const wchar_t* user, const wchar_t* password, const wchar_t* url);
std::optional<long> SrcctlSetConfigInfo(int key, int type, void* value, long size);
std::optional<long> SrcctlGetConfigInfo(int key, int type, void* buffer, long size);
std::optional<long> SrcctlSaveInfo();
std::optional<long> SrcctlSwitchInfo(const wchar_t* provider);
std::optional<int> SrcctlGetType();
std::optional<long> SrcctlGetSystemType(wchar_t* buffer, int size);
// GitIsCanShowDiff, GitIsCanShowLog, SVNIsCanShowLog, GetFileCanShowDiff by their short names.
std::optional<long> SrcctlItemQuery(const char* query, void* host, void* item);
std::optional<long> SrcctlObjectFolderCanLock(void* host, void* item, wchar_t* folder, bool& canLock, bool& locked);
std::optional<int> SrcctlRequiresComments();
std::optional<int> SrcctlMergeMessageSize(unsigned& length);
std::optional<int> SrcctlNeedMergeCommit(wchar_t* buffer);
std::optional<long> SrcctlEnumActions(void* item, void** actions);
std::optional<long> SrcctlRequestHandle(void* selection, void* host, unsigned command);

}  // namespace SourceControlNS
