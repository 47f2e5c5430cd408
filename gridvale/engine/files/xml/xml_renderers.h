// The XML export of a report: the options one export runs with, the renderers of the
// data document, its XML Schema and its DTD, and the scope that runs a renderer with
// the report's evaluation row at the first row.
//
// A renderer owns its options record. It is used once: construct, Run through a
// GVRenderScope, one output operation (to a file or to a string), destroy. Without an
// export template the renderer writes a default one from the report's columns and
// groups. A template that does not parse makes Render fail and leaves the parse
// messages as the instance's last XML error text.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <string_view>

#include "core/messages.h"
#include "kxcommon/kc_ckx_string.h"
#include "kxcommon/kc_string.h"

struct GVInstance;
class GVXML;
class GVXMLSchema;
struct IKcXmlNode;

struct GVXMLExportOptions {
  // Filled from the report's export settings and its current template.
  explicit GVXMLExportOptions(GVInstance* instance);
  ~GVXMLExportOptions();
  GVXMLExportOptions(const GVXMLExportOptions&) = delete;
  GVXMLExportOptions& operator=(const GVXMLExportOptions&) = delete;

  GVInstance* instance = nullptr;
  GVXML* document = nullptr;      // owned unless parentOptions is set
  GVXMLSchema* schema = nullptr;  // the generator the parser made; owned
  CKX_String version;             // "1.0"
  CKX_String encoding;            // empty: "UTF-16LE"
  CKX_String templateText;
  CKX_String schemaLocation;  // the external schema or DTD the output points to
  CKX_String rootName;        // "table" unless the template's options name one
  CKX_String namespaceUri;
  CKX_String namespacePrefix;
  CKX_String dtdText;
  CKX_String templateName;
  int32_t metadataType = 0;  // 0 none, 1 XML Schema, 2 DTD
  int32_t saveMetadata = 0;  // 0 in the document, 1 in a file beside it
  int32_t headGroups = 1;
  int32_t includeWhitespace = 0;
  int32_t expandEmptyTags = 0;
  GVXMLExportOptions* parentOptions = nullptr;
  IKcXmlNode* parentNode = nullptr;        // where a nested report's rows go in the parent's document; not owned
  IKcXmlNode* parentSchemaNode = nullptr;  // not owned
  CKX_String nestedElementName;
  // Rows written as text (GVXMLGVTemplateParser): the document holds `rowMarker`
  // where the rows stand, and its writer's text takes `rowText` in its place.
  std::wstring rowMarker;
  std::wstring rowText;
  std::wstring rowFailure;  // a character the rows' text could not hold, described

  // The encoding to write: the options' own, else "UTF-16LE".
  CKX_String EffectiveEncoding() const;

 private:
  void ReadSchemaOptions(IKcString* text);
};

class GVXMLRendererBase {
 public:
  GVXMLRendererBase(GVXMLExportOptions* options);
  virtual ~GVXMLRendererBase();
  GVXMLRendererBase(const GVXMLRendererBase&) = delete;
  GVXMLRendererBase& operator=(const GVXMLRendererBase&) = delete;

  // Fills the options' document (or the DTD text); a COM status.
  virtual HRESULT Render();
  virtual HRESULT RenderToFile(IKcString* path, IKcString* encoding) = 0;
  virtual HRESULT RenderToString(CKX_String* out) = 0;
  GVXMLExportOptions* Options() const { return options_; }

 protected:
  virtual HRESULT Build() = 0;
  // The default template of the report for the root name.
  virtual HRESULT BuildDefaultTemplate(IKcString* rootName, CKX_String* out);
  // Loads the options' template text into `scratch`; a failure's messages become the
  // instance's last XML error text.
  HRESULT LoadTemplate(GVXML* scratch);

  GVInstance* instance_;
  GVXMLExportOptions* options_;
};

class GVXMLRenderer final : public GVXMLRendererBase {
 public:
  using GVXMLRendererBase::GVXMLRendererBase;
  HRESULT RenderToFile(IKcString* path, IKcString* encoding) override;
  HRESULT RenderToString(CKX_String* out) override;
  // The text RenderToString makes, in three parts (`document` holds what `head` and
  // `tail` view; `rows` is valid while the renderer is), for a caller that copies the
  // parts where the text goes.
  HRESULT RenderToParts(CKX_String* document, std::wstring_view* head, std::wstring_view* rows,
                        std::wstring_view* tail);

 protected:
  HRESULT Build() override;

 private:
  HRESULT ApplyInternalSubset();
  // The document's text with `encoding` declared, split around the rows written as
  // text (`rows` and `tail` empty when the rows are nodes).
  HRESULT Parts(IKcString* encoding, CKX_String* document, std::wstring_view* head, std::wstring_view* rows,
                std::wstring_view* tail);
  // RenderToFile of rows written as text.
  HRESULT RowsToFile(IKcString* path, IKcString* encoding);
};

class GVXSDRenderer : public GVXMLRendererBase {
 public:
  using GVXMLRendererBase::GVXMLRendererBase;
  HRESULT RenderToFile(IKcString* path, IKcString* encoding) override;
  HRESULT RenderToString(CKX_String* out) override;

 protected:
  HRESULT Build() override;
};

class GVDTDRenderer final : public GVXSDRenderer {
 public:
  using GVXSDRenderer::GVXSDRenderer;
  HRESULT RenderToFile(IKcString* path, IKcString* encoding) override;
  HRESULT RenderToString(CKX_String* out) override;
};

// Runs a renderer with the instance's evaluation row at 0, restored afterwards. The
// outermost scope of an export clears the instance's last XML error text first; a
// value that XML cannot hold (GVXMLCheckValue) makes it fail with that value's row and
// column as the error text.
class GVRenderScope {
 public:
  GVRenderScope(GVXMLRendererBase* renderer, GVInstance* instance) : renderer_(renderer), instance_(instance) {}
  HRESULT Run();

 private:
  GVXMLRendererBase* renderer_;
  GVInstance* instance_;
};

// Whether an encoding holds every character (a Unicode one, or none named: UTF-16).
bool GVXMLHoldsEveryCharacter(const CKX_String& encoding);

// The template an export without one writes: an element `root` with one `root`_row
// element per row (grouped reports: per first-level group, the group's columns, then
// `root`_group1 ... down to the detail band's element) holding one element per column.
std::wstring GVXMLDefaultTemplateText(GVInstance* instance, const std::wstring& root, const std::wstring& version);

// false when `text` holds a character XML cannot hold (a control other than TAB, CR and
// LF, U+FFFE, U+FFFF or a surrogate without its partner); the first such value of the
// export in progress is noted with its row (1-based, 0 for none) and what it belongs to.
bool GVXMLCheckValue(const std::wstring& text, int32_t row, const std::wstring& owner);
// true when `text` holds only characters XML can hold; notes nothing.
bool GVXMLHoldsText(const std::wstring& text);

// The instance's last XML error text: GVXMLLastErrorText and GVXMLSetLastErrorText
// (core/messages.h).
