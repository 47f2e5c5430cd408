// Slots of the output facade: save-as, plain-text files, the posted web page and
// imports. Text and file arguments come as 32-bit words holding the host's pointers.
#include <wchar.h>

#include "files/gridvale_renderer.h"
#include "files/import/import_data.h"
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
    // A file import without a file name asks the user for the file.
    if (!file && !(request & (GV_IMPORT_CLIPBOARD | GV_IMPORT_STRING))) return report->ImportFile(nullptr);
    GVImportRequest import = {file, static_cast<int16_t>(request)};
    return report->ImportFile(&import);
  });
}

// The descriptor's import with its flag word negated: a negative word makes the facade
// ask the user for the file, keeping the descriptor's part of the source.
int32_t GV_STDCALL SemImportFileNegated(Self*, GVInstance* instance, int32_t, const GVImportRowsRequest* descriptor,
                                        int32_t* out) {
  return gvsem::Call(descriptor ? instance : nullptr, out, [&](GVGridvale* report) {
    const int32_t flags = descriptor->flags;
    // A word that has no 16-bit negation names no import.
    if (flags <= -0x8000 || flags > 0x7FFF) return static_cast<int32_t>(GV_OUTPUT_IMPORT_TYPE);
    const GVImportRequest import = gvImportRequestOf(*descriptor, static_cast<int16_t>(-flags));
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

// The save-as through the dialog: the user chooses the file, type and encoding (the
// caller's type and flags are proposed), the rows are saved there, and the choice comes
// back in the caller's arguments. A cancel gives -1 and changes nothing.
int32_t GV_STDCALL SemSaveAsDialog(Self*, GVInstance* instance, int32_t* type, wchar_t* fileName, int32_t* flags,
                                   int32_t* out) {
  return gvsem::Call(instance, out, [&](GVGridvale* report) -> int32_t {
    GVGridvaleRenderer* facade = gvRendererOf(report);
    if (!facade) return GV_OUTPUT_NOTHING;
    GVSaveAsRecord request = {};
    request.type = type ? *type : 0;
    request.flags = flags ? *flags : 0;
    const int32_t saved = facade->SaveAsChosen(&request);
    // No name: the user cancelled, and the arguments stay as they came.
    if (request.fileName[0] == L'\0') return saved;
    if (fileName) {
      wcsncpy(fileName, request.fileName, 259);
      fileName[259] = 0;
    }
    if (type) *type = request.type;
    if (flags) *flags = request.flags;
    return saved;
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
