#include "app/RemoteServices.h"

#include <cstdlib>

#include "app/InstallerIdentity.h"
#include "skinui/utils/TextConvert.h"

namespace Velmora {

namespace {

struct PartyEntry {
  RemoteParty party;
  const wchar_t* host;
  const char* environment;
};

// Built-in hosts are names of the reserved ".example" domain: a build that is not pointed at real
// services by its environment never reaches anybody by accident.
constexpr PartyEntry kParties[] = {
    {RemoteParty::ServiceHost, L"service.brixel.example", "VELMORA_SERVICE_HOST"},
    {RemoteParty::WebHost, L"www.brixel.example", "VELMORA_WEB_HOST"},
    {RemoteParty::DownloadHost, L"download.brixel.example", "VELMORA_DOWNLOAD_HOST"},
    {RemoteParty::IpService, L"ip.lookup.example", "VELMORA_IP_HOST"},
};

bool HasScheme(const SkinUI::CUIString& host)
{
  // Position greater than 0 needs at least one character before "://", so a host that starts with
  // "://" counts as having no scheme.
  return host.Find(L"://") > 0;
}

}  // namespace

SkinUI::CUIString PartyHost(RemoteParty party)
{
  for (const PartyEntry& entry : kParties) {
    if (entry.party != party)
      continue;
    const char* value = std::getenv(entry.environment);
    if (value != nullptr && value[0] != '\0') {
      SkinUI::CUIString host = SkinUI::FromUtf8(value);
      while (!host.IsEmpty() && host[host.GetLength() - 1] == L'/')
        host = host.Left(host.GetLength() - 1);
      return host;
    }
    return SkinUI::CUIString(entry.host);
  }
  // Reached only for a party that kParties does not list.
  return SkinUI::CUIString();
}

SkinUI::CUIString LookupUrl()
{
  return PartyHost(RemoteParty::ServiceHost) + L"/Brixel/getDownUrl?softType=" + kProductCode;
}

SkinUI::CUIString IpLookupUrl()
{
  return PartyHost(RemoteParty::IpService) + L"/ipJson.jsp?json=true";
}

SkinUI::CUIString UsageEventUrl()
{
  return PartyHost(RemoteParty::WebHost) + L"/client/userOperating";
}

SkinUI::CUIString LicencePageUrl()
{
  return PartyHost(RemoteParty::WebHost) + L"/cn/license-agreement.html";
}

namespace {

SkinUI::CUIString PackageUrl(const wchar_t* file)
{
  SkinUI::CUIString host = PartyHost(RemoteParty::DownloadHost);
  // The download host gets https explicitly here, unlike the hosts of the other URL builders.
  SkinUI::CUIString url = HasScheme(host) ? host : SkinUI::CUIString(L"https://") + host;
  return url + L"/down/down?path=" + file;
}

}  // namespace

SkinUI::CUIString DefaultOnlinePackageUrl()
{
  return PackageUrl(L"velmora_online.exe");
}

SkinUI::CUIString DefaultOfflinePackageUrl()
{
  return PackageUrl(L"velmora_offline.exe");
}

bool IsWebAddress(const SkinUI::CUIString& address)
{
  for (const wchar_t* scheme : {L"http://", L"https://"}) {
    const int length = static_cast<int>(wcslen(scheme));
    if (address.GetLength() > length && _wcsnicmp(address.GetData(), scheme, length) == 0)
      return address[length] != L'/' && address[length] != L'\\';
  }
  return false;
}

SkinUI::CUIString LicencePageAddress()
{
  const SkinUI::CUIString page = LicencePageUrl();
  if (IsWebAddress(page))
    return page;
  const SkinUI::CUIString withScheme = SkinUI::CUIString(L"https://") + page;
  if (!HasScheme(page) && IsWebAddress(withScheme) && page.Find(L'\\') < 0)
    return withScheme;
  // An overridden host that cannot make a web address: the built-in licence page.
  for (const PartyEntry& entry : kParties)
    if (entry.party == RemoteParty::WebHost)
      return SkinUI::CUIString(L"https://") + entry.host + L"/cn/license-agreement.html";
  // Reached only if kParties had no WebHost entry.
  return SkinUI::CUIString();
}

SkinUI::CUIString OfflinePackageAddress(const SkinUI::CUIString& fromLookup)
{
  return IsWebAddress(fromLookup) ? fromLookup : DefaultOfflinePackageUrl();
}

}  // namespace Velmora
