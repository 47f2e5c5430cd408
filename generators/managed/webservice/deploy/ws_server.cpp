// The web server's check and the direct deployment: the server's name made canonical, its
// web-server version, web root and installation folder asked, the web site bound to the
// project's port looked up (which gives the folder the service is copied into), and the
// deployment batch file that copies the files, creates the virtual directory, sets the pool
// and the folder permissions, written and run.
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "deploy/ws_deployment.h"
#include "kxgenshare/kxgenshare_iis.h"
#include "kxgenshare/kxgenshare_names.h"

namespace {

using std::wstring;

const wchar_t kExplicit[] = L" \r\n";

wstring Bat(const wstring& value) { return KXCSTRANSDeployment::BatchText(value); }

wstring Text(const CKX_String& text) { return text.GetText() ? text.GetText() : L""; }

wstring LowerAscii(wstring text) {
  for (wchar_t& c : text)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return text;
}

wstring Widen(const char* text) {
  wchar_t wide[1025] = {};
  if (!text || MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 1025) <= 0) return wstring();
  return wide;
}

// The first IPv4 address of the name as dotted text (Winsock started by the caller).
bool ResolveFirstAddress(const std::string& name, wstring* address) {
  hostent* host = gethostbyname(name.c_str());
  if (!host || host->h_addrtype != AF_INET || !host->h_addr_list || !host->h_addr_list[0]) return false;
  in_addr first;
  memcpy(&first, host->h_addr_list[0], sizeof first);
  *address = Widen(inet_ntoa(first));
  return true;
}

// The compiled runtime library next to a library file: the name with its last character "d".
wstring RuntimeLibraryOf(wstring name) {
  if (!name.empty()) name.back() = L'd';
  return name;
}

}  // namespace

wstring KXCSTRANSDeployment::DeployTempFolder() const { return settings_ ? Text(settings_->tempFolder) : wstring(); }

int32_t KXCSTRANSDeployment::CanonicalServer(wstring* server, const wstring& hostName, const wstring& hostAddress,
                                             WSResolveName resolve, int32_t* remote) {
  wstring name = LowerAscii(*server);
  const wstring host = LowerAscii(hostName);
  if (name == L"localhost") name = host;
  if (name == hostAddress) name = host;
  if (name == L"127.0.0.1") name = host;
  if (name == host) {
    *server = name;
    *remote = 0;
    return 1;
  }
  char ansi[1025] = {};
  WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, ansi, 1024, nullptr, nullptr);
  wstring address;
  if (!resolve || !resolve(ansi, &address)) return -9;
  if (address == hostAddress || address == L"127.0.0.1") {
    *server = host;
    *remote = 0;
  } else {
    *server = address;
    *remote = 1;
  }
  return 1;
}

int32_t KXCSTRANSDeployment::CheckWebServer() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return -1;
  char hostName[257] = {};
  wstring host, address;
  if (gethostname(hostName, 256) == 0) {
    host = Widen(hostName);
    ResolveFirstAddress(hostName, &address);
  }
  const int32_t canonical = CanonicalServer(&server_, host, address, ResolveFirstAddress, &remoteServer_);
  WSACleanup();
  if (canonical != 1) return canonical;

  const wstring T = DeployTempFolder();
  int osMajor = 0, serverMajor = 0;
  CKX_String webRoot;
  if (GetTargetSysInfo(server_.c_str(), T.c_str(), &osMajor, &serverMajor, &webRoot, &serverInstallFolder_) < 0)
    return -10;
  serverMajorVersion_ = serverMajor;
  if (serverMajor == 0) return -1;
  CKX_String rootPath;
  const int found = serverMajor < 7 ? GetIISWebSiteInfoByPort(server_.c_str(), T.c_str(), remoteServer_,
                                                              Text(webRoot).c_str(), port_.c_str(), &site_, &rootPath)
                                    : GetIISWebSiteInfoByPortOnIIS7(
                                          server_.c_str(), T.c_str(), remoteServer_, Text(webRoot).c_str(),
                                          Text(serverInstallFolder_).c_str(), port_.c_str(), &site_, &rootPath);
  if (found == 1) return -1;
  if (found != 0) return -5;
  const wstring root = Text(rootPath);
  if (!remoteServer_) {
    siteRoot_ = root;
  } else {
    // The reported root through the server's administrative share.
    siteRoot_ = L"\\\\" + server_ + L"\\" + root.substr(0, 1) + L"$" + (root.size() > 2 ? root.substr(2) : wstring());
  }
  // The site root goes into every script line: a longer one fails the build, never cut.
  if (siteRoot_.size() > kWSMaxDeployText) {
    WriteLog(L"Error: The web site's folder \"" + siteRoot_ + L"\" is longer than 255 characters.\n");
    siteRoot_.clear();
    return -5;
  }
  return 1;
}

void KXCSTRANSDeployment::WriteFileCopyScript(const wstring& batchFile) {
  if (!settings_) return;
  const wstring& R = siteRoot_;
  const wstring& V = virtualDirectory_;
  const wstring G = R + L"\\" + V + L"\\..\\" + V + L"_root\\file\\common\\";
  const NVOWebSettings& s = *settings_;
  wstring text = ResourceCopyLines(G);
  for (const CKX_String& dll : s.Win32DllFiles)
    text += L"xcopy /H /D /Y \"" + Bat(Text(dll)) + L"\" \"" + Bat(R) + L"\\" + Bat(V) + L"\\bin\\\"\n";
  for (const CKX_String& assembly : s.AssemblyFiles) {
    if (FileNameIsDotNetFrameworkDllName(Text(assembly).c_str())) continue;
    text += L"xcopy /H /D /Y \"" + Bat(Text(assembly)) + L"\" \"" + Bat(R) + L"\\" + Bat(V) + L"\\bin\\\"\n";
  }
  for (size_t i = 0; i < static_cast<size_t>(libraryCount_) && i < s.KXLibraryFiles.size(); ++i) {
    const wstring runtime = RuntimeLibraryOf(Text(s.KXLibraryFiles[i]));
    if (runtime.empty() || !DoesFileExist(runtime.c_str())) continue;
    text += L"xcopy /H /D /Y \"" + Bat(runtime) + L"\" \"" + Bat(G) + L"c\\~pl_\\\"\n";
  }
  text += L"echo successful";
  if (!WriteTextFile(batchFile, text)) WriteLog(L"Error: Cannot create a batch file to run kxcstrans.exe.");
}

bool KXCSTRANSDeployment::WriteDeployScript(const wstring& batchFile) {
  const wstring& W = webAppFolder_;
  const wstring& R = siteRoot_;
  const wstring& V = virtualDirectory_;
  const wstring T = DeployTempFolder();
  // The batch file is made first, so that nothing else is written when it cannot be.
  if (!WriteTextFile(batchFile, wstring())) {
    WriteLog(L"Error: Cannot create a batch file to deploy webapp.");
    return false;
  }
  wstring text;
  WriteFileCopyScript(W + L"\\deploytoserver.bat");
  text += L"call \"" + Bat(W) + L"\\deploytoserver.bat\"" + kExplicit;
  text += L"del \"" + Bat(W) + L"\\deploytoserver.bat\"" + kExplicit;
  CKX_String script;
  WriteVirtualDirectoryScript(&script);
  text += L"call \"" + Bat(Text(script)) + L"\"" + kExplicit;
  if (serverMajorVersion_ > 6) {
    CKX_String pool;
    WriteAppPoolSettingsScript(&pool);
    text += L"call \"" + Bat(Text(pool)) + L"\"" + kExplicit;
  }
  text += L"if not exist \"" + Bat(R) + L"\\" + Bat(V) + L"\" mkdir \"" + Bat(R) + L"\\" + Bat(V) + L"\"" + kExplicit;
  text += L"xcopy /Y /E /D \"" + Bat(W) + L"\" \"" + Bat(R) + L"\\" + Bat(V) + L"\"" + kExplicit;
  text += L"rd /S /Q \"" + Bat(W) + L"\"" + kExplicit;
  text += L"if not exist \"" + Bat(R) + L"\\" + Bat(V) + L"_root\" mkdir \"" + Bat(R) + L"\\" + Bat(V) + L"_root\"" +
          kExplicit;
  text +=
      L"xcopy /Y /E /D \"" + Bat(T) + L"\\" + Bat(V) + L"_root\" \"" + Bat(R) + L"\\" + Bat(V) + L"_root\"" + kExplicit;
  text += L"rd /S /Q \"" + Bat(T) + L"\\" + Bat(V) + L"_root\"" + kExplicit;
  CKX_String folders;
  WriteFolderConfigScript(&folders);
  text += L"call \"" + Bat(Text(folders)) + L"\"" + kExplicit;
  text += L"del \"" + Bat(batchFile) + L"\"" + kExplicit;
  if (WriteTextFile(batchFile, text)) return true;
  WriteLog(L"Error: Cannot create a batch file to deploy webapp.");
  return false;
}

int32_t KXCSTRANSDeployment::DeployToServer() {
  const wstring T = DeployTempFolder();
  const wstring batch = T + L"\\deploytoserver.bat";
  // A batch file that could not be written is not run: the interpreter's answer for a
  // missing file (1) would count as a success.
  if (!WriteDeployScript(batch)) {
    WriteLog(L"Error: Deploying Korvexstudio .NET assemblies failed.\n");
    CloseLog();
    return 0;
  }
  WSBatchRun run;
  run.batchFile = batch;
  run.workFolder = T;
  run.redirect = 2;
  run.platformStart = true;
  const int32_t code = RunBatch(run);
  if (code == -1) return -1;
  if (!LogIsOpen()) OpenLogForAppend();
  if (code == 0 || code == 1) {
    WriteLog(L"Deploying Korvexstudio .NET assemblies succeeded.\n");
    return 1;
  }
  WriteLog(L"Error: Deploying Korvexstudio .NET assemblies failed.\n");
  CloseLog();
  return 0;
}
