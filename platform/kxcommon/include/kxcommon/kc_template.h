// The template expander: turns the client-script template, or one of its sections,
// into script text through an argument object that answers flags and letters.
//
// Template language (lines end with CR LF, a lone LF is accepted too):
// - "#s NAME" at the start of a line opens a section; its text runs to "#es", on the
//   same line (a one-line section, one blank after the name is dropped) or at the
//   start of a later line (the rest of that line is a comment). Text outside sections
//   is never copied by KcTemplateExpandSection.
// - a line "#ifdef FLAG" ... a line "#endif": the lines between are copied only when
//   the flag is on; the rest of both directive lines is a comment. Not nested.
// - "#if FLAG text#eif": the text is copied only when the flag is on; the flag name
//   ends at the first character that is not a letter, digit or "_". On a line of its
//   own (nothing after the name) it spans the following lines up to a line "#eif".
//   It may stand inside a block condition, not inside another inline condition.
// - "$" and one character: the argument object's text for it (none: nothing);
//   "$$" gives "$" and "$#" gives "#". A "$" that ends the text is copied as it stands.
#pragma once

#include "kxcommon/kc_base.h"
#include "kxcommon/kc_textbuf.h"

// Results of the expansions. On an error the output buffer is left as it was.
#define KC_TEMPLATE_OK 0
#define KC_TEMPLATE_EINVAL (-1)         // null template, buffer or section name
#define KC_TEMPLATE_ENOSECTION (-2)     // no section of that name
#define KC_TEMPLATE_EUNTERMINATED (-3)  // a section, condition or flag name not ended
#define KC_TEMPLATE_ENESTING (-4)       // a condition inside one it may not be in, or a stray end
#define KC_TEMPLATE_ENOMEM (-5)

#ifdef __cplusplus
// What the template asks for. Implemented by the page writers; neither call may throw.
class KcTemplateArgs {
 public:
  // Nonzero when the flag (zero-terminated, as the template spells it) is on.
  virtual int IsFlagSet(const wchar_t* flag) = 0;
  // The text for `letter`, or null for none; valid until the next call.
  virtual const wchar_t* GetArgument(wchar_t letter) = 0;

 protected:
  ~KcTemplateArgs() = default;
};

// The engine: operation 1 expands a whole text, operation 2 one named section of it;
// both append to `out`. A null argument object answers every flag 0 and every letter
// none.
// An expander remembers where it found each section of the last text it was given, by
// the text's address: a text must stay unchanged at its address while the expander
// lives, so a caller that frees or rewrites its texts uses an expander per text.
class KcTemplateExpander {
 public:
  virtual void Destroy() = 0;
  virtual int ExpandText(const wchar_t* text, GVTextBuffer* out, KcTemplateArgs* args) = 0;
  virtual int ExpandSection(const wchar_t* text, const wchar_t* section, GVTextBuffer* out, KcTemplateArgs* args) = 0;

 protected:
  ~KcTemplateExpander() = default;
};
#else
typedef struct KcTemplateExpander KcTemplateExpander;
#endif

// A new engine (null without memory); `owner` is kept for the caller's own use.
KCAPI KcTemplateExpander* KcTemplateExpanderCreate(void* owner);
// Frees an engine; null is ignored.
KCAPI void KcTemplateExpanderDestroy(KcTemplateExpander* engine);
