// kxdevhost --migrate: kxdevcore's migration exports, bound by name, on the host's IDE
// context. Results are decimal; the host's output tabs answer as `tabs` sets them.
#include <windows.h>

#include <string>

#include "host_ops.h"
#include "kxcommon/kc_list.h"
#include "kxcommon/kc_pool.h"
#include "kxcompiler.h"
#include "kxdevcore_migrate.h"
#include "migration_ops.h"

namespace kxdevhost {

namespace {

template <class F>
F* BindMigration(HMODULE devcore, const char* name) {
  auto* function = reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(devcore, name)));
  if (!function) Fail(L"kxdevcore.dll has no " + std::wstring(name, name + strlen(name)));
  return function;
}
#define MIGRATE_BIND(name) BindMigration<decltype(name)>(devcore, #name)

}  // namespace

void MigrateOperation(HMODULE devcore, const std::vector<std::wstring>& args, size_t& next) {
  auto take = [&](const wchar_t* what) { return TakeArgument(args, next, what); };
  auto number = [&](const wchar_t* what) { return static_cast<int>(TakeNumber(args, next, what)); };
  SyIdeContext* context = SyGetIdeContext();
  const std::wstring op = take(L"OPERATION");
  if (op == L"run") {
    HostLine(std::to_wstring(MIGRATE_BIND(MigrateApplication)(context, nullptr, nullptr)));
  } else if (op == L"rebuild") {
    const int full = number(L"FULL");
    const int build = number(L"BUILD");
    HostLine(std::to_wstring(MIGRATE_BIND(MigrateRebuildApplication)(context, full, build)));
  } else if (op == L"progress") {
    cm_rebuild_request request{};
    request.caller[0] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    request.code = number(L"KIND");
    const std::wstring entry = take(L"ENTRY");
    const std::wstring library = take(L"LIB");
    request.entry = entry.c_str();
    request.text = library.c_str();
    HostLine(std::to_wstring(MIGRATE_BIND(MigrateCallback)(&request)));
  } else if (op == L"output") {
    const std::wstring text = take(L"TEXT");
    HostLine(std::to_wstring(MIGRATE_BIND(OutputToMsgSvc)(context, text.c_str())));
  } else if (op == L"copy") {
    const std::wstring source = WinePathOf(take(L"SRC"));
    const std::wstring target = WinePathOf(take(L"DST"));
    KCLIST list = nullptr;
    if (HasArgument(args, next) && args[next] == L"list") {
      ++next;
      list = KcListCreate(context->pool, nullptr);
    }
    HostLine(
        std::to_wstring(MIGRATE_BIND(MigrateLibCopy)(context, nullptr, L"Copy", source.c_str(), target.c_str(), list)));
    if (list) {
      for (void* item = KcListFirst(list); item; item = KcListNext(list)) {
        const auto* record = static_cast<const KxMigrateCopyItem*>(item);
        HostLine(std::wstring(L"entry ") + record->kind + L" " + record->entry);
        KcPoolFree(context->pool, item);
      }
      KcListDestroy(list);
    }
  } else if (op == L"dialog") {
    HostLine(std::to_wstring(MIGRATE_BIND(MigrateAppDlg)(nullptr, nullptr)));
  } else if (op == L"tabs") {
    const int inUse = number(L"IN-USE");
    const int stop = number(L"STOP");
    const int kept = number(L"KEPT");
    KxsHostSetOutputState(inUse, stop, kept);
  } else if (op == L"srcctl") {
    const std::wstring path = WinePathOf(take(L"PATH"));
    HostLine(std::to_wstring(KxsHostSetSourceControlModule(path.c_str())));
  } else {
    Fail(L"unknown --migrate operation " + op);
  }
}

}  // namespace kxdevhost
