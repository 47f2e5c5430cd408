// The report objects of the label, crosstab and rich-text presentation styles.
// Each overrides the hooks of its style; the style's own behaviour is added here
// by the presentation-style code. The report model makes them through its style
// requests (model/style_requests.h).
#pragma once

#include <string>
#include <vector>

#include "model/gridvale.h"
#include "styles/labels.h"

struct GVExprNode;
struct GVGobRecord;

// A crosstab report: its crosstab functions (crosstabsum and the rest) reduce the data
// columns of one value. Table column c beyond the row columns shows value
// ((c - row columns) mod value count), or the value count when that is 0; its header
// texts are read from the table's crosstabdata texts.
class GVCrosstabGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  // Destroys the template the report made.
  ~GVCrosstabGV() override;
  // Binds as the base report does; a report in the form of a generated crosstab is
  // then known as one (gvCrosstabNoteComputedRows).
  int Bind() override;
  // Keeps `made` as the instance's template (its crosstab source) for the report's
  // lifetime.
  void AdoptTemplate(GVInstance* made);
  GVInstance* Template() const { return template_; }

  // An object copied from the template, with the values the copy owns.
  struct Copy {
    GVGobRecord* record = nullptr;
    GVGobRecord* templateObject = nullptr;
    std::vector<GVExprNode*> owned;
  };
  std::vector<Copy>& Copies() { return copies_; }

  // The crosstab's run-time state: its source rows were taken from the kept source
  // (the definition dialog), its definition was changed at run time, its source names
  // were changed at run time (a dynamic crosstab is then rebuilt by its next retrieve).
  enum : uint32_t { SourceFromCache = 0x8, DefinitionChanged = 0x10000, SourceRenamed = 0x20000 };
  uint32_t& CrosstabFlags() { return crosstabFlags_; }

  // The source rows a generated crosstab keeps for computing it again: the source
  // report's syntax and the temporary compound file its rows were written into (empty
  // when no file could be made).
  struct SourceCache {
    std::wstring syntax;
    std::wstring streamFile;
  };
  SourceCache& Source() { return source_; }
  // 1 when `column` is a data column of value `group` (both from 1).
  int CrosstabColumnInGroup(int column, int group) override;
  // 1 when `column` is a data column of value `group` whose header at `level` (1 the
  // innermost) is `text`: with more than two column levels, the headers from the
  // outermost down to that level run together.
  int CrosstabColumnInGroup3(int column, int group, int level, const wchar_t* text) override;

  // The table a generated crosstab's definition reads: the columns of the source it was
  // computed from, named by the definition's source names (a report of the kept source's
  // syntax, made on first need); null for a report that keeps no source.
  GVTableData* CrosstabSourceTable() override;

  // A modify of the template: `gob`, a template object a request changed, is noted; a
  // null `gob` (the requests have run) shows the noted changes at once, the shown
  // crosstab rebuilt in place from the rows it was computed from in the template's look.
  void ModifyCrosstabGob(GVModifyContext* context, GVGob* gob) override;

  // New source names (an empty text removes them): refused when they are not valid
  // names or the definition lists do not read over the columns so named. A report over
  // its source rows renames its columns at once; a generated crosstab's kept source
  // takes them into its syntax, so that the next computation names its columns so.
  int RenameCrosstabSource(GVInstance* also, const wchar_t* names) override;

  // A copy of `templateText` in which every "@" and the characters after it up to the
  // next blank (or the end) are replaced by `text`.
  static std::wstring ExpandPlaceholders(const std::wstring& text, const std::wstring& templateText);

 private:
  struct Shape {
    int rowColumns = 0, valueCount = 0, levels = 0;
  };
  bool ReadShape(Shape* shape);
  // The header lists of the data columns, read again when the crosstabdata texts change.
  const std::vector<std::vector<std::wstring>>& Headers(int dataColumns);

  GVInstance* template_ = nullptr;
  // The report CrosstabSourceTable answers from, and the kept syntax it was made of.
  GVInstance* definer_ = nullptr;
  std::wstring definerSyntax_;
  bool templateChanged_ = false;
  bool applyingTemplate_ = false;
  uint32_t crosstabFlags_ = 0;
  std::vector<Copy> copies_;
  SourceCache source_;
  const void* headersOf_ = nullptr;
  std::vector<std::vector<std::wstring>> headers_;
};

class GVRichTextGV : public GVGridvale {
 public:
  using GVGridvale::GVGridvale;
  ~GVRichTextGV() override;
  // Binds as the base report does, makes an empty background band object when the
  // report has none (the rich-text control paints over it) and the field lists the
  // control receives (styles/richtext_report.h).
  int Bind() override;
};

// The report object of the instance's presentation style, in `*made` (null when memory
// ran out): true for the label, crosstab and rich-text styles, false (nothing made) for
// the styles the base report object serves.
bool gvMakeStyleReport(GVInstance* instance, GVGridvale** made);
