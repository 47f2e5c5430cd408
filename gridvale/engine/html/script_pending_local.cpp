// Neutral stand-ins for the client-script template's operations until the template
// lands in this tree: no flag is set, no letter answered, no template resource, no
// section in a library file. Deleted when the real ones arrive.
#include "html/script_library.h"
#include "html/script_template.h"

int SH_TEMPLATE_ARGS::IsFlagSet(const wchar_t*) { return 0; }
const wchar_t* SH_TEMPLATE_ARGS::GetArgument(wchar_t) { return nullptr; }

GVHTMLTemplateArgs::GVHTMLTemplateArgs(const GVScriptSwitches* genArgs) : genArgs_(genArgs) { Init(-1, -1); }

void GVHTMLTemplateArgs::Init(int32_t row_, int32_t column_, const wchar_t* name, int32_t offset) {
  row = row_;
  column = column_;
  controlName = name ? name : L"no_name";
  action = body = displayFormat = editFormat = string = nullptr;
  autoSelect = 0;
  for (int i = 0; i < 5; ++i) {
    numbers[i] = -1;
    booleans[i] = 0;
  }
  rowOffset = offset;
  numberText_[0] = L'\0';
}

int GVHTMLTemplateArgs::IsFlagSet(const wchar_t*) { return 0; }
const wchar_t* GVHTMLTemplateArgs::GetArgument(wchar_t) { return nullptr; }

const wchar_t* gvScriptTemplateText() { return nullptr; }
int gvScriptSectionGroup(const wchar_t*) { return -1; }
