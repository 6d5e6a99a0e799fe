// Ownership of children: adding, removing (at once and delayed), and removing controls that the
// manager still points at.
#include <gtest/gtest.h>

#include "HostWindow.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/VerticalLayoutUI.h"

using namespace SkinUI;

namespace {

int g_deleted = 0;

class CountedControl : public CControlUI {
public:
  ~CountedControl() override { ++g_deleted; }
};

// Removes the clicked control from its parent while the notification is being delivered.
class RemoveOnClick : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    if (msg.type != UINotify::Click || msg.sender == nullptr) return;
    auto* parent = static_cast<CContainerUI*>(msg.sender->GetParent()->GetInterface(L"Container"));
    parent->Remove(msg.sender);
    removed = true;
  }
  bool removed = false;
};

}  // namespace

TEST(Container, ListOperations)
{
  g_deleted = 0;
  CVerticalLayoutUI box;
  auto* a = new CountedControl;
  auto* b = new CountedControl;
  auto* c = new CountedControl;
  EXPECT_FALSE(box.Add(nullptr));
  EXPECT_TRUE(box.Add(a));
  EXPECT_TRUE(box.AddAt(c, 1));
  EXPECT_TRUE(box.AddAt(b, c));
  EXPECT_EQ(box.GetItemIndex(b), 1);
  EXPECT_EQ(box.GetItemAt(2), c);
  EXPECT_EQ(box.GetItemAt(3), nullptr);
  EXPECT_TRUE(box.SetItemIndex(c, 0));
  EXPECT_EQ(box.GetItemAt(0), c);
  CControlUI stranger;
  EXPECT_FALSE(box.Remove(&stranger));
  EXPECT_FALSE(box.RemoveAt(7));
  EXPECT_TRUE(box.Remove(a, true));  // kept alive: the caller owns it now
  EXPECT_EQ(g_deleted, 0);
  EXPECT_TRUE(box.Remove(b));  // no manager: deleted at once
  EXPECT_EQ(g_deleted, 1);
  delete a;
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(box.GetCount(), 1);
}

TEST(Container, RemovingInsideTheOwnNotificationDefersTheDeletion)
{
  g_deleted = 0;
  HostWindow host;
  auto* root = new CVerticalLayoutUI;
  auto* button = new CountedControl;
  root->Add(button);
  host.Manager().AttachDialog(root);
  RemoveOnClick listener;
  host.Manager().AddNotifier(&listener);

  host.Manager().SendNotify(button, UINotify::Click);
  EXPECT_TRUE(listener.removed);
  EXPECT_EQ(g_deleted, 0);  // still alive while the notification runs
  EXPECT_EQ(root->GetCount(), 0);
  HostWindow::Pump();       // WM_APP + 1 deletes it
  EXPECT_EQ(g_deleted, 1);
}

TEST(Container, RemoveAllWhileAChildHasFocusCaptureAndHover)
{
  g_deleted = 0;
  HostWindow host;
  auto* root = new CVerticalLayoutUI;
  auto* first = new CountedControl;
  auto* second = new CountedControl;
  first->SetAttribute(L"keyboard", L"true");
  root->Add(first);
  root->Add(second);
  CPaintManagerUI& manager = host.Manager();
  manager.AttachDialog(root);
  host.Paint();
  host.Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  manager.SetFocus(first);
  manager.SetTimer(first, 7, 1000);
  ASSERT_TRUE(manager.IsCaptured());

  root->RemoveAll();
  HostWindow::Pump();
  EXPECT_EQ(g_deleted, 2);
  EXPECT_EQ(manager.GetFocus(), nullptr);
  // The manager forgot them: these must not reach the deleted controls.
  host.Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
  host.Send(WM_LBUTTONUP, 0, MAKELPARAM(12, 12));
  host.Send(WM_KEYDOWN, VK_SPACE, 0);
  host.Send(WM_TIMER, 17, 0);  // the native id of the first control timer
  host.Paint();
}

// A child takes the visibility of the container it is added to, in both directions: moved from a
// hidden container into a shown one it shows, moved into a hidden one it hides; its own flag stays.
TEST(Container, AddedChildrenTakeTheContainersVisibility)
{
  enum class Way { Add, AddAtIndex, AddBefore };
  for (Way way : {Way::Add, Way::AddAtIndex, Way::AddBefore}) {
    CVerticalLayoutUI shown;
    CVerticalLayoutUI hidden;
    hidden.SetVisible(false);
    auto* anchorShown = new CControlUI;
    auto* anchorHidden = new CControlUI;
    shown.Add(anchorShown);
    hidden.Add(anchorHidden);
    auto add = [way](CContainerUI& box, CControlUI* child, CControlUI* anchor) {
      if (way == Way::Add) return box.Add(child);
      if (way == Way::AddAtIndex) return box.AddAt(child, 0);
      return box.AddAt(child, anchor);
    };

    auto* child = new CVerticalLayoutUI;
    auto* grandchild = new CControlUI;
    child->Add(grandchild);
    ASSERT_TRUE(add(hidden, child, anchorHidden));
    EXPECT_FALSE(child->IsVisible());
    EXPECT_FALSE(grandchild->IsVisible());
    ASSERT_TRUE(hidden.Remove(child, true));
    ASSERT_TRUE(add(shown, child, anchorShown));
    EXPECT_TRUE(child->IsVisible()) << static_cast<int>(way);
    EXPECT_TRUE(grandchild->IsVisible()) << static_cast<int>(way);

    auto* ownHidden = new CControlUI;
    ownHidden->SetVisible(false);
    ASSERT_TRUE(add(shown, ownHidden, anchorShown));
    EXPECT_FALSE(ownHidden->IsVisible());
  }
}
