// The object inspection of a COM build, the generation report and the results output.
#include "generator/com_object_report.h"

#include <cwchar>

#include "generator/com_generator.h"
#include "model/com_class_parser.h"
#include "model/com_decls.h"
#include "model/com_members.h"

namespace {

// The text of a string object with its reference released ("" for null).
std::wstring Take(KXIString* string) {
  std::wstring text;
  const wchar_t* raw = nullptr;
  if (string && string->GetText(&raw) >= 0 && raw) text = raw;
  if (string) string->Release();
  return text;
}

std::wstring NameOf(KXITypeDef* type) {
  KXIString* name = nullptr;
  if (!type || type->GetName(&name) < 0) return std::wstring();
  return Take(name);
}

std::wstring NameOf(KXIVariableDef* variable) {
  KXIString* name = nullptr;
  if (!variable || variable->GetName(&name) < 0) return std::wstring();
  return Take(name);
}

std::wstring NameOf(KXIScriptDef* script) {
  KXIString* name = nullptr;
  if (!script || script->GetName(&name) < 0) return std::wstring();
  return Take(name);
}

int Flag(HRESULT (__stdcall KXITypeDef::*query)(int*), KXITypeDef* type) {
  int value = 0;
  if ((type->*query)(&value) < 0) return 0;
  return value;
}

const wchar_t* Result(int32_t step) { return step == 2 ? L"succeeded" : L"failed"; }

// The column's text cut to `shown` characters, then spaces up to the next multiple of 8 and
// a tab per further 8 columns up to `width` (no padding for width 0).
std::wstring Column(const wchar_t* text, size_t shown, size_t width) {
  std::wstring cell = text ? text : L"";
  if (shown && cell.size() > shown) cell.resize(shown);
  if (!width) return cell;
  size_t at = cell.size();
  while (at % 8) {
    cell += L' ';
    ++at;
  }
  for (; at < width; at += 8) cell += L'\t';
  return cell;
}

}  // namespace

HRESULT KxComCheckType(KXITypeDef* type, int dual, std::wstring* text, int* notice) {
  if (!type || !text || !notice) return KX_GEN_FAIL;
  int category = KXI_CATEGORY_SIMPLE;
  if (type->GetCategory(&category) < 0) {
    *notice = 0;
    return KX_GEN_FAIL;
  }
  const std::wstring name = NameOf(type);
  if (category == KXI_CATEGORY_SIMPLE) {
    if (_wcsicmp(name.c_str(), L"any") == 0) {
      *text = L"'any'";
      *notice = 0;
      return KX_GEN_FAIL;
    }
    return S_OK;
  }
  if (category == KXI_CATEGORY_CLASS) {
    if (dual && Flag(&KXITypeDef::GetIsStructure, type)) {
      *text = L"'structure'";
      *notice = 0;
      return KX_GEN_FAIL;
    }
    const bool resultSet = _wcsicmp(name.c_str(), L"resultset") == 0 || _wcsicmp(name.c_str(), L"adoresultset") == 0;
    if ((Flag(&KXITypeDef::GetIsSystemType, type) && !resultSet) || Flag(&KXITypeDef::GetIsVisualType, type)) {
      *text = L"'" + name + L"'";
      *notice = 0;
      return KX_GEN_FAIL;
    }
    return S_OK;
  }
  *text = dual ? L"'enumerated type'" : L"";
  *notice = 0;
  return KX_GEN_FAIL;
}

HRESULT KxComCheckVariable(KXIVariableDef* variable, int dual, std::wstring* text, int* notice) {
  if (!variable || !text || !notice) return KX_GEN_FAIL;
  *notice = 1;
  int argument = 0;
  variable->GetIsArgument(&argument);
  if (argument) {
    *text = L"not an instance variable: ";
    *notice = 0;
    return KX_GEN_FAIL;
  }
  int combined = 0, read = 0, write = 0, readOnly = 0;
  KXCOMGetVariableAccess(variable, &combined, &read, &write, &readOnly);
  if (combined != KXI_ACCESS_PUBLIC) return S_OK;
  if (read != KXI_ACCESS_PUBLIC) {
    *text = L"no read access, a 'get' method will not be generated ";
    return KX_GEN_FAIL;
  }
  if (write != KXI_ACCESS_PUBLIC) {
    *text = L"no write access, a 'put' method will not be generated ";
    return KX_GEN_FAIL;
  }
  if (readOnly) {
    *text = L"constant, a 'put' method will not be generated ";
    return KX_GEN_FAIL;
  }
  KXITypeDef* type = nullptr;
  if (variable->GetTypeInfo(&type) < 0 || !type) {
    *notice = 0;
    return KX_GEN_FAIL;
  }
  const HRESULT status = KxComCheckType(type, dual, text, notice);
  type->Release();
  return status;
}

HRESULT KxComCheckFunction(KXIScriptDef* script, int dual, std::wstring* text, int* notice) {
  if (!script || !text || !notice) return KX_GEN_FAIL;
  text->clear();
  *notice = 1;
  const std::wstring name = NameOf(script);
  bool failed = false;
  bool illegal = false;
  KXITypeDef* returned = nullptr;
  std::wstring typeText;
  int typeNotice = 1;
  if (script->GetReturnType(&returned) >= 0 && returned) {
    if (KxComCheckType(returned, dual, &typeText, &typeNotice) < 0) {
      failed = true;
      illegal = illegal || !typeNotice;
      *text = L"\t\tIllegal COM/COM+ Type: " + typeText + L" return type for function: '" + name + L"'\r\n";
    }
    returned->Release();
  }
  uint32_t count = 0;
  script->GetArgumentCount(&count);
  for (uint32_t i = 0; i < count && !failed; ++i) {
    KXIVariableDef* argument = nullptr;
    KXITypeDef* type = nullptr;
    typeText.clear();
    typeNotice = 1;
    bool bad = true;
    if (script->GetArgument(i, &argument) >= 0 && argument && argument->GetTypeInfo(&type) >= 0 && type) {
      bad = KxComCheckType(type, dual, &typeText, &typeNotice) < 0;
    } else {
      typeNotice = 0;
    }
    if (type) type->Release();
    if (argument) argument->Release();
    if (bad) {
      failed = true;
      illegal = illegal || !typeNotice;
      *text += L"\t\tIllegal COM/COM+ Type: " + typeText + L" arg type for function: '" + name + L"'\r\n";
    }
  }
  if (illegal) *notice = 0;
  return failed ? KX_GEN_FAIL : S_OK;
}

HRESULT KxComInspectObjects(KXICOMGeneratorImpl& generator) {
  generator.ClearReport();
  if (!generator.parser) return KX_GEN_FAIL;
  bool inspectionFailed = false;
  KXGClassDeclIterator classes(generator.parser->GetDeclList());
  std::vector<KXGTypeDecl*> declarations;
  for (KXGTypeDecl* decl = classes.First(); decl; decl = classes.Next()) declarations.push_back(decl);

  for (KXGTypeDecl* decl : declarations) {
    auto* classDecl = static_cast<KXCOMClassDecl*>(decl);
    KXITypeDef* definition = classDecl->GetDefinition();
    if (!definition) return KX_GEN_FAIL;
    const std::wstring name = NameOf(definition);
    if (Flag(&KXITypeDef::GetIsStructure, definition)) continue;
    KXCOM_GenObjInfo* record = nullptr;
    if (FindObjInfo(&generator.objects, name.c_str(), &record) != S_OK || !record) continue;
    ClearSelections(&record->selectedVariables);
    ClearSelections(&record->selectedScripts);
    const int dual = record->interfaces[0].type == KXCOM_INTERFACE_DUAL;
    const bool omit = record->omitUnsupported != 0;
    generator.AppendReport((L"\r\n" + name + L"\r\n").c_str());

    KXIVariableDefList* variables = nullptr;
    if (record->variableAccessors && definition->GetVariableList(&variables) >= 0 && variables) {
      generator.AppendReport(L"\tInstance variables:\r\n");
      bool variablesFailed = false;
      uint32_t count = 0;
      variables->GetCount(&count);
      for (uint32_t i = 0; i < count; ++i) {
        KXIVariableDef* variable = nullptr;
        if (variables->GetAt(i, &variable) < 0 || !variable) continue;
        const std::wstring variableName = NameOf(variable);
        if (_wcsicmp(variableName.c_str(), L"classdefinition") != 0) {
          std::wstring typeText;
          int notice = 0;
          if (KxComCheckVariable(variable, dual, &typeText, &notice) >= 0) {
            AddSelection(&record->selectedVariables, variable, 1);
          } else if (notice) {
            generator.AppendReport(
                (L"\t\tNOTICE: " + typeText + L" for variable: '" + variableName + L"'\r\n").c_str());
            AddSelection(&record->selectedVariables, variable, 1);
          } else {
            generator.AppendReport(
                (L"\t\tIllegal COM/COM+ Type: " + typeText + L" for variable: '" + variableName + L"'\r\n").c_str());
            AddSelection(&record->selectedVariables, variable, 0);
            variablesFailed = true;
            if (!omit) inspectionFailed = true;
          }
        }
        variable->Release();
      }
      variables->Release();
      if (!variablesFailed) {
        generator.AppendReport(L"\tInstance Variables: PASSED\r\n");
      } else {
        generator.AppendReport(L"\tInstance Variables: FAILED");
        if (omit) generator.AppendReport(L". ** These variables will be omitted from the interface. **");
        generator.AppendReport(L"\r\n");
      }
    }

    KXIScriptDefList* scripts = nullptr;
    if (classDecl->GetScriptDefList(&scripts) >= 0 && scripts) {
      generator.AppendReport(L"\r\n\tFunctions:\r\n");
      KXCOMScriptNameList names;
      names.AddScriptNames(scripts);
      bool functionsFailed = false;
      uint32_t count = 0;
      scripts->GetCount(&count);
      for (uint32_t i = 0; i < count; ++i) {
        KXIScriptDef* script = nullptr;
        if (scripts->GetAt(i, &script) < 0 || !script) continue;
        const std::wstring scriptName = NameOf(script);
        std::wstring text;
        int notice = 0;
        if (names.IsOverloaded(script)) {
          generator.AppendReport(
              (L"\t\tIllegal COM/COM+ Type: overloaded function: '" + scriptName + L"'\r\n").c_str());
          AddSelection(&record->selectedScripts, script, 0);
          functionsFailed = true;
          if (!omit) inspectionFailed = true;
        } else if (KxComCheckFunction(script, dual, &text, &notice) >= 0) {
          AddSelection(&record->selectedScripts, script, 1);
        } else if (notice) {
          generator.AppendReport((L"NOTICE: " + text).c_str());
          AddSelection(&record->selectedScripts, script, 1);
        } else {
          generator.AppendReport(text.c_str());
          AddSelection(&record->selectedScripts, script, 0);
          functionsFailed = true;
          if (!omit) inspectionFailed = true;
        }
        script->Release();
      }
      scripts->Release();
      if (!functionsFailed) {
        generator.AppendReport(L"\tFunctions: PASSED\r\n");
      } else {
        generator.AppendReport(L"\tFunctions: FAILED");
        if (omit) generator.AppendReport(L". ** These functions will be omitted from the interface. **");
        generator.AppendReport(L"\r\n");
      }
    }
  }
  return inspectionFailed ? KX_GEN_FAIL : S_OK;
}

namespace {

// Whether the deployment step writes a result line: deploying after the build and
// exporting what the catalogue in use exports.
bool ReportsDeployment(const KXICOMGeneratorImpl& generator, int comPlus) {
  const CKX_MTSDeploy* d = generator.deployment;
  if (!d || !d->deployAfterBuild) return false;
  return comPlus ? (d->exportServerApp || d->exportAppProxy) : d->exportMtsPackage != 0;
}

}  // namespace

std::wstring KxComStatusReport(KXICOMGeneratorImpl& generator) {
  std::wstring report = L"********** COM/COM+ Project Options **********";
  const KXCOM_GenServerInfo* server = generator.server;
  report += L"\r\n\r\nComponent Server File Name:  ";
  if (server) report += server->serverFile.Text();
  report += L"\r\n\r\nInterface Definition File Name:\t";
  if (server) report += server->idlFile.Text();
  report += L"\r\n\r\nComment :";
  if (server && *server->comment.Text()) report += std::wstring(L"\r\n\r\n") + server->comment.Text();
  report += L"\r\n\r\n";
  report += L"Object\t\t\tCOM ClassName   \t\tProgram ID      \t\t\tVersion \tInterface Type  \tInterface Name\r\n";

  uint32_t count = 0;
  if (generator.selectedNames) generator.selectedNames->GetCount(&count);
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (generator.selectedNames->GetAt(i, &name) < 0) continue;
    const std::wstring className = Take(name);
    report += L"\r\n";
    KXCOM_GenObjInfo* record = nullptr;
    if (FindObjInfo(&generator.objects, className.c_str(), &record) != S_OK || !record) {
      report += Column(className.c_str(), 24, 32);
      continue;
    }
    const KXCOMInterfaceEntry& entry = record->interfaces[0];
    report += Column(className.c_str(), 24, 32);
    report += Column(record->coclassName.Text(), 24, 32);
    report += Column(record->progId.Text(), 32, 40);
    report += Column(record->version.Text(), 8, 16);
    report += Column(entry.type == KXCOM_INTERFACE_DUAL ? L"dual" : L"custom", 0, 24);
    report += entry.name.Text();
  }

  const int32_t* steps = generator.stepResults;
  if (steps[KXCOM_STEP_INSPECTION] != 0) {
    report += L"\r\n\r\n********** Generation Report **********\r\n\r\n";
    report += L"OBJECT INSPECTION RESULTS:\r\n";
    if (generator.reportText) report += generator.reportText;
    report += L"\r\nBUILD RESULTS:\r\n\r\n";
    if (steps[KXCOM_STEP_IDL] != 0) {
      report += L"IDL File Generation: ";
      report += steps[KXCOM_STEP_IDL] == 2 ? L" succeeded\r\n" : L" failed\r\n";
    }
    report += L"\r\nComponent Server Build: ";
    report += std::wstring(Result(steps[KXCOM_STEP_SERVER])) + L"\r\n";
    if (generator.registerAfterBuild) {
      report += L"\r\nComponent Server Registration: ";
      report += std::wstring(Result(steps[KXCOM_STEP_REGISTER])) + L"\r\n";
    }
    const int comPlus = generator.ComPlusAvailable();
    if (ReportsDeployment(generator, comPlus)) {
      report += comPlus ? L"\r\nCOM+ Component Deployment: " : L"\r\nMTS Component Deployment: ";
      report += std::wstring(Result(steps[KXCOM_STEP_DEPLOY])) + L"\r\n";
    }
  }
  return report;
}

HRESULT KXICOMGeneratorImpl::GetStatusReport(KXIString** report) {
  if (!report) return KX_GEN_FAIL;
  return CreateKXIString(KxComStatusReport(*this).c_str(), report);
}

void KxComShowGenerationResults(KXICOMGeneratorImpl& generator) {
  const int32_t* steps = generator.stepResults;
  // A failed step goes out as an error line, a succeeded one as a plain line.
  auto result = [&generator](const wchar_t* label, int32_t step) {
    const std::wstring line = std::wstring(label) + Result(step);
    generator.OutputMessage(line.c_str(), step == 2 ? nullptr : L"");
  };
  generator.OutputMessage(L"Generation Results:");
  generator.OutputMessage(L"    OBJECT INSPECTION RESULTS: ");
  generator.OutputBlock(generator.reportText ? generator.reportText : L"");
  generator.OutputMessage(L"    BUILD RESULTS: ");
  if (steps[KXCOM_STEP_IDL] != 0) result(L"    IDL File Generation: ", steps[KXCOM_STEP_IDL]);
  generator.OutputMessage((std::wstring(L"    Component Server Build: ") + Result(steps[KXCOM_STEP_SERVER])).c_str());
  if (generator.registerAfterBuild) result(L"    Component Server Registration: ", steps[KXCOM_STEP_REGISTER]);
  if (generator.deployment && generator.deployment->deployAfterBuild) {
    result(generator.ComPlusAvailable() ? L"    COM+ Component Deployment: " : L"    MTS Component Deployment: ",
           steps[KXCOM_STEP_DEPLOY]);
  }
}
