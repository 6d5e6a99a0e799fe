#pragma once
// Resources compiled into the program (see cmake/Resources.cmake, add_resources) and icons loaded
// from them. Types and names are integer identifiers (MAKEINTRESOURCEW) or texts compared ignoring
// case ("#130" is the identifier 130). Only the program's own module holds resources.
#include "platform/base/types.h"

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_MANIFEST MAKEINTRESOURCEW(24)

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's bytes stay valid for the life of the process; LockResource returns them.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData);

// Icon groups are stored as the ICO file they were made from (PNG or 32-bit images). The image
// nearest to the requested size is chosen (the next larger one, else the largest) and scaled to it.
// A size of 0 means the image's own size, or 32 with LR_DEFAULTSIZE. IMAGE_BITMAP reads BMP files
// (LR_LOADFROMFILE only) into a 32-bit bitmap, scaled to a size that is not 0; with
// LR_CREATEDIBSECTION it is a DIB section in the file's row order.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// Frees an icon made by LoadImageW/LoadIconW; other icons are left alone (FALSE).
BOOL DestroyIcon(HICON icon);

#define FindResource FindResourceW
#define FindResourceEx FindResourceExW
#define LoadImage LoadImageW
#define LoadIcon LoadIconW

namespace w32 {
// Registers one resource of the program; the generated source of add_resources calls this before
// main. Either `typeName` or `typeId` is given, and either `name` or `id`.
struct ResourceRegistration {
  ResourceRegistration(const wchar_t* typeName, int typeId, const wchar_t* name, int id, const void* data,
                       size_t size);
};
// Decodes an ICO file into an icon of about `size` pixels (0: the largest image's size).
HICON IconFromIcoFile(const void* data, size_t length, int cx, int cy);
// Decodes a BMP file into a bitmap as LoadImageW makes it (sizes of 0: the file's own).
HBITMAP BitmapFromBmpFile(const void* data, size_t length, int cx, int cy, UINT flags);
}  // namespace w32
