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

}  // namespace Velmora
