#pragma once
// The four outside parties the installer talks to. Each host can be replaced for testing and
// staging by an environment variable holding a scheme, host and port ("http://127.0.0.1:8080").
#include "skinui/utils/UIString.h"

namespace Velmora {

enum class RemoteParty {
  ServiceHost,   // download-address lookup
  WebHost,       // usage events and the licence page
  DownloadHost,  // the setup packages
  IpService,     // public IP lookup
};

// The host of a party as it starts its URLs: the built-in name without a scheme (each request
// names its default protocol) or the override from the environment.
SkinUI::CUIString PartyHost(RemoteParty party);

// The complete addresses the installer uses.
SkinUI::CUIString LookupUrl();          // service host + "/Brixel/getDownUrl?softType=VELMORA"
SkinUI::CUIString IpLookupUrl();        // IP service + "/ipJson.jsp?json=true"
SkinUI::CUIString UsageEventUrl();      // web host + "/client/userOperating"
SkinUI::CUIString LicencePageUrl();     // web host + "/cn/license-agreement.html"
SkinUI::CUIString DefaultOnlinePackageUrl();   // https://download host + "/down/down?path=velmora_online.exe"
SkinUI::CUIString DefaultOfflinePackageUrl();  // https://download host + "/down/down?path=velmora_offline.exe"

// True for an "http://" or "https://" address with a host (the scheme in any letter case). Only such
// addresses are opened in the user's browser: an address from the network that names a local file
// or another scheme must never reach the shell, which would open or run it.
bool IsWebAddress(const SkinUI::CUIString& address);
// The licence page as it is opened: its address, given https when the web host carries no scheme.
SkinUI::CUIString LicencePageAddress();
// The offline package as it is opened: the lookup's address when it is a web address, else the
// default offline address.
SkinUI::CUIString OfflinePackageAddress(const SkinUI::CUIString& fromLookup);

}  // namespace Velmora
