#pragma once
// The Win32-style platform layer: the one header that the framework and the installer include.
// Each area of the API lives in its own header below.

#include "platform/base/types.h"
#include "platform/base/error.h"
#include "platform/base/codepage.h"
#include "platform/base/crt.h"
#include "platform/base/rect.h"
#include "platform/base/cursor.h"
#include "platform/gdi/gdi.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/timer.h"
#include "platform/user/monitor.h"
