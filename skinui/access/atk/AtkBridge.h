#pragma once
// The screen reader bridge over ATK: one GObject per window and control a reader has asked about,
// the application object at the root, and the framework's events turned into ATK signals, which
// the ATK bridge exports over AT-SPI. Linux only; loaded at run time by the framework.
#include <atk/atk.h>

#include <string>

#include "skinui/access/AccessHostUI.h"

namespace SkinUI::AtkBridge {

IAccessHostUI* Host();
// The object of a control or of a window (made on first use; owned by the bridge's tables).
AtkObject* ObjectOfControl(CControlUI* control);
AtkObject* ObjectOfWindow(CPaintManagerUI* manager);
AtkObject* RootObject();

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const char* text, int length = -1);

// Objects of nodes. The object owns the node.
AtkObject* NewNodeObject(CAccessibleUI* node);
CAccessibleUI* NodeOfObject(AtkObject* object);
// The text a node showed when it was last asked, for the change events of edit fields.
std::string& LastText(AtkObject* object);

AtkObject* NewRootObject();

}  // namespace SkinUI::AtkBridge
