// COclProfileManager: the store of the current user's application-server profiles, the
// subkeys of HKEY_CURRENT_USER\<root>\OcelinServerProfiles, with its dialogs (the profiles
// dialog 101 and the edit dialog 102) and the connection test.
#pragma once

#include <windows.h>

#include <kxcommon/kc_regkey.h>

#include "kxprofiles.h"

namespace kxsrv {

class COclProfileManager final : public IOclProfileDialog, public IOclProfileManager {
 public:
  // Opens (or makes) the store; without it every store operation answers E_FAIL.
  COclProfileManager();
  COclProfileManager(const COclProfileManager&) = delete;
  COclProfileManager& operator=(const COclProfileManager&) = delete;

  // Both faces.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IOclProfileDialog.
  STDMETHODIMP ShowDialog(HWND owner) override;
  // IOclProfileManager.
  STDMETHODIMP CreateProfile(const wchar_t* name, IKX_Profile** profile) override;
  STDMETHODIMP GetProfileNames(IKcEnumUnknown** names) override;
  STDMETHODIMP OpenProfile(const wchar_t* name, IKX_Profile** profile) override;
  STDMETHODIMP GetMRUProfile(IKcString** name) override;
  STDMETHODIMP SetMRUProfile(const wchar_t* name) override;
  STDMETHODIMP SaveProfile(IKX_Profile* profile, int replace) override;
  STDMETHODIMP DeleteProfile(const wchar_t* name) override;

  // The edit dialog adding a profile: 0 saved (out, when given, the stored profile), 1
  // cancelled, E_FAIL when the dialog could not run.
  HRESULT AddProfileDialog(HWND owner, IKX_Profile** profile);
  // The edit dialog on the stored profile `name`: 0 (or OpenProfile's status), 1, E_FAIL.
  HRESULT EditProfileDialog(HWND owner, const wchar_t* name, IKX_Profile** profile);
  // Connects to the profile's server and opens its management object: 0 with "Connection
  // successful", E_FAIL with the reason; `message` holds 256 characters.
  static HRESULT TestConnection(IKX_Profile* profile, wchar_t* message);
  // Centres the window on the screen.
  static void CenterWindow(HWND window);

  // The name the edit dialog works on (empty when adding), 100 characters with the zero.
  wchar_t* Remembered() { return remembered_; }

 private:
  ~COclProfileManager();
  LONG references_ = 0;
  IKcRegKey* store_ = nullptr;
  wchar_t remembered_[100] = {};
};

}  // namespace kxsrv
