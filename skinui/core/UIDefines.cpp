/*
 * Defines the notification type names that controls put into TNotifyUI::type and that listeners
 * compare against, one constant per kind. Each is a namespace-scope object built during static
 * initialisation. Code that runs during another file's static initialisation cannot assume they
 * are built yet.
 */
#include "skinui/core/UIDefines.h"

namespace SkinUI {
namespace UINotify {

// Clicks on controls named windowclosebtn, windowminbtn, windowmaxbtn and windowrestorebtn are
// turned into window commands by CUIFrameWnd::Notify.
const CUIString Click(L"click");
const CUIString RClick(L"rclick");
const CUIString DbClick(L"dbclick");
const CUIString Menu(L"menu");
const CUIString Link(L"link");
const CUIString Timer(L"timer");
const CUIString Return(L"return");
const CUIString Scroll(L"scroll");
const CUIString PreDropDown(L"predropdown");
const CUIString DropDown(L"dropdown");
const CUIString SetFocus(L"setfocus");
const CUIString KillFocus(L"killfocus");
const CUIString ItemClick(L"itemclick");
const CUIString ItemRClick(L"itemrclick");
const CUIString TabSelect(L"tabselect");
const CUIString ItemSelect(L"itemselect");
const CUIString ItemExpand(L"itemexpand");
// On this notification, CUIFrameWnd makes the maximise and restore buttons match the window's
// zoomed state.
const CUIString WindowInit(L"windowinit");
const CUIString WindowSize(L"windowsize");
const CUIString ButtonDown(L"buttondown");
const CUIString MouseEnter(L"mouseenter");
const CUIString MouseLeave(L"mouseleave");
const CUIString TextChanged(L"textchanged");
const CUIString HeaderClick(L"headerclick");
const CUIString ItemDbClick(L"itemdbclick");
const CUIString ShowActiveX(L"showactivex");
const CUIString ItemCollapse(L"itemcollapse");
const CUIString ItemActivate(L"itemactivate");
const CUIString ValueChanged(L"valuechanged");
const CUIString SelectChanged(L"selectchanged");
const CUIString InitCell(L"initcell");
const CUIString DrawItem(L"drawitem");
const CUIString SortItem(L"sortitem");
const CUIString StartEdit(L"startedit");
const CUIString EndEdit(L"endedit");
const CUIString DeleteItem(L"deleteitem");
const CUIString GridStartEdit(L"gridstartedit");
const CUIString GridEndEdit(L"gridendedit");
const CUIString GridStartSelChange(L"gridstartselchange");
const CUIString GridEndSelChange(L"gridendselchange");
const CUIString GridDropDownList(L"griddropdownlist");
const CUIString GridGetDispInfo(L"gridgetdispinfo");
// Listeners also test literal types that are not listed here, such as tabactiveform and
// tabnoactiveform in CUIFrameWnd.
const CUIString SciNotify(L"scinotify");

}  // namespace UINotify
}  // namespace SkinUI
