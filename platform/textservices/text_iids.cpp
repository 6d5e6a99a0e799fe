// The interface ids of the text services, in a source of their own: a program that defines them
// itself (as programs built against the Windows SDK often do) links without a second definition.
#include "platform/textservices/textserv.h"

EXTERN_C const IID IID_ITextServices = {0x8D33F740, 0xCF58, 0x11CE, {0xA8, 0x9D, 0x00, 0xAA, 0x00, 0x6C, 0xAD, 0xC5}};
EXTERN_C const IID IID_ITextHost = {0x13E670F4, 0x1A5A, 0x11CF, {0xAB, 0xEB, 0x00, 0xAA, 0x00, 0xB6, 0x5E, 0xA1}};
