// The class model doubles the COM model's tests share: arguments with a passing mode,
// read-only variables, the members a test model owns, and a folder of the process's own.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../../appserver/framework/tests/reflection_doubles.h"

namespace comtests {

// An argument with a passing mode.
struct Argument : doubles::Variable {
  int mode = KXI_PASS_VALUE;
  HRESULT __stdcall GetPassingMode(int* out) override { return doubles::Answer(out, mode); }
};

// A read-only variable.
struct Constant : doubles::Variable {
  HRESULT __stdcall GetIsConstant(int* out) override { return doubles::Answer(out, 1); }
};

// A folder below the temporary one, named for the test and the process.
inline std::wstring TempFolder(const wchar_t* name) {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring folder = std::wstring(base) + name + L"_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The variables, arguments and scripts of a test model: made here, hung on their owner.
struct OwnedMembers {
  std::vector<std::unique_ptr<doubles::Variable>> variables;
  std::vector<std::unique_ptr<doubles::Script>> scripts;

  doubles::Variable* AddVariable(doubles::Type* owner, doubles::Variable* v, const wchar_t* name, doubles::Type* type,
                                 int kind) {
    v->name = name;
    v->type = type;
    v->arrayKind = kind;
    variables.emplace_back(v);
    owner->variables.push_back(v);
    return v;
  }
  doubles::Script* Script(doubles::Type* owner, const wchar_t* name, const wchar_t* signature, doubles::Type* returns,
                          std::vector<doubles::Variable*> arguments = {}) {
    auto* s = new doubles::Script();
    s->name = name;
    s->signature = signature;
    s->returnType = returns;
    s->arguments = std::move(arguments);
    scripts.emplace_back(s);
    owner->scripts.push_back(s);
    return s;
  }
  Argument* Arg(const wchar_t* name, doubles::Type* type, int mode, int kind = 0) {
    auto* a = new Argument();
    a->name = name;
    a->type = type;
    a->mode = mode;
    a->arrayKind = kind;
    variables.emplace_back(a);
    return a;
  }
};

}  // namespace comtests
