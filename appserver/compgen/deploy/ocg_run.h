// The component generator's operations that reach beyond the server's repository: the
// exposure of deployed components as web services through the exposure tool inside the
// product's Java VM library, the run of the project's client application and the remote
// debug request handed to the IDE frame. They work on the generator's state: the run
// information (runSettings: application, arguments, start-in folder), the Java VM access
// (javaVmModule, javaVmLibrary, javaVm, javaEnvironment) and the project info.
#pragma once

#include <windows.h>

#include <string>

#include "base/ocg_generator_state.h"

namespace kxocg {

// The exposure tool's class, its static method and the method's signature.
inline constexpr const char* kExposerClass = "com/talvern/korvexstudio/wst/ravivovoz/ExposeKXComponent";
inline constexpr const char* kExposerMethod = "ProcessExposing";
inline constexpr const char* kExposerSignature =
    "(Ljava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
    "Ljava/lang/String;)Ljava/lang/String;";

// Exposes every component with serverWebService set, in array order (progress 64; string
// 10048 with the tool's answer to the host's output on success, 10049 as an error line on
// failure). The Java VM is made on first use from the library javaVmModule (kept loaded for
// the generator's life). KX_GEN_FAIL, quietly, without a Java VM or environment; else 0.
HRESULT ExposeWebServices(KXOCGGeneratorState* generator);

// The reported part of a failed exposure's text: cut before its first "at com".
std::wstring ExposureFailureText(const std::wstring& text);

// Destroys the Java VM the exposures made (at the generator's end).
void ReleaseJavaVm(KXOCGGeneratorState* generator);

// KXIGeneratorRunProject's run: starts the run information's application ("\"APP\" ARGS"
// in the start-in folder when one is set) with KcProcessStart. 1 when it started; 0 after
// box 1209 for an empty (or all-blank) application, or box 1211 when it cannot start (an
// application path holding a double quote is refused so). Caption 1210.
HRESULT RunProject(KXOCGGeneratorState* generator);

// KXIGeneratorRunProject's debug: asks the IDE frame (SyFrameQuery 1083) and, unless it
// says stop, checks the package (63), host (1202), login (1203) and components (1204) and
// hands the IDE frame a remote-debug request (SyNotifyFrame 1026, 1017) naming every
// component marked for remote debugging. 0 when the frame stopped it or the request went;
// KX_GEN_FAIL after a box (a text longer than its request field is refused with box 1212,
// never cut).
HRESULT DebugProject(KXOCGGeneratorState* generator);

}  // namespace kxocg
