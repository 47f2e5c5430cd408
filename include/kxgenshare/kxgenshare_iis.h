// kxgenshare: what a deployment asks of a web server: the machine's system and web-server
// versions, the web site bound to a port (through the metabase before version 7, through
// appcmd's site list from 7 on) and the reader of appcmd's site list.
//
// A server is this machine when its name is empty, "localhost", "127.0.0.1" or this
// machine's host name (letter case ignored); another machine is asked through scripts that
// the command interpreter runs here (WMI and the metabase over the network) or that are
// staged through the server's administrative share and started there by WMI. Every file
// these operations write goes into the working folder (or, for a remote lookup, into the
// server's web root) and is deleted before they return.
#pragma once

#include <windows.h>

#include "kxcommon/kc_ckx_string.h"
#include "kxgenshare/kxgenshare.h"

// The answers of the system query: the operating system's major version, the web server's
// major version (0 when none is installed), its web root and its installation folder (where
// appcmd lies; both empty when absent). This machine's values are read here: the version
// from GetVersion, the web-server values from HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\InetStp
// (MajorVersion, PathWWWRoot, InstallPath; expandable texts expanded). Another machine's are
// read by a query script over its WMI service (run through the command interpreter, elevated
// on Windows 6 and later, awaited without limit). 0 answered; -2 the script reports that the
// machine's WMI service cannot be reached; -1 its result cannot be read (or no script could
// be written or started). Null outs are skipped.
KXGSAPI int GetTargetSysInfo(const wchar_t* server, const wchar_t* workFolder, int* osMajor, int* serverMajor,
                             CKX_String* webRoot, CKX_String* installFolder);

// The web site of a server below major version 7 bound to the port (a ServerBindings entry
// "IP:PORT:HOST"), looked up by a metabase script: 0 with the site's instance identifier in
// `site` and its Root folder in `rootPath`; 1 the server's web service (IIS://SERVER/w3svc)
// cannot be opened or no script can be run; 2 no site is bound to the port, or the result
// cannot be read. `site` is left as it is unless a site is found. For a remote server
// (`remote` 1) the script is staged in the server's web root (`webRoot`, a path on the
// server) through its administrative share and run there through WMI, awaited.
KXGSAPI int GetIISWebSiteInfoByPort(const wchar_t* server, const wchar_t* workFolder, int remote,
                                    const wchar_t* webRoot, const wchar_t* port, CKX_String* site,
                                    CKX_String* rootPath);

// The same for a server of major version 7 and later, over the output of
// "INSTALL\appcmd.exe list sites /config" (KXReadAppcmdSites reads it): `site` receives the
// site's name. 1 when appcmd cannot be started; 2 no site on the port or no readable output.
// A remote server runs appcmd through WMI with its output in the server's web root, read back
// through the administrative share.
KXGSAPI int GetIISWebSiteInfoByPortOnIIS7(const wchar_t* server, const wchar_t* workFolder, int remote,
                                          const wchar_t* webRoot, const wchar_t* installFolder, const wchar_t* port,
                                          CKX_String* site, CKX_String* rootPath);

// Reads appcmd's site list (its `site` elements, each with `bindings` and applications): the
// first site with a binding of protocol "http" whose bindingInformation "ADDRESS:PORT:HOST"
// has the port gives its name attribute to `site` and the physicalPath of its root
// application's ("/") root virtual directory ("/") to `rootPath`, with every "%SystemDrive%"
// (letter case ignored) replaced by `systemDrive` and the XML references decoded. 0 found,
// 2 not found (the outs unchanged). Any text is read safely; the reader stays inside it.
KXGSAPI int KXReadAppcmdSites(const wchar_t* text, const wchar_t* port, const wchar_t* systemDrive, CKX_String* site,
                              CKX_String* rootPath);
