#pragma once
// The Win32-style platform layer: the one header that the framework and the installer include.
// Each area of the API lives in its own header below.

#include "platform/base/types.h"
#include "platform/base/error.h"
#include "platform/base/codepage.h"
#include "platform/base/crt.h"
#include "platform/base/rect.h"
#include "platform/base/cursor.h"
