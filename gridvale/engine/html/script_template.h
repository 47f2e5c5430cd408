// The client-script template: the resource "TEMPLATE" 400 of the engine (UTF-16LE behind
// a byte-order mark, made by the build from html/script/*.js), the argument object that
// answers its flags and $-letters, and the expander the page writers embed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "html/element_writer.h"
#include "kxcommon/kc_template.h"

struct GVTextBuffer;
class GVWebGenArgs;

// The switches of one generation that the template's flags read. The generation
// arguments (GVWebGenArgs) derive from this record and fill it once per page; the
// library writer fills one of its own. Texts are borrowed from their owner.
struct GVScriptSwitches {
  int32_t inputForm = 0;
  int32_t clientValidation = 1;
  int32_t clientEvents = 1;
  int32_t clientScriptable = 0;
  int32_t clientFormatting = 1;
  int32_t clientComputedFields = 1;
  int32_t javaScript40 = 0;  // the same switch as dynamicPage
  int32_t web4GL = 0;
  int32_t xslMode = 0;  // an XML (XHTML) page
  int32_t shareDataRendering = 0;
  int32_t queryModeRendering = 0;
  int32_t rowFocusIndicator = 0;
  int32_t dynamicEventHook = 0;
  int32_t clientCallback = 0;
  int32_t treeView = 0;                 // presentation style 8 or 9
  const wchar_t* objectName = nullptr;  // client name: "-" already made "_"
  const wchar_t* shareDataMaster = nullptr;
  bool operator==(const GVScriptSwitches&) const = default;
};

// The switches of one page from its generation arguments, their instance's paging
// state and presentation style and the process's "HTMLDynamicEventHook". Texts stay
// the arguments' own; a null `genArgs` leaves the record as it was.
void gvFillScriptSwitches(GVScriptSwitches* out, const GVWebGenArgs* genArgs);

// The abstract argument provider: no flag on, no letter answered.
class SH_TEMPLATE_ARGS : public KcTemplateArgs {
 public:
  int IsFlagSet(const wchar_t* flag) override;
  const wchar_t* GetArgument(wchar_t letter) override;
  // IsFlagSet of `flag`, whose place in GVHTMLTemplateArgs' table of flags is `index`
  // (GVHTMLTemplateArgs::FlagIndex, given with it): arguments of that table answer by the
  // place.
  virtual int IsFlagSetAt(int, const wchar_t* flag) { return IsFlagSet(flag); }

 protected:
  ~SH_TEMPLATE_ARGS() = default;
};

// The arguments of one section expansion. Texts are borrowed: whoever sets one keeps it
// alive until the expansion returns.
class GVHTMLTemplateArgs final : public SH_TEMPLATE_ARGS {
 public:
  // Bound to a switches record the caller keeps alive, or to generation arguments,
  // whose switches the object reads again at every Init (gvFillScriptSwitches).
  explicit GVHTMLTemplateArgs(const GVScriptSwitches* genArgs);
  explicit GVHTMLTemplateArgs(const GVWebGenArgs* genArgs);
  ~GVHTMLTemplateArgs() = default;
  GVHTMLTemplateArgs(const GVHTMLTemplateArgs&) = delete;
  GVHTMLTemplateArgs& operator=(const GVHTMLTemplateArgs&) = delete;

  void Init(int32_t row, int32_t column, const wchar_t* controlName = nullptr, int32_t rowOffset = 0);
  void SetGenArgs(const GVScriptSwitches* genArgs);
  void SetGenArgs(const GVWebGenArgs* genArgs);
  const GVScriptSwitches* GenArgs() const { return genArgs_; }

  int IsFlagSet(const wchar_t* flag) override;
  const wchar_t* GetArgument(wchar_t letter) override;
  int IsFlagSetAt(int index, const wchar_t* flag) override;
  // The place of the flag `flag` names in the table of flags; -1 for a name of none.
  static int FlagIndex(const wchar_t* flag);

  // What every flag's answer is made of: arguments whose states are equal answer each
  // flag alike.
  struct FlagState {
    GVScriptSwitches switches;
    bool switchesGiven = false;
    int32_t autoSelect = 0;
    bool operator==(const FlagState&) const = default;
  };
  FlagState Flags() const;

  int32_t row;
  int32_t column;
  const wchar_t* action;
  const wchar_t* controlName;
  const wchar_t* body;
  const wchar_t* displayFormat;
  const wchar_t* editFormat;
  int32_t autoSelect;
  int32_t numbers[5];
  int32_t booleans[5];
  const wchar_t* string;
  int32_t rowOffset;
  // While set, the text that 'R' answers in place of the row's digits (Init keeps it).
  const wchar_t* rowText = nullptr;

 private:
  // The texts GetArgument answers for the numbers of '0'-'4', 'C', 'R' and 'I'.
  struct KeptNumber {
    bool made = false;
    int32_t value = 0;
    wchar_t text[kDecimalTextSize] = {};
  };
  KeptNumber numberTexts_[8];
  const GVScriptSwitches* genArgs_;
  const GVWebGenArgs* webArgs_ = nullptr;
  GVScriptSwitches ownSwitches_;  // filled from webArgs_
};

// What a page writer holds to expand sections.
class SH_TEMPLATE_EXPANDER_IFC {
 public:
  virtual ~SH_TEMPLATE_EXPANDER_IFC() = default;
  virtual int ExpandText(const wchar_t* text, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) = 0;
  virtual int ExpandSection(const wchar_t* text, const wchar_t* section, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) = 0;
};

// Over kxcommon's engine, created with the adapter (null engine without memory: every
// expansion then answers KC_TEMPLATE_ENOMEM and appends nothing).
class SH_TEMPLATE_EXPANDER final : public SH_TEMPLATE_EXPANDER_IFC {
 public:
  SH_TEMPLATE_EXPANDER();
  ~SH_TEMPLATE_EXPANDER() override;
  SH_TEMPLATE_EXPANDER(const SH_TEMPLATE_EXPANDER&) = delete;
  SH_TEMPLATE_EXPANDER& operator=(const SH_TEMPLATE_EXPANDER&) = delete;

  int ExpandText(const wchar_t* text, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) override;
  int ExpandSection(const wchar_t* text, const wchar_t* section, GVTextBuffer* out, SH_TEMPLATE_ARGS* args) override;
  // ExpandSection over the engine's own template resource.
  int ExpandTemplateSection(const wchar_t* section, GVTextBuffer* out, SH_TEMPLATE_ARGS* args);

 private:
  KcTemplateExpander* engine_;
};

// Expansions of the template's sections remembered for the next expansion of the same
// section. The text of a section depends on its flags' answers alone, and each argument's
// text goes in where it is asked for: an expansion keeps the flags asked with their
// answers, the places of the arguments and the text. The next expansion with the same
// answers gives the kept text with the arguments' texts of the moment, without reading
// the section again; one with other answers expands the section and keeps that as well.
class GVTemplateSectionCache {
 public:
  struct Question {
    std::wstring flag;   // empty for an argument
    int flagIndex = -1;  // the flag's GVHTMLTemplateArgs::FlagIndex
    wchar_t letter = 0;  // the argument's letter
    bool on = false;     // the flag's answer
    size_t at = 0;       // where the argument's text went in the kept text
    size_t length = 0;   // and its length
  };
  struct Expansion {
    std::vector<Question> questions;
    std::wstring text;
  };

  // The expansion of `section` of the engine's template appended to `out`, as the
  // expander's ExpandTemplateSection gives it.
  int Expand(SH_TEMPLATE_EXPANDER* expander, const wchar_t* section, GVTextBuffer* out, SH_TEMPLATE_ARGS* args);
  // The kept expansion of `section` whose flags answer as `args` answer them now, the
  // section expanded and kept when none does. Null when the expansion fails or cannot be
  // kept. A kept expansion stays where it is for the cache's life: its text with the
  // texts `args` give its argument questions, in their order, is the section's expansion.
  const Expansion* Find(SH_TEMPLATE_EXPANDER* expander, const wchar_t* section, SH_TEMPLATE_ARGS* args);
  // Whether every flag of `kept` answers as it did: of a section's kept expansions, at
  // most one does.
  static bool Answers(const Expansion& kept, SH_TEMPLATE_ARGS* args);

 private:
  // Expands `section` onto `out` and keeps the expansion when it can: the kept one, or null.
  const Expansion* Keep(SH_TEMPLATE_EXPANDER* expander, const wchar_t* section, GVTextBuffer* out,
                        SH_TEMPLATE_ARGS* args, int* status);
  // Appends the kept expansion when every flag answers as it did; false otherwise.
  static bool Replay(const Expansion& kept, GVTextBuffer* out, SH_TEMPLATE_ARGS* args, int* status);

  // A few kept expansions a section: its flags rarely change within a page.
  static constexpr size_t kKeptPerSection = 4;
  std::map<std::wstring, std::vector<Expansion>, std::less<>> sections_;
};

// A text buffer freed with its holder.
class GVOwnedTextBuffer {
 public:
  GVOwnedTextBuffer() = default;
  ~GVOwnedTextBuffer() { KcTextBufFree(&buffer_); }
  GVOwnedTextBuffer(const GVOwnedTextBuffer&) = delete;
  GVOwnedTextBuffer& operator=(const GVOwnedTextBuffer&) = delete;
  GVTextBuffer* get() { return &buffer_; }
  // The text, empty before the first append.
  const wchar_t* text() const { return buffer_.text ? buffer_.text : L""; }
  int32_t length() const { return buffer_.length; }

 private:
  GVTextBuffer buffer_ = {};
};

// The template text behind its byte-order mark, zero-terminated, from the module this
// code is in; null when the resource is missing. Mapped for the module's life.
const wchar_t* gvScriptTemplateText();

// The text buffer in the ANSI code page, zero-terminated, freed with KcDelete; null
// without memory. An empty buffer gives an empty text.
char* GVTextBufToMultiByte(const GVTextBuffer* buffer);
