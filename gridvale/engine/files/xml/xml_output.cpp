// The output facade's XML operations: the data document, its XML Schema and DTD as
// text, and the XML file of save-as type 17 with its schema or DTD beside it.
#include <windows.h>

#include <stdint.h>
#include <wchar.h>

#include <memory>
#include <new>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/instance.h"
#include "model/settings/template_lists.h"
#include "files/xml/export_lookups.h"
#include "files/xml/xml_nodes_internal.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_service.h"
#include "model/gridvale.h"
#include "files/gridvale_renderer.h"
#include "expr/syntax_writer.h"
#include "rowstore/table_data.h"

namespace {

enum Kind { kData, kSchema, kDtd };

// A DTD of its own in the current template makes the generated one pointless.
void ClearDtdOfOwnTemplate(GVXMLExportOptions* options) {
  // Only type 2, the DTD, is affected; a schema setting passes through unchanged.
  if (options->metadataType != 2) return;
  IGV_ExportDataXMLTemplate* current = GVXMLCurrentTemplate(options->instance);
  if (!current) return;
  // One of the three with text is enough, and an empty string counts as absent.
  for (IKcString* text : {current->GetPublicId(), current->GetSystemId(), current->GetInternalSubset()})
    if (text && *GVXMLText(text)) options->metadataType = 0;
}

// The file name after the last folder separator.
std::wstring FilePart(const std::wstring& path) {
  // Both slash kinds separate folders, so "out\a/b.xml" gives "b.xml". A path that ends in a
  // separator gives an empty name.
  const size_t at = path.find_last_of(L"\\/");
  return at == std::wstring::npos ? path : path.substr(at + 1);
}

// The class depends on kind alone, not on the metadata type in the options. GenerateXML relies on
// kData giving a GVXMLRenderer.
std::unique_ptr<GVXMLRendererBase> MakeRenderer(Kind kind, GVXMLExportOptions* options) {
  switch (kind) {
    case kSchema:
      return std::make_unique<GVXSDRenderer>(options);
    case kDtd:
      return std::make_unique<GVDTDRenderer>(options);
    default:
      return std::make_unique<GVXMLRenderer>(options);
  }
}

// The renderer of an export, run; null when it failed.
std::unique_ptr<GVXMLRendererBase> RunExport(GVInstance* instance, Kind kind) {
  auto* options = new (std::nothrow) GVXMLExportOptions(instance);
  if (!options) return nullptr;
  if (kind == kSchema) options->metadataType = 1;
  if (kind == kDtd) options->metadataType = 2;
  // Must come after the two assignments above, which would otherwise put type 2 back. For kDtd the
  // type may drop to 0 here, but the DTD renderer is still the one made.
  ClearDtdOfOwnTemplate(options);
  // Only a data document refers to a metadata file, and only when one is to be saved beside it.
  if (kind == kData && options->saveMetadata == 1 && options->metadataType)
    GVXMLMetadataFileName(options->templateName.GetObject(), options->metadataType, &options->schemaLocation);
  std::unique_ptr<GVXMLRendererBase> renderer = MakeRenderer(kind, options);
  // The scope is a temporary and ends with this statement; callers ask the returned renderer for
  // its output after that.
  if (FAILED(GVRenderScope(renderer.get(), instance).Run())) return nullptr;
  return renderer;
}

// A file name as a relative URI reference: the characters a URI takes as they are stay,
// every other one (blanks, "%", "#", "?", "\\", controls, non-ASCII characters) is
// percent-encoded in UTF-8.
std::wstring UriReference(const wchar_t* name) {
  static const wchar_t kKept[] = L"-._~!$&'()*+,;=:@/";
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring out;
  for (const wchar_t* c = name ? name : L""; *c; ++c) {
    // wcschr would also match the terminating zero, but the loop ends before a zero gets here.
    if ((*c >= L'a' && *c <= L'z') || (*c >= L'A' && *c <= L'Z') || (*c >= L'0' && *c <= L'9') || wcschr(kKept, *c)) {
      out += *c;
      continue;
    }
    uint32_t code = *c;
    // Looking one character ahead stays inside the string, since after the last character comes
    // the terminator, which is no low surrogate. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200
    // = 0x1F600, and the extra step skips its second half.
    if (IS_HIGH_SURROGATE(c[0]) && IS_LOW_SURROGATE(c[1])) {
      code = 0x10000u + ((c[0] - 0xD800u) << 10) + (c[1] - 0xDC00u);
      ++c;
    }
    unsigned char bytes[4];
    int n = 0;
    // The value picks the UTF-8 length, one to four bytes. A blank (0x20) stays one byte and
    // becomes %20; 0xE9 takes two, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, and becomes %C3%A9.
    if (code < 0x80) {
      bytes[n++] = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
      bytes[n++] = static_cast<unsigned char>(0xC0 | (code >> 6));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes[n++] = static_cast<unsigned char>(0xE0 | (code >> 12));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
      bytes[n++] = static_cast<unsigned char>(0xF0 | (code >> 18));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
      bytes[n++] = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    // The high four bits give the first hex digit and the low four the second.
    for (int i = 0; i < n; ++i) out += {L'%', kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
  }
  return out;
}

// The text of an export, or empty when it failed; the service's own string, not a copy
// of it, since a large export's text is tens of megabytes.
CKX_String ExportText(GVInstance* instance, Kind kind) {
  // A failed run and a failed rendering both end in an empty holder, which Append turns into no
  // output at all.
  std::unique_ptr<GVXMLRendererBase> renderer = RunExport(instance, kind);
  CKX_String text;
  if (!renderer || FAILED(renderer->RenderToString(&text))) return CKX_String();
  return text;
}

void Append(GVInstance* instance, std::initializer_list<std::wstring_view> parts, KCPOOL pool, KCSUBPOOL subPool,
            wchar_t** out, uint32_t* length, uint32_t* capacity) {
  // The three out parameters describe one growing buffer, so all of them are needed.
  if (!out || !length || !capacity) return;
  // Pool and sub-pool are chosen together: without a caller's pool both come from the instance,
  // and the caller's sub-pool is ignored. Empty parts are skipped. A failed append ends the loop
  // and leaves the earlier parts in the buffer, with no status for the caller.
  for (std::wstring_view part : parts)
    if (!part.empty() && !gvBufAppendTextOf(pool ? pool : instance->pool, pool ? subPool : instance->subPool, out,
                                            capacity, length, part.data(), part.size()))
      return;
}

void Append(GVInstance* instance, const CKX_String& text, KCPOOL pool, KCSUBPOOL subPool, wchar_t** out,
            uint32_t* length, uint32_t* capacity) {
  const wchar_t* chars = text.GetText();
  if (chars) Append(instance, {std::wstring_view(chars)}, pool, subPool, out, length, capacity);
}

}  // namespace

void GVGridvaleRenderer::GenerateXML(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                                     uint32_t* capacity) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return;
  // The parts go where the text goes, so that a large export's rows are copied once.
  std::unique_ptr<GVXMLRendererBase> renderer = RunExport(instance, kData);
  // The views own no characters, so the document and the renderer are kept in scope until Append
  // has copied the parts.
  CKX_String document;
  std::wstring_view head, rows, tail;
  if (renderer && SUCCEEDED(static_cast<GVXMLRenderer*>(renderer.get())->RenderToParts(&document, &head, &rows, &tail)))
    Append(instance, {head, rows, tail}, pool, subPool, text, length, capacity);
}

void GVGridvaleRenderer::GenerateXSD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                                     uint32_t* capacity) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (instance) Append(instance, ExportText(instance, kSchema), pool, subPool, text, length, capacity);
}

void GVGridvaleRenderer::GenerateDTD(KCPOOL pool, KCSUBPOOL subPool, wchar_t** text, uint32_t* length,
                                     uint32_t* capacity) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (instance) Append(instance, ExportText(instance, kDtd), pool, subPool, text, length, capacity);
}

// Writes the data file first and then, if asked for, the schema or DTD in a second run with
// options of its own. Success returns the row count, a failure one of the GV_OUTPUT codes.
int32_t GVGridvaleRenderer::SaveAsXMLFile(const wchar_t* fileName) {
  GVInstance* instance = report_ ? report_->Instance() : nullptr;
  if (!instance) return GV_OUTPUT_NOTHING;
  if (!fileName || !*fileName) return GV_OUTPUT_FILE_ERROR;
  auto* options = new (std::nothrow) GVXMLExportOptions(instance);
  if (!options) return GV_OUTPUT_FILE_ERROR;
  ClearDtdOfOwnTemplate(options);
  const std::wstring file = FilePart(fileName);
  if (!options->templateName.HasText()) {
    // The default template is named after the file, where that makes an XML name.
    std::wstring name = file.substr(0, file.find(L'.'));
    // The name was cut at the first dot, not the last, so "Sales report.v2.xml" becomes
    // "Sales_report". A file such as "2nd.xml" gives "2nd", which is no XML name because of its
    // leading digit, and the template name stays unset.
    for (wchar_t& c : name)
      if (c == L' ') c = L'_';
    const CKX_String candidate(name.c_str());
    if (!name.empty() && GVXMLIsValidName(candidate.GetObject())) options->templateName = candidate;
  }
  // Read after ClearDtdOfOwnTemplate, so a template with its own DTD gives 0 here and no second
  // file is written.
  const int32_t metadata = options->metadataType;
  const bool external = options->saveMetadata == 1 && (metadata == 1 || metadata == 2);
  const CKX_String path(fileName), filePart(file.c_str());
  // The document gets a name built from the bare file name, while the file itself is later created
  // from the full path. Both go through GVXMLMetadataFileName with the same type, which keeps the
  // reference and the file in step.
  if (external && FAILED(GVXMLMetadataFileName(filePart.GetObject(), metadata, &options->schemaLocation)))
    return GV_OUTPUT_FILE_ERROR;
  // The document names its metadata file by a URI reference, which a reader resolves.
  if (external) options->schemaLocation.AssignText(nullptr, UriReference(options->schemaLocation.GetText()).c_str());
  // Kept for the second run, whose fresh options know nothing of a name derived from the file.
  const CKX_String templateName = options->templateName;
  GVXMLRenderer renderer(options);
  if (FAILED(GVRenderScope(&renderer, instance).Run())) return GV_OUTPUT_FILE_ERROR;
  const CKX_String encoding = options->EffectiveEncoding();
  if (FAILED(renderer.RenderToFile(path.GetObject(), encoding.GetObject()))) return GV_OUTPUT_FILE_ERROR;
  // The data file is already written at this point, so a failure from here on reports an error but
  // leaves that file in place.
  if (external) {
    CKX_String metadataPath;
    if (FAILED(GVXMLMetadataFileName(path.GetObject(), metadata, &metadataPath))) return GV_OUTPUT_FILE_ERROR;
    auto* second = new (std::nothrow) GVXMLExportOptions(instance);
    if (!second) return GV_OUTPUT_FILE_ERROR;
    // Set explicitly so that the second run describes the same kind of metadata the document
    // refers to.
    second->metadataType = metadata;
    // Gives both files the same template name when the settings provide none.
    if (!second->templateName.HasText()) second->templateName = templateName;
    std::unique_ptr<GVXMLRendererBase> schema = MakeRenderer(metadata == 1 ? kSchema : kDtd, second);
    if (FAILED(GVRenderScope(schema.get(), instance).Run())) return GV_OUTPUT_FILE_ERROR;
    const CKX_String schemaEncoding = second->EffectiveEncoding();
    if (FAILED(schema->RenderToFile(metadataPath.GetObject(), schemaEncoding.GetObject()))) return GV_OUTPUT_FILE_ERROR;
  }
  // An instance without row data still counts as a successful save, with 0 rows.
  return instance->rowData ? instance->rowData->RowCount(0) : 0;
}
