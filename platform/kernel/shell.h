#pragma once
// The shell: opening documents, addresses and programs, and the folder browser.
//
// ShellExecuteW with the verbs "open" (or none) and "runas": an existing program (an ELF image or a
// "#!" script) that is executable is started with the parameters (split by the C run-time rules)
// in the given working folder; "runas" does not raise rights on this platform. The shell never
// changes a file's mode: a program file without executable bits is a document. An address (a URL,
// or "host/path" without a scheme, which gets "http://") and an existing document or folder go to
// the command in W32_SHELL_OPEN, or to xdg-open, which receives it as one argument. The result is greater than 32 on success, else one
// of the SE_ERR_ codes.
//
// The folder browser answers W32_BROWSE_FOLDER when that is set (empty: cancelled; a host path
// "/..." comes back as "Z:\..."); otherwise zenity when a display is in use; otherwise cancelled.
#include "platform/base/types.h"
#include "platform/user/window.h"  // the SW_ show commands


#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);
#define ShellExecute ShellExecuteW

// Splits a command line by the C run-time's rules, the first argument being the program; an empty
// line gives the program's own path. One block, freed with LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);

typedef struct _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef int (*BFFCALLBACK)(HWND window, UINT message, LPARAM lParam, LPARAM data);

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)

typedef struct _browseinfoW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;
  LPWSTR pszDisplayName;  // MAX_PATH characters: receives the folder's own name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
} BROWSEINFOW, *LPBROWSEINFOW;
typedef BROWSEINFOW BROWSEINFO;

// Null when cancelled. The result is freed with CoTaskMemFree (or ILFree).
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info);
// Copies the folder's path into `path` (MAX_PATH characters).
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE idList, LPWSTR path);
void ILFree(PIDLIST_ABSOLUTE idList);
#define SHBrowseForFolder SHBrowseForFolderW
#define SHGetPathFromIDList SHGetPathFromIDListW
