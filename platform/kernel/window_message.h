#pragma once
// Window messages shared between the processes of one root: registered message numbers and the
// broadcast to every process's top-level windows.
#include "platform/base/types.h"

// The same name (compared ignoring case) gives the same number, 0xC000 to 0xFFFF, in every
// process of the same W32_ROOT. 0 when the name is empty or the numbers are used up.
UINT RegisterWindowMessageW(LPCWSTR name);
#define RegisterWindowMessage RegisterWindowMessageW

#define BSF_QUERY 0x00000001
#define BSF_IGNORECURRENTTASK 0x00000002
#define BSF_FLUSHDISK 0x00000004
#define BSF_NOHANG 0x00000008
#define BSF_POSTMESSAGE 0x00000010
#define BSF_FORCEIFHUNG 0x00000020
#define BSF_NOTIMEOUTIFNOTHUNG 0x00000040
#define BSM_ALLCOMPONENTS 0x00000000
#define BSM_VXDS 0x00000001
#define BSM_NETDRIVER 0x00000002
#define BSM_INSTALLABLEDRIVERS 0x00000004
#define BSM_APPLICATIONS 0x00000008
#define BSM_ALLDESKTOPS 0x00000010

// With BSM_APPLICATIONS (or BSM_ALLCOMPONENTS) the message goes to every process of the root that
// has a receiver, the sender included unless BSF_IGNORECURRENTTASK is given. Only the numbers
// travel: a pointer in lParam means nothing in another process. Delivery is asynchronous in
// every case. Returns a positive value, or -1 when `recipients` names no applications.
long BroadcastSystemMessageW(DWORD flags, LPDWORD recipients, UINT message, WPARAM wParam, LPARAM lParam);
#define BroadcastSystemMessage BroadcastSystemMessageW

namespace w32 {
// Receives the broadcasts of the current root on a thread of its own and hands each to `receiver`
// (normally: post the message to every top-level window of the process). Null stops receiving.
using BroadcastReceiver = void (*)(UINT message, WPARAM wParam, LPARAM lParam);
void SetBroadcastReceiver(BroadcastReceiver receiver);
}  // namespace w32
