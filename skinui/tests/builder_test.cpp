// The dialog builder and the control factory: the installer's own skins from the embedded archive,
// and small skins for the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "HostWindow.h"
#include "TestFolder.h"
#include "skinui/control/ButtonUI.h"
#include "skinui/control/ContainerUI.h"
#include "skinui/control/LabelUI.h"
#include "skinui/control/VerticalLayoutUI.h"
#include "skinui/control/HorizontalLayoutUI.h"
#include "skinui/control/OptionUI.h"
#include "skinui/control/ProgressUI.h"
#include "skinui/control/RichEditUI.h"
#include "skinui/core/ShadowUI.h"
#include "skinui/markup/ControlFactory.h"
#include "skinui/markup/DialogBuilder.h"
#include "skinui/markup/LangManagerUI.h"
#include "skinui/utils/TextConvert.h"

using namespace SkinUI;

namespace {

// The installer's skin archive, embedded in this test program as resource "ZIPRES" 130.
class InstallerSkinTest : public ::testing::Test {
protected:
  // Term runs before the archive is installed here and again in TearDown, so the static resource
  // settings this fixture changes are bracketed by the same call at both ends of each test. The
  // archive is handed over as a pointer and a byte count, and the skins named below by file, such
  // as "MainFrame.xml", are then read from it.
  void SetUp() override
  {
    CPaintManagerUI::Term();
    // A null module makes FindResourceW search this test program's own image. The ASSERT ends the
    // test at once if the archive was not linked in, before LoadResource and LockResource are
    // given a null handle.
    HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(130), L"ZIPRES");
    ASSERT_NE(resource, nullptr);
    HGLOBAL data = ::LoadResource(nullptr, resource);
    CPaintManagerUI::SetResourceZip(::LockResource(data), ::SizeofResource(nullptr, resource));
    // The language setting is shared by the whole process, so TearDown sets it back to empty
    // strings to keep it from reaching later tests.
    CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  }
  void TearDown() override
  {
    // Teardown runs in the reverse order of SetUp: the language first, then the paint manager's
    // static state.
    CLangManagerUI::SetLanguage(L"", L"");
    CPaintManagerUI::Term();
  }
};

// Records each notification as "type:sender-name", with nothing after the colon when the sender is
// null. Tests then search for exact strings such as "click:late" or "selectchanged:opt_User".
class NotifyLog : public INotifyUI {
public:
  void Notify(TNotifyUI& msg) override
  {
    entries.push_back(ToUtf8(msg.type) + ":" + (msg.sender ? ToUtf8(msg.sender->GetName()) : std::string()));
  }
  // Entries are kept in the order they arrive, so front() is the first notification the manager
  // sent.
  std::vector<std::string> entries;
};

}  // namespace

TEST_F(InstallerSkinTest, MainFrameBuildsEveryNamedControlWithItsAttributes)
{
  HostWindow host(650, 416);
  CPaintManagerUI& manager = host.Manager();
  NotifyLog log;
  // The notifier is added before the build so that notifications sent while the skin loads are
  // captured too. The "selectchanged" entry checked further down depends on this order.
  manager.AddNotifier(&log);
  CDialogBuilder builder;
  // The type and callback arguments are null, so only the control factory creates controls. A null
  // result means the build failed, and GetLastErrorMessage says why.
  CControlUI* root = builder.Create(STRINGorID(L"MainFrame.xml"), nullptr, nullptr, &manager);
  ASSERT_NE(root, nullptr) << ToUtf8(builder.GetLastErrorMessage());
  // Attaching the root is what makes the named controls reachable through FindControl in the loop
  // below.
  manager.AttachDialog(root);

  // One row per named control in the skin. The visibility flag and the fixed sizes are compared
  // literally against IsVisible, GetFixedWidth and GetFixedHeight.
  struct Expected {
    const wchar_t* name;
    const wchar_t* className;
    bool visible;
    int fixedWidth;
    int fixedHeight;
  } controls[] = {
      {L"page_home", L"VerticalLayoutUI", true, 0, 0},
      {L"page_install", L"VerticalLayoutUI", false, 0, 0},
      {L"page_finished", L"VerticalLayoutUI", false, 0, 0},
      {L"page_fail", L"VerticalLayoutUI", false, 0, 0},
      {L"btn_Close", L"ButtonUI", true, 14, 14},
      {L"lb_AppName", L"LabelUI", true, 0, 0},
      {L"btn_Install", L"ButtonUI", true, 160, 0},
      {L"opt_User", L"OptionUI", true, 0, 14},
      {L"btn_User", L"ButtonUI", true, 0, 14},
      {L"lb_Path", L"LabelUI", true, 0, 0},
      {L"btn_Alter", L"ButtonUI", true, 0, 0},
      {L"edit_Installdir", L"RichEditUI", true, 414, 60},
      {L"lb_Tip1", L"LabelUI", false, 0, 21},
      {L"lb_Installing", L"LabelUI", false, 0, 18},
      {L"lb_Percent", L"LabelUI", false, 0, 18},
      {L"pro_Percent", L"ProgressUI", false, 0, 10},
      {L"btn_Offline", L"ButtonUI", false, 0, 20},
      {L"lb_Completed", L"LabelUI", false, 0, 40},
      {L"btn_Run", L"ButtonUI", false, 160, 0},
      {L"btn_Reinstall", L"ButtonUI", false, 160, 0},
      {L"lb_Fail", L"LabelUI", false, 0, 0},
      {L"btn_OfflinePatch", L"ButtonUI", false, 0, 32},
  };
  // ASSERT_NE stops the test on the first name that is not found. The static_casts after this loop
  // rely on that, together with the class-name check, to know each control exists and has the
  // cast's type.
  for (const Expected& e : controls) {
    CControlUI* control = manager.FindControl(e.name);
    ASSERT_NE(control, nullptr) << ToUtf8(e.name);
    EXPECT_STREQ(control->GetClass(), e.className) << ToUtf8(e.name);
    EXPECT_EQ(control->IsVisible(), e.visible) << ToUtf8(e.name);
    EXPECT_EQ(control->GetFixedWidth(), e.fixedWidth) << ToUtf8(e.name);
    EXPECT_EQ(control->GetFixedHeight(), e.fixedHeight) << ToUtf8(e.name);
    // Each control built from a file records that file's name. The test near the end shows this
    // holds only for the first build of a file for a given manager.
    EXPECT_EQ(control->GetSkinFile(), L"MainFrame.xml") << ToUtf8(e.name);
  }

  auto* install = static_cast<CButtonUI*>(manager.FindControl(L"btn_Install"));
  EXPECT_EQ(install->GetText(), L"立即安装");
  EXPECT_EQ(install->GetResourceID(), 2);
  EXPECT_EQ(install->GetFont(), 1);
  EXPECT_EQ(install->GetTextColor(), 0x00FFFFFFu);
  // Attribute names the control does not recognise are kept as custom attributes and can be read
  // back as text. The same holds for "wantreturnmsg", "normaltextcolor" and "vaule" below.
  EXPECT_STREQ(install->GetCustomAttribute(L"corser"), L"hand");
  EXPECT_EQ(CUIString(install->GetNormalImage()), L"file='btn_startrun.png' source='0,0,160,40' corner='5,5,5,5'");

  // The style reached the option before "selected", which reported itself while loading.
  auto* licence = static_cast<COptionUI*>(manager.FindControl(L"opt_User"));
  EXPECT_TRUE(licence->IsSelected());
  EXPECT_EQ(CUIString(licence->GetNormalImage()), L"file='common_choose.png' source='0,0,14,14' dest='0,0,14,14'");
  EXPECT_EQ(CUIString(licence->GetSelectedImage()), L"file='common_choose.png' source='0,56,14,70' dest='0,0,14,14'");
  EXPECT_EQ(licence->GetTextPadding().left, 18);
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.front(), "selectchanged:opt_User");

  // The folder field: read-only, its text in the services, the skin's extra words kept as custom.
  auto* folder = static_cast<CRichEditUI*>(manager.FindControl(L"edit_Installdir"));
  EXPECT_EQ(folder->GetText(), L"C:\\Program Files (x86)\\Brixel\\Velmora");
  EXPECT_TRUE(folder->IsReadOnly());
  EXPECT_EQ(folder->GetFont(), 7);
  EXPECT_EQ(folder->GetTextColor(), 0xFF444444u);
  EXPECT_EQ(folder->GetVAlign(), 1u);
  EXPECT_EQ(folder->GetTextPadding().left, 9);
  EXPECT_EQ(folder->GetBorderColor(), 0xFFD1D1D1u);
  EXPECT_STREQ(folder->GetCustomAttribute(L"wantreturnmsg"), L"false");
  EXPECT_STREQ(folder->GetCustomAttribute(L"normaltextcolor"), L"0x444444");

  auto* progress = static_cast<CProgressUI*>(manager.FindControl(L"pro_Percent"));
  EXPECT_EQ(progress->GetValue(), 0);  // "vaule" is not an attribute
  EXPECT_STREQ(progress->GetCustomAttribute(L"vaule"), L"33");
  EXPECT_FALSE(progress->IsMouseEnabled());
  auto* offline = static_cast<CButtonUI*>(manager.FindControl(L"btn_Offline"));
  EXPECT_EQ(offline->GetBindTabLayoutName(), L"maintab");
  EXPECT_TRUE(offline->IsShowHtml());

  // Window attributes: size, caption and the shadow's settings (a sharpness of 150 is refused).
  EXPECT_EQ(manager.GetInitSize().cx, 650);
  EXPECT_EQ(manager.GetInitSize().cy, 416);
  EXPECT_EQ(manager.GetCaptionRect().bottom, 416);
  EXPECT_TRUE(manager.GetShadow()->IsShowShadow());
  EXPECT_EQ(manager.GetShadow()->GetSize(), 5);
  EXPECT_EQ(manager.GetShadow()->GetSharpness(), 5u);
  EXPECT_EQ(manager.GetShadow()->GetDarkness(), 122u);
  EXPECT_EQ(manager.GetShadow()->GetColor(), 0x00CCCCCCu);
  EXPECT_NE(manager.GetFont(2), manager.GetFont(-1));
  EXPECT_EQ(manager.GetDefaultFontInfo()->iSize, 14);
}

TEST_F(InstallerSkinTest, WindowAttributesAt115Percent)
{
  HostWindow host(650, 416);
  CPaintManagerUI& manager = host.Manager();
  // The DPI is set before the build, so the skin's window size is scaled when it is read. The
  // expected values come from the same DPI object's Scale, so the test does not depend on how it
  // rounds.
  manager.SetDPI(110);
  CDialogBuilder builder;
  CControlUI* root = builder.Create(STRINGorID(L"MsgWnd.xml"), nullptr, nullptr, &manager);
  ASSERT_NE(root, nullptr);
  manager.AttachDialog(root);
  EXPECT_EQ(manager.GetInitSize().cx, manager.GetDPIObj()->Scale(400));
  EXPECT_EQ(manager.GetInitSize().cy, manager.GetDPIObj()->Scale(195));
  EXPECT_TRUE(manager.GetShadow()->IsShowShadow());
  // The default font is kept in skin pixels and made at the window's scale.
  TFontInfo* font = manager.GetDefaultFontInfo();
  EXPECT_EQ(font->iSize, 16);
  LOGFONTW description = {};
  ::GetObjectW(font->hFont, sizeof(description), &description);
  // A negative lfHeight is the Windows form for a character height in pixels. The 16 skin pixels
  // from iSize therefore appear in the font handle only after scaling.
  EXPECT_EQ(description.lfHeight, -manager.GetDPIObj()->Scale(16));
}

TEST(ControlFactory, ClassNamesInAnyCaseAndFirstRegistrationWins)
{
  CControlFactory* factory = CControlFactory::GetInstance();
  // All three spellings give the same class, so lookup ignores case. The unique_ptr deletes each
  // control, since no manager or parent owns it.
  for (const wchar_t* name : {L"CButtonUI", L"cbuttonui", L"CBUTTONUI"}) {
    std::unique_ptr<CControlUI> control(factory->CreateControl(name));
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetClass(), L"ButtonUI");
  }
  // A name without the "UI" suffix is not registered. Only the letter case may differ from the
  // registered name.
  EXPECT_EQ(factory->CreateControl(L"CButton"), nullptr);
  EXPECT_EQ(factory->CreateControl(L"CListUI"), nullptr);  // not part of this framework
  // Registering a second creator under an existing name leaves the first in place. This matters
  // because the factory is the process-wide instance from GetInstance, so the call must not change
  // what later tests create.
  factory->RegistControl(L"CButtonUI", &CLabelUI::CreateControl);
  std::unique_ptr<CControlUI> still(factory->CreateControl(L"CButtonUI"));
  EXPECT_STREQ(still->GetClass(), L"ButtonUI");
}

namespace {

// Supplies "Counted" controls and counts the ones alive, to show what a build keeps and deletes.
class CountingCallback : public IDialogBuilderCallback {
public:
  // Each Counted adds one to the callback's counter when it is built and takes one away when it is
  // deleted, so Alive() equals the number of instances still living.
  class Counted : public CControlUI {
  public:
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }

  private:
    // This holds a reference to the callback's counter, so the callback must outlive every Counted
    // it created.
    int& m_alive;
  };
  CControlUI* CreateControl(LPCWSTR tag) override
  {
    // The callback supplies only the "Counted" tag and returns null for every other tag.
    return wcscmp(tag, L"Counted") == 0 ? new Counted(m_alive) : nullptr;
  }
  int Alive() const { return m_alive; }

private:
  int m_alive = 0;
};

// Small skins in a resource folder.
class BuilderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    CPaintManagerUI::Term();
    // Skin names passed as file names, such as "part.xml", are looked up in this test folder,
    // which m_folder.Write fills. TearDown clears the path again.
    CPaintManagerUI::SetResourcePath(m_folder.Windows());
  }
  void TearDown() override { CPaintManagerUI::SetResourcePath(L""); }

  // Inline markup and file names take the same path. The UTF-8 text is converted to wide
  // characters and handed to Create, which tells the two apart. The callback is always null here,
  // so tests that need Counted call m_builder.Create directly.
  CControlUI* Build(const std::string& xml, CPaintManagerUI* manager, CControlUI* parent = nullptr)
  {
    return m_builder.Create(STRINGorID(FromUtf8(xml.c_str())), nullptr, nullptr, manager, parent);
  }

  TestFolder m_folder;
  CDialogBuilder m_builder;
};

}  // namespace

TEST_F(BuilderTest, TwoTopLevelControlsReturnTheFirstAndDeleteTheOther)
{
  // "b" has no parent and is not the result: nobody could ever reach it, so the build deletes it.
  CountingCallback counting;
  // No manager is passed. The test takes ownership of the result, and Alive() equal to 1 shows
  // that only "a" is still living.
  std::unique_ptr<CControlUI> first(m_builder.Create(
      STRINGorID(L"<Window><Counted name=\"a\"/><Counted name=\"b\"/></Window>"), nullptr, &counting, nullptr));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetName(), L"a");
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(counting.Alive(), 1);
}

TEST_F(BuilderTest, DefaultsMatchTheTagExactlyAndStylesMatchTheirName)
{
  HostWindow host;
  // The Default is named "Button", so it reaches <Button> but not <button>. "styled" takes its
  // width 44 from the style and its height 7 from its own attribute over the style's 5.
  CControlUI* root = Build(
      "<Window><Default name=\"Button\" value=\"width=&quot;33&quot;\"/>"
      "<Style name=\"wide\" value=\"width=&quot;44&quot; height=&quot;5&quot;\"/>"
      "<VerticalLayout><Button name=\"upper\"/><button name=\"lower\"/>"
      "<Button name=\"styled\" style=\"wide\" height=\"7\"/><Button name=\"capital\" Style=\"wide\"/>"
      "<VerticalLayout><Font id=\"9\" name=\"x\" size=\"30\"/></VerticalLayout>"
      "</VerticalLayout></Window>",
      &host.Manager());
  ASSERT_NE(root, nullptr);
  host.Manager().AttachDialog(root);
  CPaintManagerUI& manager = host.Manager();
  EXPECT_EQ(manager.FindControl(L"upper")->GetFixedWidth(), 33);
  EXPECT_EQ(manager.FindControl(L"lower")->GetFixedWidth(), 0);
  EXPECT_EQ(manager.FindControl(L"styled")->GetFixedWidth(), 44);  // style over the defaults
  EXPECT_EQ(manager.FindControl(L"styled")->GetFixedHeight(), 7);  // explicit over the style
  EXPECT_EQ(manager.FindControl(L"capital")->GetFixedWidth(), 33);  // "Style" is no style
  EXPECT_EQ(manager.FindControl(L"capital")->GetCustomAttribute(L"Style"), nullptr);  // skipped entirely
  EXPECT_EQ(manager.GetFontInfo(9), manager.GetDefaultFontInfo());  // a Font among controls is ignored
}

TEST_F(BuilderTest, IncludeAddsTheIncludedControlsCountTimes)
{
  m_folder.Write("part.xml", "<Window><Label/><Label/></Window>");
  CPaintManagerUI manager;
  struct Case {
    const char* count;
    int children;
  } cases[] = {{"", 2}, {" count=\"3\"", 6}, {" count=\"0\"", 0}, {" count=\"-4\"", 0}};
  for (const Case& c : cases) {
    // A fresh builder for each case keeps one case's error message from carrying into the next.
    CDialogBuilder builder;
    std::string xml = std::string("<Window><HorizontalLayout><Include source=\"part.xml\"") + c.count +
                      "/></HorizontalLayout></Window>";
    std::unique_ptr<CControlUI> root(
        builder.Create(STRINGorID(FromUtf8(xml.c_str())), nullptr, nullptr, &manager, nullptr));
    ASSERT_NE(root, nullptr);
    // The result is the single top-level control, the HorizontalLayout, seen through its container
    // interface so its children can be counted.
    auto* row = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
    EXPECT_EQ(row->GetCount(), c.children) << c.count;
  }
}

// Skins that include themselves, directly or in a ring, stop at a bounded nesting instead of running
// out of stack; a missing skin included a huge number of times is given up after the first try.
TEST_F(BuilderTest, SelfIncludesEndAndHugeCountsOfNothingReturnAtOnce)
{
  m_folder.Write("self.xml", "<Window><HorizontalLayout><Label/><Include source=\"self.xml\"/></HorizontalLayout></Window>");
  m_folder.Write("ring-a.xml", "<Window><HorizontalLayout><Label/><Include source=\"ring-b.xml\"/></HorizontalLayout></Window>");
  m_folder.Write("ring-b.xml", "<Window><HorizontalLayout><Label/><Include source=\"ring-a.xml\"/></HorizontalLayout></Window>");
  HostWindow host;
  for (const char* skin : {"self.xml", "ring-a.xml"}) {
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> root(builder.Create(STRINGorID(FromUtf8(skin)), nullptr, nullptr, &host.Manager()));
    ASSERT_NE(root, nullptr) << skin;
    // The outer skin and sixteen nested inclusions, each a row holding a label and the next row.
    int rows = 0;
    // The walk follows each row's second item, which is the nested row. It stops at the first row
    // that does not hold exactly two items, and in the expected result of 17 that is the deepest
    // row, whose inclusion was not built.
    for (CControlUI* row = root.get(); row != nullptr; ++rows) {
      auto* container = static_cast<CContainerUI*>(row->GetInterface(L"Container"));
      ASSERT_NE(container, nullptr);
      row = container->GetCount() == 2 ? container->GetItemAt(1) : nullptr;
    }
    EXPECT_EQ(rows, 17) << skin;
  }

  // The count is the largest 32-bit int. The Label after the Include being the container's only
  // child shows the missing skin added nothing, and the build returning shows the repeats stopped
  // early.
  std::unique_ptr<CControlUI> root(Build(
      "<Window><HorizontalLayout><Include source=\"missing.xml\" count=\"2147483647\"/><Label/></HorizontalLayout></Window>",
      &host.Manager()));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(static_cast<CContainerUI*>(root->GetInterface(L"Container"))->GetCount(), 1);
}

// The repeats of an Include stop when a repeat added nothing, not when the nested build returned
// nothing: a skin whose only top-level element is another Include adds its controls every time.
TEST_F(BuilderTest, IncludeRepeatsASkinThatOnlyIncludesAnother)
{
  m_folder.Write("part.xml", "<Window><Label/><Label/></Window>");
  m_folder.Write("relay.xml", "<Window><Include source=\"part.xml\"/></Window>");
  CPaintManagerUI manager;
  std::unique_ptr<CControlUI> root(
      Build("<Window><HorizontalLayout><Include source=\"relay.xml\" count=\"3\"/></HorizontalLayout></Window>",
            &manager));
  ASSERT_NE(root, nullptr);
  // Each of the three repeats of relay.xml adds part.xml's two labels, giving 3 × 2 = 6 children.
  EXPECT_EQ(static_cast<CContainerUI*>(root->GetInterface(L"Container"))->GetCount(), 6);
}

// A grouped option that the build deletes (a second top-level control, a child its parent refused)
// leaves its group: selecting the kept one must not reach it.
TEST_F(BuilderTest, DeletedOptionsLeaveTheirGroup)
{
  HostWindow host;
  std::unique_ptr<CControlUI> first(
      Build("<Window><Option name=\"a\" group=\"g\"/><Option name=\"b\" group=\"g\"/></Window>", &host.Manager()));
  ASSERT_NE(first, nullptr);
  CStdPtrArray* group = host.Manager().GetOptionGroup(L"g");
  ASSERT_NE(group, nullptr);
  // Option "b" was deleted as a second top-level control, so the group holds just the kept option
  // "a".
  EXPECT_EQ(group->GetSize(), 1);
  EXPECT_EQ(group->GetAt(0), first.get());
}

// An Include at the top level, where there is no parent, builds controls that nobody owns: they are
// deleted, they never become the result.
TEST_F(BuilderTest, ATopLevelIncludeKeepsNothing)
{
  m_folder.Write("part.xml", "<Window><Counted/><Counted/></Window>");
  CountingCallback counting;
  CPaintManagerUI manager;
  std::unique_ptr<CControlUI> root(m_builder.Create(
      STRINGorID(L"<Window><Include source=\"part.xml\" count=\"2\"/><Counted name=\"own\"/></Window>"), nullptr,
      &counting, &manager));
  ASSERT_NE(root, nullptr);
  // The two repeats build four Counted from part.xml, and each is deleted because it has no
  // parent. The result is therefore "own", and it is the only instance still living.
  EXPECT_EQ(root->GetName(), L"own");
  EXPECT_EQ(counting.Alive(), 1);
}

// A parent that already belongs to a window takes the built controls as a window takes them: in the
// manager, findable by name and clickable.
TEST_F(BuilderTest, BuildingIntoALiveContainerInitialisesTheControls)
{
  HostWindow host(400, 100);
  CPaintManagerUI& manager = host.Manager();
  auto* row = new CHorizontalLayoutUI;
  // The row becomes the window's root before the build, so the built controls join a container
  // that is already live.
  manager.AttachDialog(row);
  NotifyLog log;
  manager.AddNotifier(&log);

  CDialogBuilder builder;
  CControlUI* built = builder.Create(
      STRINGorID(L"<Window><Button name=\"late\" width=\"100\"/><VerticalLayout><Label name=\"inner\"/>"
                 L"</VerticalLayout></Window>"),
      nullptr, nullptr, &manager, row);
  ASSERT_NE(built, nullptr);
  // The two children are the Button and the VerticalLayout. The Label sits inside the
  // VerticalLayout and is still found by name through the manager.
  EXPECT_EQ(row->GetCount(), 2);
  EXPECT_EQ(built->GetManager(), &manager);
  EXPECT_EQ(built->GetParent(), row);
  EXPECT_EQ(manager.FindControl(L"late"), built);
  ASSERT_NE(manager.FindControl(L"inner"), nullptr);
  EXPECT_EQ(manager.FindControl(L"inner")->GetManager(), &manager);

  // Painting first gives the controls positions for hit testing. The press and release at (50,50)
  // are then expected to land on the 100-pixel-wide button.
  host.Paint();
  // Clearing the log drops notifications from attaching and painting, so the search looks only at
  // what the press and release produced.
  log.entries.clear();
  host.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  host.Send(WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "click:late"), log.entries.end());
}

// Skins that would fill the stack or the memory: each build ends at once, builds nothing (taking
// back what it added to the parent) and says which bound it met. The same skins seed the builder
// fuzzer.
TEST_F(BuilderTest, HostileSkinsEndWithAClearFailure)
{
  // Builds a given number of nested Container elements. For example, nested(2) gives
  // "<Window><Container><Container></Container></Container></Window>".
  auto nested = [](int levels) {
    std::string xml = "<Window>";
    for (int i = 0; i < levels; ++i) xml += "<Container>";
    for (int i = 0; i < levels; ++i) xml += "</Container>";
    return xml + "</Window>";
  };
  m_folder.Write("deep.xml", nested(100000));
  // 257 levels is one past the depth bound, while nested(256) builds successfully at the end of
  // this test.
  m_folder.Write("deep257.xml", nested(257));
  // Each level of self4.xml includes itself four times, so the number of skins grows by four times
  // per level until the 1024-skin budget is reached.
  m_folder.Write("self4.xml", "<Window><Include source=\"self4.xml\" count=\"4\"/><Control/></Window>");
  m_folder.Write("one.xml", "<Window><Control/></Window>");
  // one.xml adds a control on every repeat, so the repeats never stop for lack of additions. Only
  // the skin budget ends them.
  m_folder.Write("fan.xml", "<Window><Include source=\"one.xml\" count=\"2147483647\"/></Window>");
  struct Case {
    const char* skin;
    const char* reason;
  } cases[] = {
      {"deep.xml", "256 levels"},
      {"deep257.xml", "256 levels"},
      {"self4.xml", "1024 skins"},
      {"<Window><VerticalLayout><Include source=\"fan.xml\"/></VerticalLayout></Window>", "1024 skins"},
  };
  HostWindow host;
  // keep already holds one control. After every failed build into it, its count must still be 1,
  // which shows the build took back whatever it had added.
  auto* keep = new CVerticalLayoutUI;
  host.Manager().AttachDialog(keep);
  keep->Add(new CControlUI);
  for (const Case& c : cases) {
    // Each hostile skin is built twice, once with no parent and once into the live container keep.
    for (CControlUI* parent : {static_cast<CControlUI*>(nullptr), static_cast<CControlUI*>(keep)}) {
      CDialogBuilder builder;
      EXPECT_EQ(builder.Create(STRINGorID(FromUtf8(c.skin)), nullptr, nullptr, &host.Manager(), parent), nullptr)
          << c.skin;
      // The message must name the bound that was hit. The depth cases expect "256 levels" and the
      // inclusion cases expect "1024 skins".
      EXPECT_NE(ToUtf8(builder.GetLastErrorMessage()).find(c.reason), std::string::npos)
          << c.skin << ": " << ToUtf8(builder.GetLastErrorMessage());
      EXPECT_EQ(keep->GetCount(), 1) << c.skin;
    }
  }

  // Within the bounds the same shapes build: 256 levels, and a repeat well inside the budget.
  std::unique_ptr<CControlUI> deepest(Build(nested(256), &host.Manager()));
  EXPECT_NE(deepest, nullptr) << ToUtf8(m_builder.GetLastErrorMessage());
  // A successful build leaves the last error message empty.
  EXPECT_TRUE(m_builder.GetLastErrorMessage().IsEmpty());
  // 1000 repeats of one.xml stay within the 1024-skin budget and give 1000 children.
  std::unique_ptr<CControlUI> row(
      Build("<Window><HorizontalLayout><Include source=\"one.xml\" count=\"1000\"/></HorizontalLayout></Window>",
            &host.Manager()));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(static_cast<CContainerUI*>(row->GetInterface(L"Container"))->GetCount(), 1000);
}

TEST_F(BuilderTest, WithoutAManagerNoResourcesNoWindowAttributesNoStyles)
{
  // No manager is given. The Window size and the Style are therefore not applied, so the control's
  // width stays 0 and "style" is kept only as a custom attribute holding "s".
  CControlUI* root = Build(
      "<Window size=\"10,10\"><Style name=\"s\" value=\"width=&quot;3&quot;\"/>"
      "<HorizontalLayout><Control style=\"s\" name=\"c\"/></HorizontalLayout></Window>",
      nullptr);
  ASSERT_NE(root, nullptr);
  // No manager or parent owns the result, so the test deletes it.
  std::unique_ptr<CControlUI> owner(root);
  auto* row = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_EQ(row->GetCount(), 1);
  EXPECT_EQ(row->GetItemAt(0)->GetFixedWidth(), 0);
  EXPECT_STREQ(row->GetItemAt(0)->GetCustomAttribute(L"style"), L"s");
}

TEST_F(BuilderTest, AnUnknownTagIsReportedOnceAndSkipped)
{
  m_folder.Write("skin.xml", "<Window><VerticalLayout><Label name=\"before\"/><Ring><Label name=\"inner\"/></Ring>"
                             "<Label name=\"after\"/></VerticalLayout></Window>");
  CPaintManagerUI manager;
  ::testing::internal::CaptureStderr();
  std::unique_ptr<CControlUI> root(Build("skin.xml", &manager));
  const std::string reported = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(root, nullptr);
  auto* column = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  // The unknown Ring is skipped together with its child "inner", which leaves just "before" and
  // "after" in the column.
  EXPECT_EQ(column->GetCount(), 2);
  EXPECT_NE(reported.find("Create Control Failed"), std::string::npos);
  EXPECT_NE(reported.find("Control: Ring"), std::string::npos);
  EXPECT_NE(reported.find("File: skin.xml"), std::string::npos);
  // The first and last positions of the message being equal means it appears exactly once, even
  // though the Ring element also holds a child.
  EXPECT_EQ(reported.find("Create Control Failed"), reported.rfind("Create Control Failed"));
}

TEST_F(BuilderTest, TheSameSkinTwiceForOneManagerHasNoSkinFileTheSecondTime)
{
  m_folder.Write("skin.xml", "<Window><Label name=\"l\"/></Window>");
  CPaintManagerUI manager;
  std::unique_ptr<CControlUI> first(Build("skin.xml", &manager));
  CDialogBuilder again;
  std::unique_ptr<CControlUI> second(again.Create(STRINGorID(L"skin.xml"), nullptr, nullptr, &manager));
  EXPECT_EQ(first->GetSkinFile(), L"skin.xml");
  // The same file built a second time for the same manager records an empty skin file, as the
  // test's name states.
  EXPECT_EQ(second->GetSkinFile(), L"");
}

TEST_F(BuilderTest, BrokenSkinsBuildNothingAndSayWhy)
{
  CPaintManagerUI manager;
  // A missing file, markup with an unclosed Label, and a Window with no control all make the build
  // return null. The error message is checked only for the malformed file.
  EXPECT_EQ(Build("missing.xml", &manager), nullptr);
  m_folder.Write("broken.xml", "<Window><Label></Window>");
  EXPECT_EQ(Build("broken.xml", &manager), nullptr);
  EXPECT_FALSE(m_builder.GetLastErrorMessage().IsEmpty());
  EXPECT_EQ(Build("<Window/>", &manager), nullptr);  // no control at all
}
