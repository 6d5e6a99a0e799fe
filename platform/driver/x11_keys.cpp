/*
 * Translates X11 input identifiers into the Windows-style codes used by the user input layer.
 * VirtualKeyOfKeysym turns a KeySym from a key event into a virtual-key code, and CursorShapeOf
 * turns a standard cursor id into a cursor-font shape. Both are stateless lookups with no call
 * order, and each returns a default (0, or the left pointer) for input it does not list.
 */
#include "platform/driver/x11_keys.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include "platform/user/input.h"

namespace w32 {

// Contiguous ranges are handled first by offset arithmetic, e.g. XK_c gives 'A' + 2 = 'C'. Lower
// and upper case letters give the same code, so the result carries no shift state.
int VirtualKeyOfKeysym(KeySym keysym)
{
  if (keysym >= XK_a && keysym <= XK_z)
    return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z)
    return static_cast<int>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9)
    return static_cast<int>('0' + (keysym - XK_0));
  // Relies on the F1–F24 keysyms and virtual keys both being consecutive, e.g. XK_F5 gives VK_F1 +
  // 4.
  if (keysym >= XK_F1 && keysym <= XK_F24)
    return static_cast<int>(VK_F1 + (keysym - XK_F1));
  // Only the digit keysyms of the keypad land here; its navigation keysyms are mapped below to the
  // same codes as the main navigation keys.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0));
  switch (keysym) {
  case XK_BackSpace: return VK_BACK;
  // Shift+Tab can arrive as ISO_Left_Tab, so it still maps to Tab.
  case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
  case XK_Return: case XK_KP_Enter: return VK_RETURN;
  case XK_Escape: return VK_ESCAPE;
  case XK_space: return VK_SPACE;
  case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
  case XK_Next: case XK_KP_Next: return VK_NEXT;
  case XK_End: case XK_KP_End: return VK_END;
  case XK_Home: case XK_KP_Home: return VK_HOME;
  case XK_Left: case XK_KP_Left: return VK_LEFT;
  case XK_Up: case XK_KP_Up: return VK_UP;
  case XK_Right: case XK_KP_Right: return VK_RIGHT;
  case XK_Down: case XK_KP_Down: return VK_DOWN;
  case XK_Insert: case XK_KP_Insert: return VK_INSERT;
  case XK_Delete: case XK_KP_Delete: return VK_DELETE;
  case XK_Shift_L: return VK_LSHIFT;
  case XK_Shift_R: return VK_RSHIFT;
  case XK_Control_L: return VK_LCONTROL;
  case XK_Control_R: return VK_RCONTROL;
  case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
  // The level-3 shift key reports as right Alt.
  case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: return VK_RMENU;
  case XK_Super_L: return VK_LWIN;
  case XK_Super_R: return 0x5C;  // VK_RWIN
  case XK_Menu: return VK_APPS;
  case XK_Caps_Lock: return VK_CAPITAL;
  case XK_Num_Lock: return VK_NUMLOCK;
  case XK_Pause: return VK_PAUSE;
  case XK_Print: return 0x2C;  // VK_SNAPSHOT
  case XK_KP_Multiply: return VK_MULTIPLY;
  case XK_KP_Add: return VK_ADD;
  case XK_KP_Subtract: return VK_SUBTRACT;
  case XK_KP_Decimal: return VK_DECIMAL;
  case XK_KP_Divide: return VK_DIVIDE;
  case XK_semicolon: return VK_OEM_1;
  case XK_equal: return VK_OEM_PLUS;
  case XK_comma: return VK_OEM_COMMA;
  case XK_minus: return VK_OEM_MINUS;
  case XK_period: return VK_OEM_PERIOD;
  case XK_slash: return VK_OEM_2;
  case XK_grave: return 0xC0;         // VK_OEM_3
  case XK_bracketleft: return 0xDB;   // VK_OEM_4
  case XK_backslash: return 0xDC;     // VK_OEM_5
  case XK_bracketright: return 0xDD;  // VK_OEM_6
  case XK_apostrophe: return 0xDE;    // VK_OEM_7
  }
  // 0 means no mapping, so callers must treat it as an unknown key.
  return 0;
}

// Ids not listed fall through to XC_left_ptr.
unsigned CursorShapeOf(int standardCursorId)
{
  switch (standardCursorId) {
  case 32513: return XC_xterm;               // IDC_IBEAM
  case 32514: return XC_watch;               // IDC_WAIT
  case 32515: return XC_crosshair;           // IDC_CROSS
  case 32516: return XC_sb_up_arrow;         // IDC_UPARROW
  case 32642: return XC_bottom_right_corner; // IDC_SIZENWSE
  case 32643: return XC_bottom_left_corner;  // IDC_SIZENESW
  case 32644: return XC_sb_h_double_arrow;   // IDC_SIZEWE
  case 32645: return XC_sb_v_double_arrow;   // IDC_SIZENS
  case 32646: return XC_fleur;               // IDC_SIZEALL
  case 32648: return XC_X_cursor;            // IDC_NO
  case 32649: return XC_hand2;               // IDC_HAND
  // Both busy cursors share the watch shape.
  case 32650: return XC_watch;               // IDC_APPSTARTING
  case 32651: return XC_question_arrow;      // IDC_HELP
  }
  return XC_left_ptr;
}

}  // namespace w32
