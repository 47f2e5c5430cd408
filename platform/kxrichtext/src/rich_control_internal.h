// One control window of the module: its state, the rich-edit window that holds the
// document, and the handling of the private messages.
#pragma once

#include <windows.h>

#include <richedit.h>

#include <map>
#include <string>
#include <vector>

#include <kxrichtext/kxrichtext.h>

namespace kxrtc {

// A record of a message whose wParam is its size: null unless the size matches.
template <class Record>
const Record* sizedRecord(WPARAM size, LPARAM pointer) {
  if (size != sizeof(Record) || !pointer) return nullptr;
  return reinterpret_cast<const Record*>(pointer);
}

class RichControl {
 public:
  // Makes the state of a window that is being created; false when the rich-edit
  // window cannot be made (the creation then fails).
  static bool Create(HWND window);
  // The live control of a window, or null; found in the module's own table, never
  // through the window's property.
  static RichControl* Of(HWND window);

  // Ends the control at WM_NCDESTROY; the object is gone afterwards.
  void Destroy();
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND Editor() const { return editor_; }
  // The option's value, or its default when it was never set.
  LPARAM Option(UINT option) const;

 private:
  struct Field {
    std::wstring name;
    std::wstring expression;
    std::wstring format;
  };
  // An input field of the bound report: a column (its table column) or a computed field.
  struct ReportField {
    std::wstring name;
    void* object = nullptr;
    bool column = false;
    int32_t columnNumber = 0;
    const wchar_t* format = nullptr;  // the engine's copy, kept with the report
  };
  struct Report {
    void* services = nullptr;
    void* externals = nullptr;
    void* instance = nullptr;
    std::wstring detailText;
    std::vector<ReportField> fields;
  };

  RichControl(HWND window, HWND editor, HGLOBAL property);

  bool SetDocument(const wchar_t* text);
  int LoadText(const wchar_t* text);
  int LoadFile(const wchar_t* path);
  int LoadDocument(const KXRTC_DOCUMENT* document);
  int LoadValue(const void* value);  // a document or a file path (3165, 3166)
  int MeasureTwips(int widthTwips);
  int Print(WPARAM size, LPARAM request, bool documentOrFile);
  int SelectPart(int part);
  // 3027: the header (1, 1) or footer (1, 0) edited, or the detail again (0, 0).
  int EditHeaderFooter(WPARAM on, LPARAM header);
  // 3000: a file of a KXRTC_FILE_* format inserted at the caret.
  int InsertFile(WPARAM format, const wchar_t* path);
  // 3009: the picture file's picture inserted at the caret of the part edited, as an edit.
  int InsertPicture(const wchar_t* path);
  // 3060: the "Computed Field" dialog (field_dialog.cpp); 1 when a field went in.
  int FieldDialog();
  int SetPartText(int part, const wchar_t* text);
  int DefineField(WPARAM size, LPARAM definition);
  // 3115: every <<name>> of the three parts removed, with a computed definition of the name.
  int RemoveField(const wchar_t* name);
  // The bound report (report_document.cpp).
  int LoadReport(WPARAM size, LPARAM report);
  int FillFromRows(int32_t rows);
  int PrintPages(WPARAM size, LPARAM request);
  int DrawToSink(WPARAM size, LPARAM sink);
  int Preview(WPARAM size, LPARAM request);
  void EndPreview();
  // Tells the engine the bound report's preview is on or off; off shows the document.
  void SetReportPreview(bool on);
  // Draws the rows' pages on the request's device: `begin` gives each page's context
  // (null ends the pages with a failure), `end` closes it (false: a failure).
  template <class Begin, class End>
  int DrawPages(const KXRTC_PAGE_REQUEST& request, Begin&& begin, End&& end);
  // A row's document (rows from 1): the template with its fields' values; with a page
  // number the computed fields are asked for their page form and it stands in for it.
  std::wstring RowDocument(int32_t row, int32_t page);
  // A text (RTF or plain) with its input fields filled from the row (rows from 1); with a
  // page number the computed fields show it for their page calls.
  std::wstring FillFields(const std::wstring& text, int32_t row, int32_t page);
  // A part's text: the editor's while it is the current part.
  std::wstring PartText(int part) const;
  std::wstring FieldValue(const ReportField& field, int32_t row, bool pageForm);
  bool AppendDocument(const std::wstring& text);
  void PaintClient(HDC dc);
  void PaintPreview(HDC dc, const RECT& client);
  LRESULT CopyTo(const std::wstring& text, WPARAM size, LPARAM buffer) const;
  void ApplyOptions();
  void Notify(UINT code);
  // The selection's format properties (KXRTC_SEL_*): true when `property` is one.
  bool GetSelectionFormat(UINT property, LPARAM* value);
  bool SetSelectionFormat(UINT property, LPARAM value);

  HWND window_;
  HWND editor_;
  HGLOBAL property_;
  std::map<UINT, LPARAM> options_;
  KXRTC_FIELD_HOST fieldHost_ = {};
  std::vector<Field> fields_;
  Report report_;
  bool bound_ = false;
  int32_t rowsShown_ = 0;
  std::vector<HENHMETAFILE> previewPages_;  // the preview's sheets, while it is shown
  SIZE previewSheet_ = {};                  // a sheet's size on screen
  bool previewing_ = false;
  std::wstring parts_[3];  // the texts of the parts not being edited: 0 detail, 1 header, 2 footer
  int currentPart_ = 0;
  bool autoSelect_ = false;
  int requestedHeight_ = 0;
  std::wstring face_;  // the face name the last 3071 answered
  int quiet_ = 0;  // nonzero while the module itself changes the document  // pixels, from the last EN_REQUESTRESIZE
};

// The character format of a text that sets none: regular 10-point Arial.
CHARFORMAT2W PlainFormat();

// Texts and documents of the rich-edit window (rtf_text.cpp).
bool IsRtf(const wchar_t* text);
// Whether an RTF text's groups are balanced and close at its end.
bool RtfIsWellFormed(const wchar_t* text);
// Replaces the window's document; false for bad RTF (the document is then unchanged).
bool SetEditorText(HWND editor, const wchar_t* text);
// Reads a text file (UTF-16 with its mark, UTF-8 or the system's code page) of at most
// the module's file size; false when it cannot be read.
bool ReadTextFile(const wchar_t* path, std::wstring* text);
// Puts a text in place of the selection as an edit (it can be undone): RTF when `rtf`,
// else plain; false for bad RTF (the document is then unchanged).
bool InsertEditorText(HWND editor, const std::wstring& text, bool rtf);
// Puts a text (RTF or plain) at the end of the document; false for bad RTF.
bool AppendEditorText(HWND editor, const wchar_t* text);
std::wstring EditorRtf(HWND editor);
// The plain text with CR LF line ends.
std::wstring EditorPlainText(HWND editor);
// The text with one CR per paragraph mark, as character positions count it.
std::wstring EditorPositionText(HWND editor);

// Pictures (pictures.cpp). The rich-edit window writes a picture back only as an enhanced
// metafile and one of another form not at all: the module keeps every picture group as it
// came and puts it back where the window writes the picture's object.
// The RTF with each picture group ({\pict...}, or {\*\shppict...} with a {\nonshppict...}
// after it) cut out into `groups` and a mark left in its place.
std::wstring CutPictures(const std::wstring& rtf, std::vector<std::wstring>* groups);
// Each mark of the editor's text between `from` and `to` (-1: the end), in order, becomes an
// object drawing the next group and remembering it.
void PlacePictures(HWND editor, const std::vector<std::wstring>& groups, LONG from, LONG to);
// The editor's written RTF with each picture object's group as it came.
std::wstring RestorePictures(HWND editor, const std::wstring& written);
// The groups kept for the editor's objects go (a group kept again gets the same object mark).
void ForgetPictures(HWND editor);
// The picture group of a picture file (bitmap, PNG, JPEG, enhanced or placeable metafile,
// told by its content); false for a file of another kind or one that cannot be read.
bool PictureFileGroup(const wchar_t* path, std::wstring* group);
// The file's bytes, at most `limit` of them; false when it cannot be read or is larger.
bool ReadFileBytes(const wchar_t* path, std::string* bytes, size_t limit);

// The document as HTML (html_writer.cpp).
std::wstring WriteHtml(HWND editor, const RichControl& control);

}  // namespace kxrtc
