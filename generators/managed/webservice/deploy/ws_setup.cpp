// The setup package through WiX: the built web application and what it needs staged in
// {T}\_setup_, harvested by heat into productlist.wxs, the product source filled from the
// installation's template, both compiled and linked by candle and light into {V}.msi in the
// temporary folder, then the staging cleaned up.
#include <windows.h>

#include <string>

#include "deploy/ws_deployment.h"
#include "kxgenshare/kxgenshare_dotnet.h"
#include "kxgenshare/kxgenshare_names.h"
#include "mg_batch_run.h"
#include "mg_build_files.h"

namespace {

using std::string;
using std::wstring;

wstring Bat(const wstring& value) { return KXCSTRANSDeployment::BatchText(value); }

// A null text becomes an empty string, since a wstring cannot be built from a null pointer.
wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }

// Every `from` in the text becomes `to`.
void ReplaceAll(string& text, const string& from, const string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again and the loop ends. The searched text must not be empty, as an empty one
  // would match at every position.
  size_t at = 0;
  while ((at = text.find(from, at)) != string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

using kxmg::NewGuidText;
using kxmg::ReadFileBytes;
using kxmg::WriteFileBytes;

}  // namespace

// Works on the text alone, without file access, so PatchProductList and PatchSourceFile can share
// it; productList chooses between heat's output and the product template.
string KXCSTRANSDeployment::PatchWixText(string text, bool productList, const string& folderName,
                                         const string& virtualDirectory) {
  // Whatever stands before the first tag, such as a byte order mark, is dropped. A text with no
  // tag at all becomes empty.
  const size_t first = text.find('<');
  text.erase(0, first == string::npos ? text.size() : first);
  static const string placeholder = "PUT-GUID-HERE";
  size_t at = 0;
  while ((at = text.find(placeholder, at)) != string::npos) {
    // Every placeholder gets a GUID of its own, so no two elements end up sharing one.
    const string guid = NewGuidText();
    text.replace(at, placeholder.size(), guid);
    at += guid.size();
  }
  if (productList) {
    const size_t target = text.find("TARGETDIR");
    // Just the six letters TARGET are replaced, so TARGETDIR becomes INSTALLDIR, and this happens
    // in the first occurrence only.
    if (target != string::npos) text.replace(target, 6, "INSTALL");
    // heat writes its file sources below SourceDir. With the folder name in its place,
    // SourceDir\shop\a.aspx becomes _setup_\shop\a.aspx, which is found from the temporary folder
    // where the tools run.
    ReplaceAll(text, "SourceDir", folderName);
  } else {
    ReplaceAll(text, "$VirtualDirectory$", virtualDirectory);
    ReplaceAll(text, "$ProductName$", virtualDirectory);
    ReplaceAll(text, "$Version$", "1.0.0");
    ReplaceAll(text, "$Company$", "Norrant");
  }
  return text;
}

void KXCSTRANSDeployment::PatchProductList(const wstring& file, const wstring& folderName) {
  WriteFileBytes(file, PatchWixText(ReadFileBytes(file), true, kxmg::AnsiText(folderName), string()));
}

void KXCSTRANSDeployment::PatchSourceFile() {
  const wstring file = DeployTempFolder() + L"\\sourcefile.wxs";
  WriteFileBytes(file, PatchWixText(ReadFileBytes(file), false, string(), kxmg::AnsiText(virtualDirectory_)));
}

// The staging goes to _setup_ beside the web application folder, while heat looks for _setup_ in
// the folder the batch file runs in, so webAppFolder_ must lie directly in the temporary folder.
// Without settings nothing is written and the answer is false.
bool KXCSTRANSDeployment::WriteWixHarvestScript(const wstring& batchFile) {
  if (!settings_) return false;
  const NVOWebSettings& s = *settings_;
  const wstring& W = webAppFolder_;
  const wstring& V = virtualDirectory_;
  const wstring G = W + L"\\..\\" + V + L"_root\\file\\common\\";
  wstring text = ResourceCopyLines(G);
  for (size_t i = 0; i < static_cast<size_t>(assemblyCount_) && i < s.AssemblyFiles.size(); ++i) {
    const wstring assembly = Text(s.AssemblyFiles[i]);
    if (FileNameIsDotNetFrameworkDllName(assembly.c_str())) continue;
    text += L"xcopy /H /D /Y \"" + Bat(assembly) + L"\" \"" + Bat(W) + L"\\bin\\\"\n";
  }
  for (size_t i = 0; i < static_cast<size_t>(libraryCount_) && i < s.KXLibraryFiles.size(); ++i) {
    wstring runtime = Text(s.KXLibraryFiles[i]);
    // An empty name has no last character to change. Otherwise that character becomes d, so the
    // compiled library is copied and not its source: orders.kxl gives orders.kxd.
    if (runtime.empty()) continue;
    runtime.back() = L'd';
    text += L"xcopy /H /D /Y \"" + Bat(runtime) + L"\" \"" + Bat(G) + L"c\\~pl_\\\"\n";
  }
  for (const CKX_String& dll : s.Win32DllFiles)
    text += L"xcopy /H /D /Y \"" + Bat(Text(dll)) + L"\" \"" + Bat(W) + L"\\bin\\\"\n";
  const wstring w = Bat(W), v = Bat(V);
  text += L"if not exist \"" + w + L"\\..\\_setup_\\\" mkdir \"" + w + L"\\..\\_setup_\\\"\n";
  text += L"xcopy /D /Y /E \"" + w + L"\\..\\" + v + L"_root\\*.*\" \"" + w + L"\\..\\_setup_\\" + v + L"_root\\\"\n";
  text += L"xcopy /D /Y /E \"" + w + L"\\..\\" + v + L"\\*.*\" \"" + w + L"\\..\\_setup_\\" + v + L"\\\"\n";
  // With no destination, xcopy copies into the current folder, here the temporary one. The rename
  // that follows gives the file the name that PatchSourceFile opens.
  text += L" xcopy /D /Y \"%KXNET_HOME%\\bin\\ws_sourcefile.wxs\"\n";
  text += L"rename ws_sourcefile.wxs sourcefile.wxs \n";
  // heat comes last, so its exit code is the one the batch file ends with.
  text +=
      L"\"%KXNET_HOME%\\bin\\heat.exe\" dir _setup_ -srd  -gg -sfrag -scom -sreg -suid -cg MyGroup -template fragment "
      L"-out productlist.wxs\n";
  return WriteTextFile(batchFile, text);
}

bool KXCSTRANSDeployment::WriteWixCompileScript(const wstring& batchFile) {
  const wstring text =
      L"xcopy /D /Y \"%KXNET_HOME%\\bin\\wixui_installdir.wxs\"\n"
      L"xcopy /D /Y \"%KXNET_HOME%\\kxmsi\\Bitmaps\\*.*\" Bitmaps\\\n"
      L"xcopy /D /Y \"%KXNET_HOME%\\bin\\License.rtf\"\n"
      L"xcopy /D /Y \"%KXNET_HOME%\\bin\\MsiCA.dll\"\n"
      L"\"%KXNET_HOME%\\bin\\candle\" -fips wixui_installdir.wxs sourcefile.wxs productlist.wxs \n"
      L"\"%KXNET_HOME%\\bin\\light\" wixui_installdir.wixobj sourcefile.wixobj productlist.wixobj  -ext "
      L"WixUIExtension -ext WixIIsExtension -loc \"%KXNET_HOME%\\bin\\wixui_en-us.wxl\"  -out " +
      Bat(virtualDirectory_) + L".msi\n";
  if (WriteTextFile(batchFile, text)) return true;
  WriteLog(L"Error: Cannot create compile file to generate the MSI file.");
  return false;
}

int32_t KXCSTRANSDeployment::BuildSetupPackage() {
  const wstring T = DeployTempFolder();
  const wstring& V = virtualDirectory_;
  // One step: its batch run with the log closed, then its line in the log. A batch file that
  // could not be written is not run (the interpreter's "call" of a missing file can answer
  // 0, which would pass for a success).
  auto step = [&](const wstring& batch, bool written) -> int32_t {
    if (!written) {
      WriteLog(L"Error: Generating the MSI file failed.\n");
      return 0;
    }
    WSBatchRun run;
    run.batchFile = batch;
    run.workFolder = T;
    CloseLog();
    const int32_t code = RunBatch(run);
    // -1 is handed on at once, with no line in the log and without reopening it here.
    if (code == -1) return -1;
    if (!LogIsOpen()) OpenLogForAppend();
    if (code != 0) {
      WriteLog(L"Error: Generating the MSI file failed.\n");
      return 0;
    }
    WriteLog(L"Generating the MSI file succeeded.\n");
    if (!DeleteFileW(batch.c_str())) {
      const size_t slash = batch.find_last_of(L'\\');
      WriteLog(L"Warning: Cannot delete the " + batch.substr(slash == wstring::npos ? 0 : slash + 1) + L" file.\n");
    }
    return 1;
  };

  int32_t result = step(T + L"\\mymkmsi.bat", WriteWixHarvestScript(T + L"\\mymkmsi.bat"));
  if (result != 1) return result;
  // Both sources exist only after the first step: heat has written productlist.wxs and the batch
  // file has brought in sourcefile.wxs. They must be patched before candle reads them in the
  // second step.
  PatchProductList(T + L"\\productlist.wxs", L"_setup_");
  PatchSourceFile();
  result = step(T + L"\\compilewix.bat", WriteWixCompileScript(T + L"\\compilewix.bat"));
  if (result != 1) return result;

  // Reached only when both steps succeeded, so a failed run leaves its staging and sources in
  // place. The finished {V}.msi is in neither list and stays in the temporary folder.
  for (const wstring& folder : {T + L"\\" + V, T + L"\\" + V + L"_root", T + L"\\_setup_", T + L"\\Bitmaps"})
    RemoveDirectoryAndItsFiles(folder.c_str());
  for (const wchar_t* name : {L"productlist.wxs", L"productlist.wixobj", L"sourcefile.wxs", L"wixui_installdir.wxs",
                              L"sourcefile.wixobj", L"wixui_installdir.wixobj", L"License.rtf", L"MsiCA.dll"})
    DeleteFileW((T + L"\\" + name).c_str());
  return 1;
}
