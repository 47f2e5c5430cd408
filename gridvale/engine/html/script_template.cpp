// The template argument object, the expander adapter and the template resource.
#include "html/script_template.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "core/instance.h"
#include "core/module_init.h"
#include "model/settings/settings_records.h"
#include "html/element_writer.h"
#include "html/web_gen_args.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_textbuf.h"

void gvFillScriptSwitches(GVScriptSwitches* out, const GVWebGenArgs* genArgs) {
  if (!out || !genArgs) return;
  const GVWebGenArgs& a = *genArgs;
  out->inputForm = a.inputForm;
  out->clientValidation = a.clientValidation;
  out->clientEvents = a.clientEvents;
  out->clientScriptable = a.clientScriptable;
  out->clientFormatting = a.clientFormatting;
  out->clientComputedFields = a.clientComputedFields;
  out->javaScript40 = a.dynamicPage;
  out->web4GL = a.fourGLWeb;
  out->xslMode = a.xslMode;
  out->shareDataRendering = a.shareDataRendering;
  out->queryModeRendering = a.queryModeRendering;
  out->rowFocusIndicator = a.rowFocusIndicator;
  out->objectName = a.objectName;
  out->dynamicEventHook = gvModule().htmlDynamicEventHook != 0;
  out->clientCallback = 0;
  out->shareDataMaster = nullptr;
  out->treeView = 0;
  if (GVInstance* instance = a.instance) {
    out->treeView =
        instance->presentationStyle == GV_PRESENTATION_TREE || instance->presentationStyle == GV_PRESENTATION_GRID_TREE;
    const GVHTMLGenRecord* record = gvHtmlGenRecord(instance, 0);
    if (const GVHTMLGenState* state = record ? record->state : nullptr) {
      out->dynamicEventHook = out->dynamicEventHook || state->dynamicEventHook;
      out->clientCallback = state->clientCallbackable || state->pageCallbackRendering;
      out->shareDataMaster = state->masterObjectName;
    }
  }
}

int SH_TEMPLATE_ARGS::IsFlagSet(const wchar_t*) { return 0; }
const wchar_t* SH_TEMPLATE_ARGS::GetArgument(wchar_t) { return nullptr; }

GVHTMLTemplateArgs::GVHTMLTemplateArgs(const GVScriptSwitches* genArgs) : genArgs_(genArgs) {
  Init(-1, -1, nullptr, 0);
}

GVHTMLTemplateArgs::GVHTMLTemplateArgs(const GVWebGenArgs* genArgs) : genArgs_(nullptr) {
  SetGenArgs(genArgs);
  Init(-1, -1, nullptr, 0);
}

void GVHTMLTemplateArgs::SetGenArgs(const GVScriptSwitches* genArgs) {
  webArgs_ = nullptr;
  genArgs_ = genArgs;
}

void GVHTMLTemplateArgs::SetGenArgs(const GVWebGenArgs* genArgs) {
  webArgs_ = genArgs;
  ownSwitches_ = GVScriptSwitches();
  gvFillScriptSwitches(&ownSwitches_, genArgs);
  genArgs_ = genArgs ? &ownSwitches_ : nullptr;
}

void GVHTMLTemplateArgs::Init(int32_t newRow, int32_t newColumn, const wchar_t* name, int32_t newRowOffset) {
  // The generation arguments may have changed since the last section (browser rules, paging).
  if (webArgs_) gvFillScriptSwitches(&ownSwitches_, webArgs_);
  row = newRow;
  column = newColumn;
  rowOffset = newRowOffset;
  controlName = name ? name : L"no_name";
  action = body = displayFormat = editFormat = string = nullptr;
  autoSelect = 0;
  for (int32_t& n : numbers) n = -1;
  for (int32_t& b : booleans) b = 0;
}

namespace {

// Matched in this order: a name counts as the first flag whose letters it begins with.
enum Flag {
  kInputForm,
  kClientValidation,
  kClientEvents,
  kClientScriptable,
  kClientFormatting,
  kClientComputedFields,
  kAutoSelect,
  kJavaScript40,
  kNotJavaScript40,
  k4GLWeb,
  kNot4GLWeb,
  kXmlWeb,
  kNotXmlWeb,
  kXmlEvents,
  kNotXmlEvents,
  kShareData,
  kQueryMode,
  kRowFocus,
  kDynamicHook,
  kClientCallback,
  kTreeView,
  kNotTreeView,
};

struct FlagName {
  const wchar_t* name;
  Flag flag;
};

constexpr FlagName kFlags[] = {
    {L"INPUTFORM", kInputForm},
    {L"CLIENTVALIDATION", kClientValidation},
    {L"CLIENTEVENTS", kClientEvents},
    {L"CLIENTSCRIPTABLE", kClientScriptable},
    {L"CLIENTFORMATTING", kClientFormatting},
    {L"CLIENTCOMPUTEDFIELDS", kClientComputedFields},
    {L"AUTOSELECT", kAutoSelect},
    {L"JAVASCRIPT40", kJavaScript40},
    {L"NOTJAVASCRIPT40", kNotJavaScript40},
    {L"4GLWEB", k4GLWeb},
    {L"NOT4GLWEB", kNot4GLWeb},
    {L"XMLWEB", kXmlWeb},
    {L"NOTXMLWEB", kNotXmlWeb},
    {L"XMLEVENTS", kXmlEvents},
    {L"NOTXMLEVENTS", kNotXmlEvents},
    {L"SHAREDATARENDERING", kShareData},
    {L"QUERYMODERENDERING", kQueryMode},
    {L"ROWFOCUSINDICATOR", kRowFocus},
    {L"DYNAMICEVENTHOOK", kDynamicHook},
    {L"CLIENTCALLBACK", kClientCallback},
    {L"TREEVIEW", kTreeView},
    {L"NOTTREEVIEW", kNotTreeView},
};

// True when `name` begins with `flag`'s letters, case aside.
bool beginsWith(const wchar_t* name, const wchar_t* flag) {
  for (; *flag; ++name, ++flag) {
    // Flag names are ASCII letters, digits and "_" (the expander reads no others).
    const wchar_t upper = *name >= L'a' && *name <= L'z' ? static_cast<wchar_t>(*name - L'a' + L'A') : *name;
    if (!*name || upper != *flag) return false;
  }
  return true;
}

}  // namespace

int GVHTMLTemplateArgs::FlagIndex(const wchar_t* name) {
  if (!name) return -1;
  for (size_t i = 0; i < sizeof(kFlags) / sizeof(kFlags[0]); ++i)
    if (beginsWith(name, kFlags[i].name)) return static_cast<int>(i);
  return -1;
}

GVHTMLTemplateArgs::FlagState GVHTMLTemplateArgs::Flags() const {
  FlagState state;
  if (genArgs_) state.switches = *genArgs_;
  state.switchesGiven = genArgs_ != nullptr;
  state.autoSelect = autoSelect;
  return state;
}

int GVHTMLTemplateArgs::IsFlagSet(const wchar_t* name) { return IsFlagSetAt(FlagIndex(name), name); }

int GVHTMLTemplateArgs::IsFlagSetAt(int index, const wchar_t*) {
  if (index < 0 || static_cast<size_t>(index) >= sizeof(kFlags) / sizeof(kFlags[0])) return 0;
  const FlagName& entry = kFlags[index];
  if (entry.flag == kAutoSelect) return autoSelect != 0;
  if (!genArgs_)
    return entry.flag == kNotJavaScript40 || entry.flag == kNot4GLWeb || entry.flag == kNotXmlWeb ||
           entry.flag == kNotTreeView;
  const GVScriptSwitches& s = *genArgs_;
  switch (entry.flag) {
    case kInputForm:
      return s.inputForm || s.clientScriptable;
    case kClientValidation:
      return s.clientValidation != 0;
    case kClientEvents:
      return s.clientEvents != 0;
    case kClientScriptable:
      return s.clientScriptable != 0;
    case kClientFormatting:
      return s.clientFormatting != 0;
    case kClientComputedFields:
      return s.clientComputedFields != 0;
    case kJavaScript40:
      return s.javaScript40 != 0;
    case kNotJavaScript40:
      return !s.javaScript40;
    case k4GLWeb:
      return s.web4GL != 0;
    case kNot4GLWeb:
      return !s.web4GL;
    case kXmlWeb:
      return s.xslMode != 0;
    case kNotXmlWeb:
      return !s.xslMode;
    case kXmlEvents:
      return s.xslMode && s.clientEvents;
    case kNotXmlEvents:
      return !s.xslMode && s.clientEvents;
    case kShareData:
      return s.shareDataRendering != 0;
    case kQueryMode:
      return s.queryModeRendering != 0;
    case kRowFocus:
      return s.rowFocusIndicator != 0;
    case kDynamicHook:
      return s.dynamicEventHook != 0;
    case kClientCallback:
      return s.clientCallback || s.xslMode;
    case kTreeView:
      return s.treeView != 0;
    case kNotTreeView:
      return !s.treeView;
    case kAutoSelect:
      break;
  }
  return 0;
}

const wchar_t* GVHTMLTemplateArgs::GetArgument(wchar_t letter) {
  // Every input of every row asks for the same few numbers: each letter's text is kept
  // while its number stays.
  auto number = [this](int slot, int32_t value) {
    KeptNumber& kept = numberTexts_[slot];
    if (!kept.made || kept.value != value) {
      gvHtmlDecimalText(kept.text, value);
      kept.value = value;
      kept.made = true;
    }
    return kept.text;
  };
  if (letter >= L'0' && letter <= L'4') return number(letter - L'0', numbers[letter - L'0']);
  if (letter >= L'5' && letter <= L'9') return booleans[letter - L'5'] ? L"true" : L"false";
  switch (letter) {
    case L'A':
      return action;
    case L'B':
      return body;
    case L'D':
      return displayFormat;
    case L'E':
      return editFormat;
    case L'G':
      return controlName;
    case L'S':
      return string;
    case L'C':
      return number(5, column);
    case L'R':
      return rowText ? rowText : number(6, row);
    case L'I':
      return number(7, rowOffset);
    case L'M':
      return genArgs_ ? genArgs_->shareDataMaster : nullptr;
    case L'N':
      return genArgs_ ? genArgs_->objectName : nullptr;
    default:
      return nullptr;
  }
}

SH_TEMPLATE_EXPANDER::SH_TEMPLATE_EXPANDER() : engine_(KcTemplateExpanderCreate(this)) {}

SH_TEMPLATE_EXPANDER::~SH_TEMPLATE_EXPANDER() { KcTemplateExpanderDestroy(engine_); }

int SH_TEMPLATE_EXPANDER::ExpandText(const wchar_t* text, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) {
  return engine_ ? engine_->ExpandText(text, out, args) : KC_TEMPLATE_ENOMEM;
}

int SH_TEMPLATE_EXPANDER::ExpandSection(const wchar_t* text, const wchar_t* section, GVTextBuffer* out,
                                        SH_TEMPLATE_ARGS* args) {
  return engine_ ? engine_->ExpandSection(text, section, out, args) : KC_TEMPLATE_ENOMEM;
}

int SH_TEMPLATE_EXPANDER::ExpandTemplateSection(const wchar_t* section, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) {
  const wchar_t* text = gvScriptTemplateText();
  if (!text) return KC_TEMPLATE_ENOSECTION;
  return ExpandSection(text, section, out, args);
}

namespace {

// The arguments of an expansion being kept: each question goes to the real arguments and
// is handed to the noter with its answer. Nothing it calls may throw: the engine calls it
// from another module.
class NotingArgs final : public SH_TEMPLATE_ARGS {
 public:
  NotingArgs(SH_TEMPLATE_ARGS* real, std::function<void(const wchar_t*, bool)> flag,
             std::function<void(wchar_t, const wchar_t*)> argument)
      : real_(real), flag_(std::move(flag)), argument_(std::move(argument)) {}
  ~NotingArgs() = default;
  int IsFlagSet(const wchar_t* flag) override {
    const int on = real_->IsFlagSet(flag);
    flag_(flag, on != 0);
    return on;
  }
  const wchar_t* GetArgument(wchar_t letter) override {
    const wchar_t* text = real_->GetArgument(letter);
    argument_(letter, text);
    return text;
  }

 private:
  SH_TEMPLATE_ARGS* real_;
  std::function<void(const wchar_t*, bool)> flag_;
  std::function<void(wchar_t, const wchar_t*)> argument_;
};

const wchar_t* loadTemplate() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&loadTemplate), &self))
    return nullptr;
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(400), L"TEMPLATE");
  if (!found) return nullptr;
  const DWORD bytes = SizeofResource(self, found);
  HGLOBAL loaded = LoadResource(self, found);
  const auto* units = loaded ? static_cast<const wchar_t*>(LockResource(loaded)) : nullptr;
  // The build writes the mark first and a terminating zero last; anything else is no template.
  const DWORD count = bytes / sizeof(wchar_t);
  if (!units || count < 2 || units[0] != 0xFEFF || units[count - 1] != L'\0') return nullptr;
  return units + 1;
}

}  // namespace

const wchar_t* gvScriptTemplateText() {
  static const wchar_t* const text = loadTemplate();
  return text;
}

char* GVTextBufToMultiByte(const GVTextBuffer* buffer) {
  const wchar_t* text = buffer && buffer->text ? buffer->text : L"";
  const int length = buffer && buffer->text ? buffer->length : 0;
  const int size = length ? WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr) : 0;
  if (length && size <= 0) return nullptr;
  auto* out = static_cast<char*>(KcNew(static_cast<size_t>(size) + 1));
  if (!out) return nullptr;
  if (size) WideCharToMultiByte(CP_ACP, 0, text, length, out, size, nullptr, nullptr);
  out[size] = '\0';
  return out;
}

bool GVTemplateSectionCache::Answers(const Expansion& kept, SH_TEMPLATE_ARGS* args) {
  for (const Question& question : kept.questions)
    if (!question.flag.empty() && (args->IsFlagSetAt(question.flagIndex, question.flag.c_str()) != 0) != question.on)
      return false;
  return true;
}

bool GVTemplateSectionCache::Replay(const Expansion& kept, GVTextBuffer* out, SH_TEMPLATE_ARGS* args, int* status) {
  if (!Answers(kept, args)) return false;
  const int32_t before = out->length;
  size_t done = 0;
  auto append = [&](const wchar_t* text, size_t length) {
    return length == 0 || KcTextBufAppend(out, text, static_cast<int>(length)) == KC_TEXTBUF_OK;
  };
  bool appended = true;
  for (const Question& question : kept.questions) {
    if (!question.flag.empty()) continue;
    const wchar_t* text = args->GetArgument(question.letter);
    appended = append(kept.text.data() + done, question.at - done) && (!text || append(text, wcslen(text)));
    if (!appended) break;
    done = question.at + question.length;
  }
  if (appended) appended = append(kept.text.data() + done, kept.text.size() - done);
  if (!appended) {
    out->length = before;
    if (out->text) out->text[before] = L'\0';
  }
  *status = appended ? KC_TEMPLATE_OK : KC_TEMPLATE_ENOMEM;
  return true;
}

int GVTemplateSectionCache::Expand(SH_TEMPLATE_EXPANDER* expander, const wchar_t* section, GVTextBuffer* out,
                                   SH_TEMPLATE_ARGS* args) {
  if (!expander) return KC_TEMPLATE_ENOMEM;
  if (!section || !out || !args) return expander->ExpandTemplateSection(section, out, args);
  auto found = sections_.find(std::wstring_view(section));
  if (found != sections_.end()) {
    int status = KC_TEMPLATE_OK;
    for (const Expansion& kept : found->second)
      if (Replay(kept, out, args, &status)) return status;
  }
  int status = KC_TEMPLATE_OK;
  Keep(expander, section, out, args, &status);
  return status;
}

const GVTemplateSectionCache::Expansion* GVTemplateSectionCache::Find(SH_TEMPLATE_EXPANDER* expander,
                                                                      const wchar_t* section, SH_TEMPLATE_ARGS* args) {
  if (!expander || !section || !args) return nullptr;
  auto found = sections_.find(std::wstring_view(section));
  if (found != sections_.end())
    for (const Expansion& kept : found->second)
      if (Answers(kept, args)) return &kept;
  GVOwnedTextBuffer scratch;
  int status = KC_TEMPLATE_OK;
  const Expansion* kept = Keep(expander, section, scratch.get(), args, &status);
  return status == KC_TEMPLATE_OK ? kept : nullptr;
}

const GVTemplateSectionCache::Expansion* GVTemplateSectionCache::Keep(SH_TEMPLATE_EXPANDER* expander,
                                                                      const wchar_t* section, GVTextBuffer* out,
                                                                      SH_TEMPLATE_ARGS* args, int* status) {
  Expansion made;
  const int32_t start = out->length;
  bool keep = true;  // every question noted, each argument's text where it was asked for
  size_t end = 0;    // the end of the last argument's text
  NotingArgs noting(
      args,
      [&](const wchar_t* flag, bool on) {
        if (!keep) return;
        try {
          Question question;
          question.flag = flag ? flag : L"";
          question.flagIndex = GVHTMLTemplateArgs::FlagIndex(flag);
          question.on = on;
          keep = !question.flag.empty();
          made.questions.push_back(std::move(question));
        } catch (...) {
          keep = false;
        }
      },
      [&](wchar_t letter, const wchar_t* text) {
        if (!keep) return;
        try {
          Question question;
          question.letter = letter;
          question.at = static_cast<size_t>(out->length - start);
          question.length = text ? wcslen(text) : 0;
          keep = question.at >= end;
          end = question.at + question.length;
          made.questions.push_back(question);
        } catch (...) {
          keep = false;
        }
      });
  *status = expander->ExpandTemplateSection(section, out, &noting);
  if (*status != KC_TEMPLATE_OK || !keep || out->length < start || end > static_cast<size_t>(out->length - start))
    return nullptr;
  try {
    made.text.assign(out->text ? out->text + start : L"", static_cast<size_t>(out->length - start));
    auto found = sections_.find(std::wstring_view(section));
    std::vector<Expansion>& kept = found != sections_.end() ? found->second : sections_[section];
    // The kept expansions stay where they are: Find hands them out.
    if (kept.capacity() < kKeptPerSection) kept.reserve(kKeptPerSection);
    if (kept.size() >= kKeptPerSection) return nullptr;
    kept.push_back(std::move(made));
    return &kept.back();
  } catch (...) {
    // Kept or not, the expansion stands.
  }
  return nullptr;
}
