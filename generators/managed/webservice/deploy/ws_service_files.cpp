// The steps that finish a built web service: the strong-name tool's verify run for a
// delay-signed assembly, the web-service emitter's run over kxnetwscfg.xml, and the test
// page with one link per web service.
#include "deploy/ws_deployment.h"

#include <shellapi.h>
#include <stdio.h>

#include "model/ws_model.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 4096);
  if (length == 0 || length >= 4096) return std::wstring();
  return std::wstring(buffer, length);
}

// The text with the characters that end an HTML attribute value or start markup replaced.
std::wstring HtmlEscape(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

int32_t KXCSTRANSDeployment::VerifyStrongName(const wchar_t* sdkFolder) {
  const std::wstring k = BatchText(sdkFolder ? sdkFolder : L"");
  const std::wstring batch = TempName(webAppFolder_, L".bat");
  const std::wstring script = TempName(webAppFolder_, L".vbs");
  const std::wstring result = TempName(webAppFolder_, L".txt");
  if (batch.empty() || script.empty() || result.empty()) return 1;
  const std::wstring vbs =
      L"dim resultfilename\n"
      L"dim fso\n"
      L"dim MyFile\n"
      L"dim tempfile\n"
      L"dim retcode\n"
      L"resultfilename = wscript.arguments(0)\n"
      L"on error goto 0\n"
      L"Set fso = CreateObject(\"Scripting.FileSystemObject\") \n"
      L"Set MyFile = fso.CreateTextFile(resultfilename, True, True) \n"
      L"Set tempfile = fso.OpenTextFile(resultfilename + \".tmp\", 1, false) \n"
      L"alltext = tempfile.ReadAll \n"
      L"tempfile.Close \n"
      L"flag = InStr(1, alltext, \"delay-signed\") \n"
      L"if flag > 0 then \n"
      L"     MyFile.WriteLine(\"0\") \n"
      L"else\n"
      L"     MyFile.WriteLine(\"1\") \n"
      L"end if \n"
      L"MyFile.Close \n"
      L"fso.DeleteFile resultfilename + \".tmp\", true \n";
  if (!WriteTextFile(script, vbs)) {
    WriteLog(L"Error: Cannot create the " + script + L" file\n");
    return 1;
  }
  const std::wstring w = BatchText(webAppFolder_);
  // The script runs through the console host by name: the file type's own association may
  // open an editor (and the check cannot be cancelled) or be missing.
  const std::wstring bat = L"\"" + k + L"bin\\NETFX 4.0 Tools\\sn.exe\" -v \"" + w + L"\\bin\\" +
                           BatchText(virtualDirectory_) + L".dll\" >\"" + BatchText(result) + L".tmp\" \r\n" +
                           L"cscript //nologo \"" + BatchText(script) + L"\" \"" + BatchText(result) + L"\" \r\n" +
                           L"del \"" + BatchText(script) + L"\" \r\n" + L"del \"" + BatchText(batch) + L"\" \r\n";
  if (!WriteTextFile(batch, bat)) {
    WriteLog(L"Error: Cannot create the " + batch + L" file\n");
    DeleteFileW(script.c_str());
    return 1;
  }
  WSBatchRun run;
  run.batchFile = batch;
  run.workFolder = TempFolder();
  run.unicodeOutput = true;
  run.watchCancel = false;
  RunBatch(run);
  int32_t answer = 1;
  if (FILE* file = _wfopen(result.c_str(), L"rb")) {
    wchar_t text[1025] = {};
    const size_t read = fread(text, sizeof(wchar_t), 1024, file);
    fclose(file);
    for (size_t i = 0; i < read; ++i) {
      if (text[i] == L'0') answer = 0;
    }
  }
  DeleteFileW(result.c_str());
  return answer;
}

void KXCSTRANSDeployment::WriteServiceConfig(std::wstring* fileName) {
  const std::wstring path = webAppFolder_ + L"\\kxnetwscfg.xml";
  if (fileName) *fileName = path;
  CKX_String text(L"");
  settings_->BuildWebServiceConfigText(&text);
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) {
    WriteLog(L"Error: Cannot create the " + path + L" file\n");
    return;
  }
  const std::wstring body = TextOf(text);
  if (!body.empty()) fwrite(body.data(), sizeof(wchar_t), body.size(), file);
  fclose(file);
}

int32_t KXCSTRANSDeployment::EmitServiceFiles(CKX_String* emitterLog, int32_t verified, const wchar_t* sdkFolder) {
  const std::wstring batch = TempName(webAppFolder_, L".bat");
  std::wstring config;
  WriteServiceConfig(&config);
  const std::wstring home = Environment(L"KXNET_HOME");
  const std::wstring emitter = home + L"\\bin\\kxwsemit.exe";
  if (emitterLog) emitterLog->AssignText(nullptr, (webAppFolder_ + L"\\KXWSEmit.log").c_str());
  const std::wstring w = BatchText(webAppFolder_);
  const std::wstring k = BatchText(sdkFolder ? sdkFolder : L"");
  const std::wstring dll = w + L"\\bin\\" + BatchText(virtualDirectory_) + L".dll";
  std::wstring text = L"cd /d \"" + w + L"\" \r\n";
  // Quoted, so that the line's closing blank does not become part of the value.
  if (LOBYTE(LOWORD(GetVersion())) > 5) text += L"set \"KXNET_HOME=" + BatchText(home) + L"\" \r\n";
  if (verified == 0) text += L"\"" + k + L"bin\\sn.exe\" -Vr \"" + dll + L"\" \r\n";
  text += L"\"" + BatchText(emitter) + L"\" /resp:\"" + w + L"\\kxnetwscfg.xml\" \r\n";
  // The emitter's code is the batch's, whatever the strong-name tool answers after it.
  text += L"set \"KX_EMIT_RC=%errorlevel%\" \r\n";
  if (verified == 0) text += L"\"" + k + L"bin\\sn.exe\" -Vu \"" + dll + L"\" \r\n";
  text += L"exit %KX_EMIT_RC% \r\n";
  int32_t code = kWSRunNotStarted;
  if (batch.empty() || !WriteTextFile(batch, text)) {
    WriteLog(L"Error: Cannot create the " + (batch.empty() ? webAppFolder_ + L"\\kx.bat" : batch) + L" file\n");
  } else {
    WSBatchRun run;
    run.batchFile = batch;
    run.workFolder = webAppFolder_;
    run.platformStart = true;
    code = RunBatch(run);
  }
  if (!batch.empty()) DeleteFileW(batch.c_str());
  DeleteFileW(config.c_str());
  std::wstring sources = webAppFolder_ + L"\\*.cs";
  sources.push_back(L'\0');
  SHFILEOPSTRUCTW operation = {};
  operation.wFunc = FO_DELETE;
  operation.pFrom = sources.c_str();
  operation.fFlags = FOF_FILESONLY | FOF_NORECURSION | FOF_NOERRORUI | FOF_NOCONFIRMATION | FOF_SILENT;
  SHFileOperationW(&operation);
  return code;
}

bool KXCSTRANSDeployment::WriteTestPage(const wchar_t* fileName) {
  const std::wstring page = webAppFolder_ + L"\\" + (fileName ? fileName : L"");
  std::wstring text =
      L"<html>\t\t\t\t\t<body>\t\t\t\t\t<head><title>.NET Web Service Test Page</title></head>\t\t\t\t\t"
      L"Click the following web service hyperlink to test it:</p>\t\t\t\t\t"
      L"<table border=1><tr><th>NVO Name</th><th>Web service test URL</th></tr>";
  const std::wstring base = L"http://" + TextOf(settings_->ServerName) + L"/" + virtualDirectory_ + L"/";
  if (const NVOsInfo* model = settings_->nvoInfo) {
    for (const KXLInfo& library : model->kxls) {
      for (const NVOInfo& object : library.nvos) {
        bool selected = false;
        for (const FuncInfo& function : object.funcs) selected = selected || function.selected;
        if (!selected) continue;
        const std::wstring link = HtmlEscape(base + TextOf(object.webServiceName) + L".asmx");
        text += L"<tr><td>" + HtmlEscape(TextOf(object.name)) + L"</td><td><a href=\"" + link + L"\">" + link +
                L"</a></td></tr>";
      }
    }
  }
  text += L"</table></body></html>";
  WriteTextFile(page, text);
  return true;
}
