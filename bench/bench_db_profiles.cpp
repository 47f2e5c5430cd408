// The IDE's database profile store (kxsrvsupport's, through the IDE context): 200 stored
// profiles listed and each opened (its values read into its property list, one property
// taken), against the same registry reads done directly: the store's subkeys enumerated and
// each subkey's values read into a list of (name, text) pairs.
#include <windows.h>

#include <kxruntime/rt_generator.h>

#include <string>
#include <utility>
#include <vector>

#include "bench_ratio.h"
#include "kxdbprofiles.h"
#include "kxsystem.h"

namespace {

constexpr int kProfiles = 200;

struct Setup {
  std::wstring root;
  IDBProfileManager* store = nullptr;
  bool ok = false;
};

std::wstring StoreKey(const std::wstring& root) { return root + L"\\DatabaseProfiles\\Korvexstudio"; }

Setup& Store() {
  static Setup s = [] {
    Setup made;
    made.root = L"Software\\KxBench\\dbprofiles" + std::to_wstring(GetCurrentProcessId());
    for (int i = 0; i < kProfiles; ++i) {
      const std::wstring key = StoreKey(made.root) + L"\\profile" + std::to_wstring(1000 + i);
      const std::pair<const wchar_t*, std::wstring> values[] = {
          {L"NewLogic", L"HBX"},
          {L"DBMS", L"ODBC"},
          {L"Database", L"books" + std::to_wstring(i)},
          {L"DBParm", L"ConnectString='DSN=books" + std::to_wstring(i) + L"';Timeout=5"},
          {L"Lock", L"RC"},
          {L"AutoCommit", L"1"},
      };
      for (const auto& v : values)
        RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), v.first, REG_SZ, v.second.c_str(),
                        static_cast<DWORD>((v.second.size() + 1) * sizeof(wchar_t)));
    }
    RtSetRegistryRoot(made.root.c_str());
    SyIdeContext* ide = KxsHostCreate(0);
    made.ok = ide && ide->services &&
              SUCCEEDED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&made.store))) &&
              made.store;
    return made;
  }();
  return s;
}

void Store200(benchmark::State& state) {
  Setup& s = Store();
  if (!s.ok) {
    state.SkipWithError("no database profile store (kxsrvsupport.dll beside the program?)");
    return;
  }
  for (auto _ : state) {
    size_t opened = 0;
    IKcEnumUnknown* names = nullptr;
    if (s.store->GetProfileNames(&names) == S_OK && names) {
      IUnknown* item = nullptr;
      while (names->Next(1, &item, nullptr) == S_OK && item) {
        const wchar_t* name = nullptr;
        static_cast<IKcString*>(item)->GetText(&name);
        IKX_Profile* profile = nullptr;
        if (name && s.store->OpenProfile(name, &profile) == S_OK && profile) {
          IKcString* dbms = nullptr;
          if (profile->GetProperty(0, L"DBMS", &dbms) == S_OK && dbms) {
            ++opened;
            dbms->Release();
          }
          profile->Release();
        }
        item->Release();
      }
      names->Release();
    }
    benchmark::DoNotOptimize(opened);
  }
}

void Direct200(benchmark::State& state) {
  Setup& s = Store();
  if (!s.ok) {
    state.SkipWithError("no database profile store");
    return;
  }
  const std::wstring storeKey = StoreKey(s.root);
  for (auto _ : state) {
    size_t opened = 0;
    HKEY store = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, storeKey.c_str(), 0, KEY_ALL_ACCESS, &store) == ERROR_SUCCESS) {
      std::vector<std::wstring> names;
      wchar_t name[256];
      for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(store, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
      }
      for (const std::wstring& profile : names) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(store, profile.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        std::vector<std::pair<std::wstring, std::wstring>> values;
        wchar_t valueName[256];
        wchar_t data[1024];
        for (DWORD index = 0;; ++index) {
          DWORD nameLength = 256;
          DWORD size = sizeof(data);
          DWORD type = 0;
          if (RegEnumValueW(key, index, valueName, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
              ERROR_SUCCESS)
            break;
          values.emplace_back(std::wstring(valueName, nameLength), std::wstring(data, size / sizeof(wchar_t)));
        }
        RegCloseKey(key);
        for (const auto& v : values)
          if (_wcsicmp(v.first.c_str(), L"DBMS") == 0) ++opened;
      }
      RegCloseKey(store);
    }
    benchmark::DoNotOptimize(opened);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int result =
      kxbench::RunAlternating(argc, argv,
                              "200 database profiles listed and opened: store over direct registry reads "
                              "(aim < 3)",
                              "dbprofiles/store", Store200, "dbprofiles/direct", Direct200);
  RegDeleteTreeW(HKEY_CURRENT_USER, Store().root.c_str());
  KxsHostDestroy();
  return result;
}
