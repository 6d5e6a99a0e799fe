#pragma once
// The Win32-style platform layer: the one header that the framework and the installer include.
// Each area of the API lives in its own header below.

#include "platform/base/types.h"
#include "platform/base/error.h"
#include "platform/base/codepage.h"
#include "platform/base/crt.h"
#include "platform/base/rect.h"
#include "platform/base/cursor.h"
// System services: paths, files, registry, processes, shell, resources.
#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/file.h"
#include "platform/kernel/folders.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/process.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/system_info.h"
#include "platform/kernel/shell.h"
#include "platform/kernel/messagebox.h"
#include "platform/kernel/window_message.h"
