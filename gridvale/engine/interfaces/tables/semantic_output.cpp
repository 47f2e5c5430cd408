// Slots of the output facade: save-as, plain-text files, the posted web page and
// imports. Text and file arguments come as 32-bit words holding the host's pointers.
#include <wchar.h>

#include "interfaces/tables/semantic_table_internal.h"
#include "model/gridvale.h"
#include "model/output_facade.h"

using gvsem::Self;

namespace {

const wchar_t* TextOf(int32_t word) {
  return reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(static_cast<uint32_t>(word)));
}

}  // namespace

int32_t GV_STDCALL SemImportFile(Self*, GVInstance* instance, int32_t request, const wchar_t* file, int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    GVImportRequest import = {file, static_cast<int16_t>(request)};
    return report->ImportFile(&import);
  });
}

int32_t GV_STDCALL SemApplyWebContext(Self*, GVInstance* instance, int32_t action, const wchar_t* context,
                                      int32_t* out) {
  return gvsem::Call(instance, out,
                     [&](GVGridvale* report) -> int32_t { return report->ApplyWebContext(TextOf(action), context); });
}

int32_t GV_STDCALL SemSaveAs(Self*, GVInstance* instance, int32_t type, const wchar_t* file, int32_t flags,
                             int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    GVSaveAsRecord request = {};
    if (file) wcsncpy(request.fileName, file, 255);
    request.fileName[255] = L'\0';
    request.type = type;
    request.flags = flags;
    return report->SaveAs(&request);
  });
}

int32_t GV_STDCALL SemGenerateTextMode2(Self*, GVInstance* instance, int32_t file, int32_t separator, int32_t quote,
                                        int32_t lineEnd, int32_t keepLineBreaks, int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    return report->GenerateTextMode2(TextOf(file), TextOf(separator), TextOf(quote), TextOf(lineEnd), keepLineBreaks);
  });
}

int32_t GV_STDCALL SemGenerateText(Self*, GVInstance* instance, int32_t file, int32_t separator, int32_t quote,
                                   int32_t lineEnd, int32_t keepLineBreaks, int32_t encoding, int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) {
    return report->GenerateText(TextOf(file), TextOf(separator), TextOf(quote), TextOf(lineEnd), keepLineBreaks,
                                encoding);
  });
}
