// The GObject of one window or control: an AtkObject whose answers come from its node, with the
// interfaces the node offers (component always; action, value, text, editable text or window as
// the control's kind has them). One GType is registered per set of interfaces, so that a reader
// never sees a text interface on a button.
#include <algorithm>
#include <cstring>
#include <map>

#include "skinui/access/atk/AtkBridge.h"

namespace SkinUI::AtkBridge {

namespace {

// Selects the optional interfaces. Each combination gets its own type in TypeFor. Component is
// added to every type, so it has no bit.
enum InterfaceBits : unsigned { kAction = 1, kValue = 2, kText = 4, kEditableText = 8, kWindow = 16 };

// The instance layout. The AtkObject must come first so GObject and ATK casts reach these fields.
struct NodeObject {
  AtkObject parent;
  // Owned: set by NewNodeObject and released in Finalize.
  CAccessibleUI* node;
  // The strings handed to ATK by GetName and GetDescription. Each is kept until the next call or
  // finalize, so the returned pointer stays valid until then.
  gchar* name;
  gchar* description;
  // A heap string, because GObject zero-fills instance memory and runs no C++ constructors. It is
  // made in NewNodeObject and deleted in Finalize.
  std::string* lastText;
};

struct NodeObjectClass {
  AtkObjectClass parentClass;
};

// The AtkObject class, which is the parent of every registered type; set in ClassInit.
gpointer g_parentClass = nullptr;

// Unchecked cast. Unlike NodeOfObject, it assumes the object was made by NewNodeObject.
CAccessibleUI* Node(gpointer object)
{
  return reinterpret_cast<NodeObject*>(object)->node;
}

// --- AtkObject ---

void Finalize(GObject* object)
{
  // The node is ended through its virtual Release, then the caches are freed and finalize chains
  // to AtkObject.
  auto* self = reinterpret_cast<NodeObject*>(object);
  self->node->Release();
  g_free(self->name);
  g_free(self->description);
  delete self->lastText;
  G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

const gchar* GetName(AtkObject* object)
{
  auto* self = reinterpret_cast<NodeObject*>(object);
  g_free(self->name);
  // The node is asked on every call, so a renamed control reads its new name.
  self->name = g_strdup(ToUtf8(self->node->GetName()).c_str());
  return self->name;
}

const gchar* GetDescription(AtkObject* object)
{
  auto* self = reinterpret_cast<NodeObject*>(object);
  g_free(self->description);
  self->description = g_strdup(ToUtf8(self->node->GetDescription()).c_str());
  return self->description;
}

AtkObject* GetParent(AtkObject* object)
{
  // A window's parent is the root. A control that is gone has none. Any other control has its
  // parent control, or, for a root control, its window.
  CAccessibleUI* node = Node(object);
  if (node->IsWindow()) return RootObject();
  if (!node->IsAlive()) return nullptr;
  if (CControlUI* parent = node->GetParentControl()) return ObjectOfControl(parent);
  return ObjectOfWindow(node->GetManager());
}

gint GetChildCount(AtkObject* object)
{
  return Node(object)->GetChildCount();
}

AtkObject* RefChild(AtkObject* object, gint index)
{
  // Returns a new reference the caller owns; the table keeps its own. A null from GetChildAt gives
  // null.
  AtkObject* child = ObjectOfControl(Node(object)->GetChildAt(index));
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

gint GetIndexInParent(AtkObject* object)
{
  CAccessibleUI* node = Node(object);
  // A window's index is its position in the host's window list (the second window is 1). It is -1
  // once its manager is gone or not listed.
  if (!node->IsWindow()) return node->GetIndexInParent();
  CPaintManagerUI* manager = node->GetManager();
  for (int i = 0; manager != nullptr && i < Host()->GetWindowCount(); ++i)
    if (Host()->GetWindowAt(i) == manager) return i;
  return -1;
}

AtkRole GetRole(AtkObject* object)
{
  switch (Node(object)->GetRole()) {
    case AccessRolePanel: return ATK_ROLE_PANEL;
    case AccessRoleFrame: return ATK_ROLE_FRAME;
    case AccessRoleDialog: return ATK_ROLE_DIALOG;
    case AccessRolePushButton: return ATK_ROLE_PUSH_BUTTON;
    case AccessRoleCheckBox: return ATK_ROLE_CHECK_BOX;
    case AccessRoleRadioButton: return ATK_ROLE_RADIO_BUTTON;
    case AccessRoleLabel: return ATK_ROLE_LABEL;
    case AccessRoleEntry: return ATK_ROLE_ENTRY;
    case AccessRoleText: return ATK_ROLE_TEXT;
    case AccessRoleProgressBar: return ATK_ROLE_PROGRESS_BAR;
    case AccessRoleScrollBar: return ATK_ROLE_SCROLL_BAR;
    case AccessRoleFiller: break;
  }
  // AccessRoleFiller and any value not listed become ATK_ROLE_FILLER.
  return ATK_ROLE_FILLER;
}

AtkStateSet* RefStateSet(AtkObject* object)
{
  static const std::pair<UINT, AtkStateType> kStates[] = {
      {AccessStateVisible, ATK_STATE_VISIBLE},       {AccessStateShowing, ATK_STATE_SHOWING},
      {AccessStateEnabled, ATK_STATE_ENABLED},       {AccessStateEnabled, ATK_STATE_SENSITIVE},
      {AccessStateFocusable, ATK_STATE_FOCUSABLE},   {AccessStateFocused, ATK_STATE_FOCUSED},
      {AccessStateCheckable, ATK_STATE_CHECKABLE},   {AccessStateChecked, ATK_STATE_CHECKED},
      {AccessStateEditable, ATK_STATE_EDITABLE},     {AccessStateReadOnly, ATK_STATE_READ_ONLY},
      {AccessStateDefault, ATK_STATE_DEFAULT},       {AccessStateActive, ATK_STATE_ACTIVE},
      {AccessStateSingleLine, ATK_STATE_SINGLE_LINE}, {AccessStateMultiLine, ATK_STATE_MULTI_LINE},
      {AccessStateHorizontal, ATK_STATE_HORIZONTAL}, {AccessStateVertical, ATK_STATE_VERTICAL},
      {AccessStateDefunct, ATK_STATE_DEFUNCT},
  };
  // A fresh set the caller owns. Defunct passes through, so a removed control reports
  // ATK_STATE_DEFUNCT.
  AtkStateSet* set = atk_state_set_new();
  const UINT states = Node(object)->GetStates();
  for (const auto& state : kStates)
    if ((states & state.first) != 0) atk_state_set_add_state(set, state.second);
  return set;
}

// The same hooks are installed in the class of every type TypeFor registers.
void ClassInit(gpointer klass, gpointer)
{
  g_parentClass = g_type_class_peek_parent(klass);
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* atkClass = ATK_OBJECT_CLASS(klass);
  atkClass->get_name = GetName;
  atkClass->get_description = GetDescription;
  atkClass->get_parent = GetParent;
  atkClass->get_n_children = GetChildCount;
  atkClass->ref_child = RefChild;
  atkClass->get_index_in_parent = GetIndexInParent;
  atkClass->get_role = GetRole;
  atkClass->ref_state_set = RefStateSet;
}

// --- Component ---

bool RectOf(AtkObject* object, RECT* rc)
{
  // False for null, for objects not made by NewNodeObject, and for nodes with no rectangle.
  return object != nullptr && NodeOfObject(object) != nullptr && NodeOfObject(object)->GetScreenRect(rc);
}

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
  RECT rc;
  // With no rectangle, all four values are -1.
  if (!RectOf(ATK_OBJECT(component), &rc)) {
    *x = *y = *width = *height = -1;
    return;
  }
  POINT origin = {0, 0};
  RECT relative;
  // Screen coordinates by default. For WINDOW or PARENT, the window's or parent's top-left is
  // subtracted: a control at screen (300,200) in a window at (100,50) gives (200,150). If that
  // rectangle is missing, screen values are returned.
  if (type == ATK_XY_WINDOW && RectOf(ObjectOfWindow(Node(component)->GetManager()), &relative))
    origin = {relative.left, relative.top};
  else if (type == ATK_XY_PARENT && RectOf(atk_object_get_parent(ATK_OBJECT(component)), &relative))
    origin = {relative.left, relative.top};
  *x = rc.left - origin.x;
  *y = rc.top - origin.y;
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
}

AtkObject* RefAccessibleAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType type)
{
  // Only direct children are searched. A point inside no showing child gives null, not the object
  // itself.
  CAccessibleUI* node = Node(component);
  // The topmost child wins: children later in the tree paint over earlier ones.
  for (int i = node->GetChildCount() - 1; i >= 0; --i) {
    AtkObject* child = ObjectOfControl(node->GetChildAt(i));
    if (child == nullptr || (NodeOfObject(child)->GetStates() & AccessStateShowing) == 0) continue;
    if (atk_component_contains(ATK_COMPONENT(child), x, y, type)) return ATK_OBJECT(g_object_ref(child));
  }
  return nullptr;
}

gboolean GrabFocus(AtkComponent* component)
{
  return Node(component)->GrabFocus();
}

AtkLayer GetLayer(AtkComponent* component)
{
  return Node(component)->IsWindow() ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
}

void ComponentInit(gpointer iface, gpointer)
{
  auto* component = static_cast<AtkComponentIface*>(iface);
  component->get_extents = GetExtents;
  component->ref_accessible_at_point = RefAccessibleAtPoint;
  component->grab_focus = GrabFocus;
  component->get_layer = GetLayer;
}

// --- Action ---

// The click runs from the main loop, after the reader has its answer: a click that opens a modal
// box must not hold the reader's request until the box closes.
gboolean RunAction(gpointer data)
{
  // The reference taken in DoAction keeps the object alive until this idle call runs. By then the
  // control may be gone, and the node's own existence check answers.
  auto* object = static_cast<AtkObject*>(data);
  Node(object)->DoAction(0);
  g_object_unref(object);
  return G_SOURCE_REMOVE;
}

gboolean DoAction(AtkAction* action, gint index)
{
  CAccessibleUI* node = Node(action);
  // Only index 0, only with an action, and only when the node is enabled at request time. TRUE
  // means the click was queued, not that it ran.
  if (index != 0 || node->GetActionCount() == 0 || (node->GetStates() & AccessStateEnabled) == 0) return FALSE;
  g_idle_add(RunAction, g_object_ref(action));
  return TRUE;
}

gint GetActionCount(AtkAction* action)
{
  return Node(action)->GetActionCount();
}

const gchar* GetActionName(AtkAction* action, gint index)
{
  // A static string the caller must not free; it also serves as the localized name.
  return index == 0 && Node(action)->GetActionCount() > 0 ? "click" : nullptr;
}

void ActionInit(gpointer iface, gpointer)
{
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = DoAction;
  action->get_n_actions = GetActionCount;
  action->get_name = GetActionName;
  action->get_localized_name = GetActionName;
}

// --- Value ---

struct Values {
  double value = 0, minimum = 0, maximum = 0;
};

Values ValuesOf(gpointer object)
{
  Values v;
  // GetValue's result is ignored, so a failed read yields zeros.
  Node(object)->GetValue(&v.value, &v.minimum, &v.maximum);
  return v;
}

void SetDouble(GValue* target, double value)
{
  // g_value_init needs an unset GValue from the caller.
  g_value_init(target, G_TYPE_DOUBLE);
  g_value_set_double(target, value);
}

void GetCurrentValue(AtkValue* object, GValue* value) { SetDouble(value, ValuesOf(object).value); }
void GetMinimumValue(AtkValue* object, GValue* value) { SetDouble(value, ValuesOf(object).minimum); }
void GetMaximumValue(AtkValue* object, GValue* value) { SetDouble(value, ValuesOf(object).maximum); }

gboolean SetCurrentValue(AtkValue* object, const GValue* value)
{
  // Only GValues holding a double are accepted.
  return G_VALUE_HOLDS_DOUBLE(value) && Node(object)->SetValue(g_value_get_double(value));
}

void GetValueAndText(AtkValue* object, gdouble* value, gchar** text)
{
  *value = ValuesOf(object).value;
  // No text form of the value is offered.
  if (text != nullptr) *text = nullptr;
}

AtkRange* GetRange(AtkValue* object)
{
  const Values v = ValuesOf(object);
  return atk_range_new(v.minimum, v.maximum, nullptr);
}

gdouble GetIncrement(AtkValue*)
{
  // A fixed step of 1.
  return 1.0;
}

void SetValue(AtkValue* object, gdouble value)
{
  Node(object)->SetValue(value);
}

void ValueInit(gpointer iface, gpointer)
{
  auto* value = static_cast<AtkValueIface*>(iface);
  value->get_current_value = GetCurrentValue;
  value->get_minimum_value = GetMinimumValue;
  value->get_maximum_value = GetMaximumValue;
  value->set_current_value = SetCurrentValue;
  value->get_value_and_text = GetValueAndText;
  value->get_range = GetRange;
  value->get_increment = GetIncrement;
  value->set_value = SetValue;
}

// --- Text ---

// Offsets are characters. An end of -1 means the end of the text.
gchar* Slice(const std::wstring& text, gint start, gint end)
{
  // Lengths and offsets are wchar_t units. For "hello", start 1 and end -1 give "ello"; start 4
  // and end 2 give "".
  const gint length = static_cast<gint>(text.size());
  if (end < 0 || end > length) end = length;
  start = std::clamp(start, 0, length);
  if (end < start) end = start;
  return g_strdup(ToUtf8(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start))).c_str());
}

gchar* GetText(AtkText* object, gint start, gint end)
{
  return Slice(Node(object)->GetText(), start, end);
}

gint GetCharacterCount(AtkText* object)
{
  return static_cast<gint>(Node(object)->GetText().size());
}

gint GetCaretOffset(AtkText* object)
{
  return Node(object)->GetCaretOffset();
}

gboolean SetCaretOffset(AtkText* object, gint offset)
{
  return Node(object)->SetCaretOffset(offset);
}

gunichar GetCharacterAtOffset(AtkText* object, gint offset)
{
  const std::wstring text = Node(object)->GetText();
  // An offset outside the text gives 0.
  return offset >= 0 && offset < static_cast<gint>(text.size()) ? static_cast<gunichar>(text[offset]) : 0;
}

// The character, word or line (sentences and paragraphs are lines here) around an offset.
gchar* GetStringAtOffset(AtkText* object, gint offset, AtkTextGranularity granularity, gint* start, gint* end)
{
  // The offset is clamped first. In "ab cd" at word granularity, offset 3 gives "cd" (3 to 5),
  // while offset 2, on the space, gives "ab" (0 to 2). The character at the end of the text is
  // empty. A line is returned without its newline.
  const std::wstring text = Node(object)->GetText();
  const gint length = static_cast<gint>(text.size());
  offset = std::clamp(offset, 0, length);
  gint first = offset, last = offset;
  auto boundary = [&](auto isEdge) {
    while (first > 0 && !isEdge(text[first - 1])) --first;
    while (last < length && !isEdge(text[last])) ++last;
  };
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      last = std::min(offset + 1, length);
      break;
    case ATK_TEXT_GRANULARITY_WORD:
      boundary([](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; });
      break;
    default:
      boundary([](wchar_t c) { return c == L'\n'; });
      break;
  }
  *start = first;
  *end = last;
  return Slice(text, first, last);
}

gchar* GetTextAtOffset(AtkText* object, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
  // Sentence and line boundaries both map to line granularity.
  AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
  if (boundary == ATK_TEXT_BOUNDARY_CHAR) granularity = ATK_TEXT_GRANULARITY_CHAR;
  else if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END) granularity = ATK_TEXT_GRANULARITY_WORD;
  return GetStringAtOffset(object, offset, granularity, start, end);
}

gint GetSelectionCount(AtkText* object)
{
  int start = 0, end = 0;
  // A node has at most one selection.
  return Node(object)->GetSelection(&start, &end) ? 1 : 0;
}

gchar* GetSelection(AtkText* object, gint index, gint* start, gint* end)
{
  int first = 0, last = 0;
  if (index != 0 || !Node(object)->GetSelection(&first, &last)) {
    *start = *end = 0;
    return nullptr;
  }
  *start = first;
  *end = last;
  return Slice(Node(object)->GetText(), first, last);
}

gboolean SetSelection(AtkText* object, gint index, gint start, gint end)
{
  return index == 0 && Node(object)->SetSelection(start, end);
}

gboolean AddSelection(AtkText* object, gint start, gint end)
{
  // Replaces any existing selection, since a node keeps only one.
  return Node(object)->SetSelection(start, end);
}

gboolean RemoveSelection(AtkText* object, gint index)
{
  // Removing collapses the selection to the caret.
  const int caret = Node(object)->GetCaretOffset();
  return index == 0 && Node(object)->SetSelection(caret, caret);
}

AtkAttributeSet* GetRunAttributes(AtkText* object, gint, gint* start, gint* end)
{
  *start = 0;
  *end = GetCharacterCount(object);
  return nullptr;
}

void GetCharacterExtents(AtkText* object, gint, gint* x, gint* y, gint* width, gint* height, AtkCoordType type)
{
  // Every character reports the control's whole rectangle.
  GetExtents(ATK_COMPONENT(object), x, y, width, height, type);
}

void TextInit(gpointer iface, gpointer)
{
  auto* text = static_cast<AtkTextIface*>(iface);
  text->get_text = GetText;
  text->get_character_count = GetCharacterCount;
  text->get_caret_offset = GetCaretOffset;
  text->set_caret_offset = SetCaretOffset;
  text->get_character_at_offset = GetCharacterAtOffset;
  text->get_string_at_offset = GetStringAtOffset;
  text->get_text_at_offset = GetTextAtOffset;
  text->get_n_selections = GetSelectionCount;
  text->get_selection = GetSelection;
  text->set_selection = SetSelection;
  text->add_selection = AddSelection;
  text->remove_selection = RemoveSelection;
  text->get_run_attributes = GetRunAttributes;
  text->get_character_extents = GetCharacterExtents;
}

// --- Editable text ---

void SetTextContents(AtkEditableText* object, const gchar* text)
{
  // Null text becomes an empty string.
  Node(object)->SetTextContents(FromUtf8(text));
}

void InsertText(AtkEditableText* object, const gchar* text, gint length, gint* position)
{
  // A length of -1 means the text ends at its nul.
  const std::wstring inserted = FromUtf8(text, length);
  // On success the position moves past the insertion in characters: "ab" inserted at 3 leaves it
  // at 5.
  if (position != nullptr && Node(object)->InsertText(*position, inserted))
    *position += static_cast<gint>(inserted.size());
}

void DeleteText(AtkEditableText* object, gint start, gint end)
{
  Node(object)->DeleteText(start, end);
}

void EditableTextInit(gpointer iface, gpointer)
{
  auto* editable = static_cast<AtkEditableTextIface*>(iface);
  editable->set_text_contents = SetTextContents;
  editable->insert_text = InsertText;
  editable->delete_text = DeleteText;
}

// AtkWindow defines only signals, so there is nothing to fill. The interface lets window objects
// carry the window signals OnWindowEvent emits.
void WindowInit(gpointer, gpointer) {}

GType TypeFor(unsigned interfaces)
{
  // Static types cannot be unregistered, so each set is registered once and reused for the life of
  // the process.
  static std::map<unsigned, GType> types;
  auto found = types.find(interfaces);
  if (found != types.end()) return found->second;
  const GTypeInfo info = {sizeof(NodeObjectClass), nullptr, nullptr, ClassInit, nullptr, nullptr,
                          sizeof(NodeObject), 0, nullptr, nullptr};
  // The name carries the bits: action plus text (1+4) gives "SkinUIAccessible5". NodeOfObject
  // relies on this prefix.
  const std::string name = "SkinUIAccessible" + std::to_string(interfaces);
  const GType type = g_type_register_static(ATK_TYPE_OBJECT, name.c_str(), &info, GTypeFlags(0));
  const GInterfaceInfo component = {ComponentInit, nullptr, nullptr};
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  const std::pair<unsigned, std::pair<GType, GInterfaceInitFunc>> optional[] = {
      {kAction, {ATK_TYPE_ACTION, ActionInit}},
      {kValue, {ATK_TYPE_VALUE, ValueInit}},
      {kText, {ATK_TYPE_TEXT, TextInit}},
      {kEditableText, {ATK_TYPE_EDITABLE_TEXT, EditableTextInit}},
      {kWindow, {ATK_TYPE_WINDOW, WindowInit}},
  };
  for (const auto& entry : optional) {
    if ((interfaces & entry.first) == 0) continue;
    const GInterfaceInfo iface = {entry.second.second, nullptr, nullptr};
    g_type_add_interface_static(type, entry.second.first, &iface);
  }
  types[interfaces] = type;
  return type;
}

}  // namespace

AtkObject* NewNodeObject(CAccessibleUI* node)
{
  unsigned interfaces = 0;
  // The interfaces are chosen once, when the object is made, and stay for its life even if the
  // control's kind changes later.
  if (node->IsWindow()) interfaces |= kWindow;
  if (node->GetActionCount() > 0) interfaces |= kAction;
  if (node->HasValue()) interfaces |= kValue;
  const AccessTextKindUI text = node->GetTextKind();
  if (text != AccessTextNone) interfaces |= kText;
  // Entry and text roles always get text and editable text, whatever GetTextKind says.
  if (node->GetRole() == AccessRoleEntry || node->GetRole() == AccessRoleText) interfaces |= kText | kEditableText;
  auto* self = static_cast<NodeObject*>(g_object_new(TypeFor(interfaces), nullptr));
  self->node = node;
  // Seeded with the current text, so NotifyTextChanged has something to compare the first change
  // against.
  self->lastText = new std::string(ToUtf8(node->GetText()));
  atk_object_initialize(ATK_OBJECT(self), nullptr);
  return ATK_OBJECT(self);
}

CAccessibleUI* NodeOfObject(AtkObject* object)
{
  // A checked form of Node for any AtkObject. Null, and objects whose type name lacks the prefix,
  // give null.
  if (object == nullptr || !g_type_is_a(G_OBJECT_TYPE(object), ATK_TYPE_OBJECT) ||
      !g_str_has_prefix(G_OBJECT_TYPE_NAME(object), "SkinUIAccessible"))
    return nullptr;
  return Node(object);
}

std::string& LastText(AtkObject* object)
{
  // Unchecked; valid only for objects made by NewNodeObject.
  return *reinterpret_cast<NodeObject*>(object)->lastText;
}

}  // namespace SkinUI::AtkBridge
