// The setup package through WiX: heat harvests the built assembly's folder {W}\bin into
// productlist.wxs beside a copy of the installation's template nvoassembly.wxs, both are
// rewritten (new GUIDs, the product's names), and candle and light compile and link them
// into the setup file.
#include <windows.h>

#include <string>

#include "deploy/as_deployment.h"
#include "mg_batch_run.h"
#include "mg_build_files.h"

namespace {

using kxmg::BatchText;
using kxmg::NewGuidText;
using std::string;
using std::wstring;

// Each `from`, one after the other, becomes what `to` gives for it.
template <typename Make>
void ReplaceEach(string& text, const string& from, Make to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != string::npos) {
    const string value = to();
    text.replace(at, from.size(), value);
    at += value.size();
  }
}

string XmlEscape(const string& value) {
  string out;
  for (const char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The text from its first "<" on (a byte-order mark or other leading bytes dropped).
string FromFirstTag(string text) {
  const size_t first = text.find('<');
  text.erase(0, first == string::npos ? text.size() : first);
  return text;
}

// Rewrites the file in place; a file that cannot be read is left as it is.
template <typename Patch>
void Rewrite(const wstring& path, Patch patch) {
  bool read = false;
  const string text = kxmg::ReadFileBytes(path, &read);
  if (read) kxmg::WriteFileBytes(path, patch(text));
}

}  // namespace

string KXCSTRANSDeployment::PatchProductListText(string text) {
  text = FromFirstTag(std::move(text));
  ReplaceEach(text, "PUT-GUID-HERE", NewGuidText);
  ReplaceEach(text, "SourceDir", [] { return string("bin"); });
  return text;
}

string KXCSTRANSDeployment::PatchTemplateText(string text) const {
  text = FromFirstTag(std::move(text));
  // The values go in as the template's declared encoding has them.
  const size_t declarationEnd = text.compare(0, 5, "<?xml") == 0 ? text.find("?>") : string::npos;
  string declaration = declarationEnd == string::npos ? string() : text.substr(0, declarationEnd);
  for (char& c : declaration) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  const UINT codePage = declaration.find("utf-8") != string::npos ? CP_UTF8 : CP_ACP;
  const auto value = [codePage](const CKX_String& field, const wstring& otherwise) {
    const wstring given = TextOf(field);
    return XmlEscape(kxmg::CodePageText(given.empty() ? otherwise : given, codePage));
  };
  const string product = value(settings_->productName, assemblyFileName_);
  const string company = value(settings_->companyName, L"Talvern");
  const string version = value(settings_->productVersionText, L"1.0");
  ReplaceEach(text, "$GUID$", NewGuidText);
  ReplaceEach(text, "$ProductName$", [&] { return product; });
  ReplaceEach(text, "$Company$", [&] { return company; });
  ReplaceEach(text, "$Version$", [&] { return version; });
  return text;
}

wstring KXCSTRANSDeployment::HarvestScriptText() const {
  return L"xcopy /H /Y \"%KXNET_HOME%\\bin\\nvoassembly.wxs\"\n"
         L"\"%KXNET_HOME%\\bin\\heat.exe\" dir \"" +
         BatchText(workFolder_) +
         L"\\bin\" -gg -sfrag -scom -sreg -suid -cg MyGroup -template fragment -out productlist.wxs\n";
}

wstring KXCSTRANSDeployment::CompileScriptText() const {
  return L"xcopy /D /Y \"%KXNET_HOME%\\kxmsi\\Bitmaps\\*.*\" Bitmaps\\\n"
         L"xcopy /D /Y \"%KXNET_HOME%\\bin\\License.rtf\"\n"
         L"\"%KXNET_HOME%\\bin\\candle\" -fips nvoassembly.wxs productlist.wxs\n"
         L"\"%KXNET_HOME%\\bin\\light\" nvoassembly.wixobj productlist.wixobj -ext WixUIExtension -ext "
         L"WixIIsExtension -loc \"%KXNET_HOME%\\bin\\wixui_en-us.wxl\"  -out \"" +
         BatchText(setupFile_) + L"\"";
}

int32_t KXCSTRANSDeployment::BuildSetupPackage() {
  const wstring& W = workFolder_;
  // One step: its batch run, then its line in the log. A batch file that was not written is
  // not run (an earlier build's, kept after its failure, would run in its place): the step fails.
  auto step = [&](const wstring& batch, bool written) -> int32_t {
    const int32_t code = written ? Run(batch, false) : kxmg::kBatchNotStarted;
    if (code == -1) return -1;
    if (code != 0) {
      WriteLog(L"Error: Generating the MSI file failed.\n");
      return 0;
    }
    WriteLog(L"Generating the MSI file succeeded.\n");
    if (!DeleteFileW(batch.c_str())) WriteLog(L"Warning: Cannot delete the " + batch + L" file.\n");
    return 1;
  };

  const wstring harvest = W + L"\\mymkmsi.bat";
  int32_t result = step(harvest, kxmg::WriteAnsiTextFile(harvest, HarvestScriptText()));
  if (result != 1) return result;

  Rewrite(W + L"\\productlist.wxs", [](const string& text) { return PatchProductListText(text); });
  Rewrite(W + L"\\nvoassembly.wxs", [this](const string& text) { return PatchTemplateText(text); });

  const wstring compile = W + L"\\compilewix.bat";
  const bool written = kxmg::WriteAnsiTextFile(compile, CompileScriptText());
  if (!written) WriteLog(L"Error: Cannot create compile file to generate the MSI file.");
  return step(compile, written);
}
