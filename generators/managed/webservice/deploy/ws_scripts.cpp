// The web server's configuration scripts that the deployment batch file calls: the virtual
// directory (and, from web-server version 7 on, the application pool and the application),
// the application pool's settings and the permissions of the application's folders. A local
// server runs them itself; for a remote one a second set is copied through its administrative
// share and started there through WMI by a launcher script.
//
// Line ends: "plain" files end each line with a line feed, "explicit" ones with a blank, a
// carriage return and a line feed (the text-mode writer makes every line feed CR LF).
// Values inserted into batch lines have their "%" doubled; values inserted into VBScript
// string literals have their quotes doubled and control characters joined in through Chr.
#include <string>

#include "deploy/ws_deployment.h"

namespace {

using std::wstring;

const wchar_t kExplicit[] = L" \r\n";

wstring Bat(const wstring& value) { return KXCSTRANSDeployment::BatchText(value); }

// The inside of a VBScript string literal holding the value.
wstring Vbs(const wstring& value) {
  wstring out;
  for (wchar_t c : value) {
    if (c == L'"') {
      out += L"\"\"";
    } else if (c < 0x20) {
      out += L"\" & Chr(" + std::to_wstring(static_cast<int>(c)) + L") & \"";
    } else {
      out += c;
    }
  }
  return out;
}

wstring FilePart(const wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == wstring::npos ? path : path.substr(slash + 1);
}

wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }

wstring WindowsFolder() {
  wchar_t folder[MAX_PATH] = {};
  return GetEnvironmentVariableW(L"windir", folder, MAX_PATH) ? folder : L"";
}

// "{B}" without its extension.
wstring Stem(const wstring& path) {
  const size_t dot = path.find_last_of(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  return dot == wstring::npos || (slash != wstring::npos && dot < slash) ? path : path.substr(0, dot);
}

}  // namespace

wstring KXCSTRANSDeployment::ServerSiteRoot() const {
  if (!remoteServer_) return siteRoot_;
  const size_t dollar = siteRoot_.find(L'$');
  if (dollar == wstring::npos || dollar == 0) return siteRoot_;
  return siteRoot_.substr(dollar - 1, 1) + L":" + siteRoot_.substr(dollar + 1);
}

int32_t KXCSTRANSDeployment::WriteVirtualDirectoryScript(CKX_String* batchFile) {
  const wstring& W = webAppFolder_;
  const wstring& V = virtualDirectory_;
  const wstring& I = Text(serverInstallFolder_);
  const bool iis7 = serverMajorVersion_ >= 7;
  const wstring createVdir = W + L"\\createvdir_" + V + L".bat";
  if (!remoteServer_) {
    const wstring folder = siteRoot_ + L"\\" + V;
    if (!iis7) {
      const wstring script = W + L"\\createvroot_" + V + L".vbs";
      WriteVirtualDirectoryVbs(script);
      WriteCreateFolderScript(createVdir, folder, script, wstring());
    } else {
      WriteAppPoolScript(createVdir, folder, I, wstring());
    }
  } else {
    const wstring& R = siteRoot_;
    const wstring Q = ServerSiteRoot();
    const wstring folder = Q + L"\\" + V;
    WriteVirtualDirectoryVbs(W + L"\\rcreatevroot_" + V + L".vbs");
    const wstring remoteBatch = W + L"\\rcreatevdir_" + V + L".bat";
    const wstring remoteBatchOnServer = Q + L"\\rcreatevdir_" + V + L".bat";
    if (!iis7) WriteCreateFolderScript(remoteBatch, folder, Q + L"\\rcreatevroot_" + V + L".vbs", remoteBatchOnServer);
    else WriteAppPoolScript(remoteBatch, folder, I, remoteBatchOnServer);
    const wstring launcher = W + L"\\createvroot_" + V + L".vbs";
    WriteRemoteLaunchVbs(launcher);
    wstring text;
    if (!iis7)
      text += L"xcopy /H /D /Y \"" + Bat(W) + L"\\rcreatevroot_" + Bat(V) + L".vbs\" \"" + Bat(R) + L"\"\\" + kExplicit;
    text += L"xcopy /H /D /Y \"" + Bat(W) + L"\\rcreatevdir_" + Bat(V) + L".bat\" \"" + Bat(R) + L"\"\\" + kExplicit;
    text += L"\"" + Bat(launcher) + L"\" " + Bat(server_) + L" \"" + Bat(remoteBatchOnServer) + L"\"" + kExplicit;
    text += L"del \"" + Bat(W) + L"\\rcreatevroot_" + Bat(V) + L".vbs\"" + kExplicit;
    text += L"del \"" + Bat(W) + L"\\rcreatevdir_" + Bat(V) + L".bat\"" + kExplicit;
    text += L"del \"" + Bat(launcher) + L"\"" + kExplicit;
    text += L"del \"" + Bat(createVdir) + L"\"" + kExplicit;
    WriteTextFile(createVdir, text);
  }
  if (batchFile) batchFile->AssignText(nullptr, createVdir.c_str());
  return 1;
}

void KXCSTRANSDeployment::WriteCreateFolderScript(const wstring& batchFile, const wstring& folder,
                                                  const wstring& script, const wstring& deleteLast) {
  const wstring text = L"if not exist \"" + Bat(folder) + L"\" mkdir \"" + Bat(folder) + L"\"\n" + L"\"" + Bat(script) +
                       L"\"\n" + L"del \"" + Bat(script) + L"\"\n" + L"del \"" +
                       Bat(deleteLast.empty() ? batchFile : deleteLast) + L"\"\n";
  if (!WriteTextFile(batchFile, text)) WriteLog(L"Error: Cannot create the " + batchFile + L" file\n");
}

void KXCSTRANSDeployment::WriteAppPoolScript(const wstring& batchFile, const wstring& folder, const wstring& toolFolder,
                                             const wstring& deleteLast) {
  const wstring I = Bat(toolFolder);
  const wstring text =
      L"if not exist \"" + Bat(folder) + L"\" mkdir \"" + Bat(folder) + L"\"\n" + I +
      L"\\appcmd add apppool /name:\"KXDotnet4AppPool\" /managedRuntimeVersion:v4.0 /Enable32BitAppOnWin64:true "
      L"/managedPipelineMode:Classic \n" +
      I + L"\\appcmd add app /site.name:\"" + Bat(Text(site_)) + L"\" /path:\"/" + Bat(virtualDirectory_) +
      L"\" /physicalPath:\"" + Bat(folder) + L"\" /ApplicationPool:\"KXDotnet4AppPool\"\n" + L"del \"" +
      Bat(deleteLast.empty() ? batchFile : deleteLast) + L"\"\n";
  if (!WriteTextFile(batchFile, text)) WriteLog(L"Error: Cannot create the " + batchFile + L" file\n");
}

void KXCSTRANSDeployment::WriteVirtualDirectoryVbs(const wstring& file) {
  const wstring in = L" \t\t\t\t";
  const wstring V = Vbs(virtualDirectory_);
  const wstring text = L"Dim vRoot,vBaseDir,vDir,vTempDir,webSite\n" + in + L"On Error Resume Next\n" + in +
                       L"set webSite = GetObject(\"IIS://" + Vbs(server_) + L"/w3svc/" + Vbs(Text(site_)) + L"\") \n" +
                       in + L"if IsObject(webSite)=False then\n" + in +
                       L"\tDisplay \"Unable to locate the default Web site. IIS must be installed\"\n" + in +
                       L"else\n" + in + L"\tset vRoot = webSite.GetObject(\"IIsWebVirtualDir\",\"Root\")\n" + in +
                       L"\tErr.Number = 0\n" + in + L"\tSet vBaseDir = GetObject(vRoot.ADsPath & \"/" + V + L"\")\n" +
                       in + L"\tif Err.Number <> 0 then\n" + in + L"\t\tErr.Number = 0\n" + in +
                       L"\t\tSet vBaseDir = vRoot.Create(\"IIsWebVirtualDir\",\"" + V + L"\")\n" + in + L"\tend if\n" +
                       in + L"\tvBaseDir.AccessRead = true\n" + in + L"\tvBaseDir.Accessflags = 529\n" + in +
                       L"\tvBaseDir.AppCreate False\n" + in + L"\tvBaseDir.SetInfo\n" + in + L"end if\n";
  if (!WriteTextFile(file, text)) WriteLog(L"Error: Cannot create vbs file to generate the virtual directory.");
}

void KXCSTRANSDeployment::WriteRemoteLaunchVbs(const wstring& file) {
  WriteTextFile(file,
                L"Dim locator \n"
                L"Dim service \n"
                L"Dim proc \n"
                L"Dim fso \n"
                L"targetname = wscript.arguments(0)\n"
                L"batchfilename = wscript.arguments(1)\n"
                L"Set locator = CreateObject(\"WbemScripting.SWbemLocator\") \n"
                L"Set service = locator.ConnectServer(targetname,\"root\\cimv2\") \n"
                L"Set proc = service.Get(\"Win32_Process\") \n"
                L"result = proc.Create(batchfilename, Null, Null, intProcessId)\n");
}

wstring KXCSTRANSDeployment::AppPoolScriptText() {
  return L"dim apppool\n"
         L"dim resultfilename\n"
         L"dim cmdname\n"
         L"dim fso\n"
         L"dim MyFile\n"
         L"dim tempfile\n"
         L"dim enable32bit\n"
         L"dim retcode\n"
         L"resultfilename = wscript.arguments(0)\n"
         L"cmdname = wscript.arguments(1)\n"
         L"on error goto 0\n"
         L"Set fso = CreateObject(\"Scripting.FileSystemObject\") \n"
         L"Set tempfile = fso.OpenTextFile(resultfilename, 1, false) \n"
         L"alltext = tempfile.ReadAll \n"
         L"tempfile.Close \n"
         L"flag = InStr(1, alltext, \"applicationPool:\") \n"
         L"if flag > 0 then \n"
         L"\tflag1 = InStr(flag, alltext, \":\") \n"
         L"\tflag2 = InstrRev(alltext, \")\") \n"
         L"\tapppool = Mid(alltext, flag1+1, flag2-flag1-1) \n"
         L"\tSet WshShell = CreateObject(\"WScript.Shell\") \n"
         L"\tSet MyFile = fso.CreateTextFile(resultfilename + \".bat\", True) \n"
         L"\tcmdname1 = \"\"\"\" + cmdname + \"\"\" list apppool \" + \"\"\"\" + apppool + \"\"\" /config >\" + "
         L"\"\"\"\" + resultfilename + \"\"\"\" \n"
         L"   MyFile.WriteLine(cmdname1) \n"
         L"\tMyFile.Close \n"
         L"\tretcode = WshShell.run(\"\"\"\" + resultfilename + \".bat\"\"\", 0, true) \n"
         L"\tfso.DeleteFile resultfilename + \".bat\", true \n"
         L"\tSet tempfile = fso.OpenTextFile(resultfilename, 1, false) \n"
         L"\talltext = tempfile.ReadAll \n"
         L"\ttempfile.Close \n"
         L"\tflag = InStr(1, alltext, \"enable32BitAppOnWin64=\"\"true\"\"\") \n"
         L"\tflag1 = InStr(1, alltext, \"managedPipelineMode=\"\"Classic\"\"\") \n"
         L"\tflag2 = InStr(1, alltext, \"managedRuntimeVersion=\"\"v4.0\"\"\") \n"
         L"\tif flag > 0 and flag1 > 0 and flag2 > 0 then \n"
         L"\telse \n"
         L"\t\tcmdname1 = \"\"\"\" + cmdname + \"\"\" set apppool \" + \"\"\"\" + apppool + \"\"\" "
         L"/Enable32BitAppOnWin64:true /managedPipelineMode:Classic /managedRuntimeVersion:v4.0 \" \n"
         L"\t\tretcode = WshShell.run(cmdname1, 0, true) \n"
         L"\tend if \n"
         L"end if \n";
}

void KXCSTRANSDeployment::WriteAppPoolSettingsScript(CKX_String* batchFile) {
  const wstring& W = webAppFolder_;
  const wstring& V = virtualDirectory_;
  const wstring N = Text(site_);
  const wstring Y = Stem(TempName(W, L".vbs"));
  const wstring K = Stem(TempName(W, L".bat"));
  const wstring U = Stem(TempName(W, L".txt"));
  if (!remoteServer_) {
    const wstring windir = WindowsFolder();
    WriteTextFile(Y + L".vbs", AppPoolScriptText());
    const wstring text = Bat(windir) + L"\\system32\\inetsrv\\appcmd list app \"" + Bat(N) + L"/" + Bat(V) + L"\" >\"" +
                         Bat(U) + L".txt\"" + kExplicit + L"\"" + Bat(Y) + L".vbs\" \"" + Bat(U) + L".txt\" \"" +
                         Bat(windir) + L"\\system32\\inetsrv\\appcmd\"" + kExplicit + L"del \"" + Bat(U) + L".txt\"" +
                         kExplicit + L"del \"" + Bat(Y) + L".vbs\"" + kExplicit + L"del \"" + Bat(K) + L".bat\"" +
                         kExplicit;
    WriteTextFile(K + L".bat", text);
  } else {
    const wstring& R = siteRoot_;
    const wstring P = ServerSiteRoot() + L"\\" + V;
    const wstring U2 = P + L"\\" + FilePart(U + L".txt");
    const wstring I = Text(serverInstallFolder_);
    const wstring poolScript = W + L"\\kxchangeapppoolpropfordotnetdeployment.vbs";
    const wstring poolBatch = W + L"\\kxchangeapppoolpropfordotnetdeployment.bat";
    WriteTextFile(poolScript, AppPoolScriptText());
    WriteRemoteLaunchVbs(Y + L".vbs");
    WriteTextFile(poolBatch, Bat(I) + L"\\appcmd list app \"" + Bat(N) + L"/" + Bat(V) + L"\" >\"" + Bat(U2) + L"\"" +
                                 kExplicit + L"\"" + Bat(P) + L"\\kxchangeapppoolpropfordotnetdeployment.vbs\" \"" +
                                 Bat(U2) + L"\" \"" + Bat(I) + L"\\appcmd\"" + kExplicit + L"del \"" + Bat(U2) + L"\"" +
                                 kExplicit + L"del \"" + Bat(P) + L"\\kxchangeapppoolpropfordotnetdeployment.vbs\"" +
                                 kExplicit + L"del \"" + Bat(P) + L"\\kxchangeapppoolpropfordotnetdeployment.bat\"" +
                                 kExplicit);
    WriteTextFile(K + L".bat", L"xcopy /H /D /Y \"" + Bat(poolScript) + L"\" \"" + Bat(R) + L"\\" + Bat(V) + L"\"\\" +
                                   kExplicit + L"xcopy /H /D /Y \"" + Bat(poolBatch) + L"\" \"" + Bat(R) + L"\\" +
                                   Bat(V) + L"\"\\" + kExplicit + L"\"" + Bat(Y) + L".vbs\" " + Bat(server_) + L" \"" +
                                   Bat(P) + L"\\kxchangeapppoolpropfordotnetdeployment.bat\"" + kExplicit + L"del \"" +
                                   Bat(poolScript) + L"\"" + kExplicit + L"del \"" + Bat(poolBatch) + L"\"" +
                                   kExplicit + L"del \"" + Bat(Y) + L".vbs\"" + kExplicit + L"del \"" + Bat(K) +
                                   L".bat\"" + kExplicit);
  }
  if (batchFile) batchFile->AssignText(nullptr, (K + L".bat").c_str());
}

void KXCSTRANSDeployment::WriteFolderConfigScript(CKX_String* batchFile) {
  const wstring T = DeployTempFolder();
  const wstring& V = virtualDirectory_;
  const wstring K = Stem(TempName(T, L".bat"));
  if (!remoteServer_) {
    WriteFolderPermissionScript(K + L".bat", siteRoot_ + L"\\" + V);
  } else {
    const wstring P = ServerSiteRoot() + L"\\" + V;
    const wstring Y = Stem(TempName(T, L".vbs"));
    WriteRemoteLaunchVbs(Y + L".vbs");
    const wstring config = T + L"\\kxconfigdirfordotnetdeployment.bat";
    WriteFolderPermissionScript(config, P);
    WriteTextFile(K + L".bat", L"xcopy /H /D /Y \"" + Bat(config) + L"\" \"" + Bat(siteRoot_) + L"\\" + Bat(V) +
                                   L"\"\\" + kExplicit + L"\"" + Bat(Y) + L".vbs\" " + Bat(server_) + L" \"" + Bat(P) +
                                   L"\\kxconfigdirfordotnetdeployment.bat\"" + kExplicit + L"del \"" + Bat(config) +
                                   L"\"" + kExplicit + L"del \"" + Bat(Y) + L".vbs\"" + kExplicit + L"del \"" + Bat(K) +
                                   L".bat\"" + kExplicit);
  }
  if (batchFile) batchFile->AssignText(nullptr, (K + L".bat").c_str());
}

void KXCSTRANSDeployment::WriteFolderPermissionScript(const wstring& batchFile, const wstring& applicationFolder) {
  const wstring M = Bat(applicationFolder + L"\\temp");
  const wstring O = Bat(applicationFolder + L"_root");
  const wstring E = Bat(remoteServer_ ? applicationFolder + L"\\" + FilePart(batchFile) : batchFile);
  const wstring lines[] = {
      L"net user ASPNET",
      L"@if errorlevel 1 (echo ASPNET [IIS 5] was not found.) else (goto grantuser)",
      L"goto groupstep_iis6",
      L":grantuser",
      L"cacls \"" + M + L"\" /t /e /c /g ASPNET:f",
      L"cacls \"" + O + L"\" /t /e /c /g ASPNET:f",
      L":groupstep_iis6",
      L"net localgroup IIS_WPG",
      L"@if errorlevel 1 (echo IIS_WPG [IIS 6] was not found.) else (goto grantgroup_iis6)",
      L"goto groupstep_iis7",
      L":grantgroup_iis6",
      L"cacls \"" + M + L"\" /t /e /c /g IIS_WPG:f",
      L"cacls \"" + O + L"\" /t /e /c /g IIS_WPG:f",
      L":groupstep_iis7",
      L"net localgroup IIS_IUSRS",
      L"@if errorlevel 1 (echo IIS_IUSRS [IIS 7] was not found.) else (goto grantgroup_iis7)",
      L"goto end",
      L":grantgroup_iis7",
      L"cacls \"" + M + L"\" /t /e /c /g IIS_IUSRS:f",
      L"cacls \"" + O + L"\" /t /e /c /g IIS_IUSRS:f",
      L":end",
      L"del  \"" + E + L"\"",
  };
  const int trailing[] = {3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 4, 4, 5, 3, 4, 4, 5, 0, 0};
  wstring text;
  for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
    if (i > 0) text += L" \t\t\t\t";
    text += lines[i] + wstring(trailing[i], L' ');
    if (i + 1 < sizeof lines / sizeof lines[0]) text += L"\n";
  }
  WriteTextFile(batchFile, text);
}
