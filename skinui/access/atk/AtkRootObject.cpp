// The application object at the root of the program's accessible tree: its children are the
// program's top-level windows.
#include "skinui/access/atk/AtkBridge.h"

namespace SkinUI::AtkBridge {

namespace {

// AtkObject comes first so that a pointer to the AtkObject can be cast to RootObject; name stays
// null until ATK first asks for it.
struct RootObject {
  AtkObject parent;
  gchar* name;
};

struct RootObjectClass {
  AtkObjectClass parentClass;
};

const gchar* GetName(AtkObject* object)
{
  auto* self = reinterpret_cast<RootObject*>(object);
  // Built once from the host's application name and cached, so a later rename is not seen; ATK
  // gets the cached buffer itself, not a copy.
  if (self->name == nullptr) self->name = g_strdup(ToUtf8(Host()->GetApplicationName()).c_str());
  return self->name;
}

gint GetChildCount(AtkObject*)
{
  return Host()->GetWindowCount();
}

AtkObject* RefChild(AtkObject*, gint index)
{
  AtkObject* window = ObjectOfWindow(Host()->GetWindowAt(index));
  // The caller owns the returned reference, so the window's object is referenced first; an index
  // with no accessible window gives null.
  return window != nullptr ? ATK_OBJECT(g_object_ref(window)) : nullptr;
}

AtkObject* GetParent(AtkObject*)
{
  // The application is the top of the tree, so it has no parent and no index within one.
  return nullptr;
}

gint GetIndexInParent(AtkObject*)
{
  return -1;
}

AtkRole GetRole(AtkObject*)
{
  return ATK_ROLE_APPLICATION;
}

void ClassInit(gpointer klass, gpointer)
{
  auto* atkClass = ATK_OBJECT_CLASS(klass);
  atkClass->get_name = GetName;
  atkClass->get_n_children = GetChildCount;
  atkClass->ref_child = RefChild;
  atkClass->get_parent = GetParent;
  atkClass->get_index_in_parent = GetIndexInParent;
  atkClass->get_role = GetRole;
}

GType RootType()
{
  // The type is registered on the first call, and the cached id is returned after that.
  static GType type = 0;
  if (type == 0) {
    const GTypeInfo info = {sizeof(RootObjectClass), nullptr, nullptr, ClassInit, nullptr, nullptr,
                            sizeof(RootObject), 0, nullptr, nullptr};
    type = g_type_register_static(ATK_TYPE_OBJECT, "SkinUIApplication", &info, GTypeFlags(0));
  }
  return type;
}

}  // namespace

AtkObject* NewRootObject()
{
  auto* object = ATK_OBJECT(g_object_new(RootType(), nullptr));
  atk_object_initialize(object, nullptr);
  return object;
}

}  // namespace SkinUI::AtkBridge
