#include "Component/Container.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/ContainerSetList.h"
#include "Component/ContainerWalk.h"
#include "foundation/Debugger.h"
#include "foundation/NamePath.h"
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Component {

using BasicType::InternString;

ContainerInstanceList& RemovedContainers() {
    // Destroyed at exit, deleting what is still queued then.
    static ContainerInstanceList list;
    return list;
}

InternString& LastLoadedClassName() {
    static InternString last;
    return last;
}

const char* ContainerSortedArray::KeyOf(Container* const& child) const {
    return child->GetName().GetText();
}

namespace {

std::atomic<uint64_t> structureRevision{1};

// The places [first, last) of the children of that name in a name index.
std::pair<int, int> NameRun(const ContainerSortedArray& index, const char* name) {
    const auto first = std::lower_bound(index.begin(), index.end(), name, [](Container* c, const char* key) {
        return DataCollection::CompareTextKeys(c->GetName().GetText(), key) < 0;
    });
    const auto last = std::upper_bound(first, index.end(), name, [](const char* key, Container* c) {
        return DataCollection::CompareTextKeys(key, c->GetName().GetText()) < 0;
    });
    return {static_cast<int>(first - index.begin()), static_cast<int>(last - index.begin())};
}

}  // namespace

uint64_t Container::StructureRevision() {
    return structureRevision.load(std::memory_order_relaxed);
}

void Container::NoteStructureChange() {
    structureRevision.fetch_add(1, std::memory_order_relaxed);
}

Container::Container() : removed(false), root(nullptr), parent(nullptr) {
    ++LiveContainerCount;
    instance.nameValue.value.AssignText("container");
    AssignNewId();
    instance.nameValue.changed.Add(this, &Container::OnNameChanged);
    instance.enabled.changed.Add(this, &Container::OnEnabledChanged);
    children.deferredDeleteList = &RemovedContainers();
}

Container::~Container() {
    NoteStructureChange();
    ForgetDetached();
    destroyedCallbacks.Invoke(this);
    ending = true;
    FollowRemovedMarks();
    EndChildren(false);
    // By index: an ending script (OnDestroy) may add components or children here; what it adds
    // goes with this container.
    for (int i = 0; i < components.GetCount(); ++i) {
        ContainerComponent* component = components[i];
        if (component != nullptr && !component->removed) {
            component->OnRemoved();
        }
    }
    EndChildren(false);
    EndDetached();
    componentSlots.Clear();
    components.Clear();
    if (!removed) {
        --LiveContainerCount;
        removed = true;
    }
}

bool Container::IsKindOfClass(InternString className) {
    return className == Names::Container || ComponentArchivable::IsKindOfClass(className);
}

bool Container::IsKindOf(InternString className) const {
    return IsKindOfClass(className);
}

InternString Container::GetClassName() const {
    return Names::Container;
}

ComponentBase* Container::Create() {
    return new Container;
}

bool Container::OnCreated() {
    return true;
}

bool Container::NotifyRemoval() {
    if (root != nullptr) {
        root->OnDescendantRemoved(this);
    }
    return true;
}

void Container::OnLoaded() {
    WalkTree(this, [](Container* container) {
        container->ComponentBase::OnLoaded();
        for (ContainerComponent* component : container->components) {
            component->OnLoaded();
        }
        return WalkStep::Descend;
    });
}

bool Container::RunCommand(const char* command) {
    for (ContainerComponent* component : components) {
        component->RunCommand(command);
    }
    return true;
}

bool Container::NotifyPropertyGroupChanged(PropertyGroup* group, int code) {
    for (ContainerComponent* component : components) {
        component->NotifyPropertyGroupChanged(group, code);
    }
    return true;
}

bool Container::OnChildCreated(Container*) {
    return true;
}
bool Container::OnChildHook(Container*) {
    return true;
}
bool Container::OnDescendantAdded(Container*) {
    return true;
}
bool Container::OnDescendantRemoved(Container*) {
    return true;
}

bool Container::OnRemoved() {
    --LiveContainerCount;
    removed = true;
    return false;
}

void Container::EnableComponents() {
    for (ContainerComponent* component : components) {
        component->OnEnable();
    }
}

void Container::DisableComponents() {
    for (ContainerComponent* component : components) {
        component->OnDisable();
    }
}

Container* Container::HasChildNamed(InternString childName) {
    if (nameIndex.GetCount() != children.GetCount()) {
        return FirstChildNamed(childName.GetText()) != nullptr ? this : nullptr;
    }
    return nameIndex.IndexOf(childName.GetText()) >= 0 ? this : nullptr;
}

bool Container::NotifyStructureChanged() {
    if (LoadBatchDepth == 0 && StructureChangedCallbacks.functions.GetCount() > 0) {
        StructureChangedCallbacks.Invoke(this);
    }
    return true;
}

bool Container::NotifyComponentsAttached() {
    for (ContainerComponent* component : components) {
        component->OnAttached();
    }
    return true;
}

void Container::RebuildNameIndex() {
    // One sort, not one insertion each: a loaded container may have hundreds of thousands of children.
    nameIndex.Clear();
    nameIndex.Reserve(children.GetCount());
    for (Container* child : children) {
        nameIndex.DataCollection::Array<Container*>::Add(child);
    }
    std::stable_sort(nameIndex.begin(), nameIndex.end(), [](Container* a, Container* b) {
        return DataCollection::CompareTextKeys(a->GetName().GetText(), b->GetName().GetText()) < 0;
    });
    for (int i = 0; i < nameIndex.GetCount(); ++i) {
        nameIndex[i]->nameIndexSlot = i;
    }
}

int Container::NameIndexSlotOf(const Container* child) const {
    // Its last place first, then outward from there: the places it moved by since are few when
    // little was added or renamed since.
    const int count = nameIndex.GetCount();
    const int hint = std::min(std::max(child->nameIndexSlot, 0), count - 1);
    for (int below = hint, above = hint + 1; below >= 0 || above < count; --below, ++above) {
        if (below >= 0 && nameIndex[below] == child) {
            return below;
        }
        if (above < count && nameIndex[above] == child) {
            return above;
        }
    }
    return -1;
}

void Container::PlaceInNameIndex(Container* child) {
    const char* name = child->GetName().GetText();
    const auto [first, last] = NameRun(nameIndex, name);
    int slot = last;
    const int count = children.GetCount();
    if (first != last && count > 0 && children[count - 1] != child) {
        // Its place among the equal names is how many of them stand before it among the children;
        // counted from both ends, so that one near either end costs little.
        const auto named = [name](Container* c) {
            return c != nullptr && DataCollection::CompareTextKeys(c->GetName().GetText(), name) == 0;
        };
        int before = 0;
        int after = 0;
        for (int low = 0, high = count - 1; low <= high; ++low, --high) {
            if (children[low] == child) {
                slot = first + before;
                break;
            }
            if (children[high] == child) {
                slot = last - after;
                break;
            }
            before += named(children[low]) ? 1 : 0;
            after += low != high && named(children[high]) ? 1 : 0;
        }
        slot = std::min(std::max(slot, first), last);
    }
    nameIndex.DataCollection::Array<Container*>::InsertAt(slot, child);
    child->nameIndexSlot = slot;
}

void Container::RebuildNameIndexRecursive() {
    WalkTree(this, [](Container* container) {
        container->RebuildNameIndex();
        return WalkStep::Descend;
    });
}

int Container::GetChildCount() {
    return children.GetCount();
}

Container* Container::GetChild(int index) {
    return index >= 0 && index < children.GetCount() ? children[index] : nullptr;
}

Container* Container::DetachChildAt(int index) {
    Container* child = children[index];
    NoteStructureChange();
    NoteOnChange();
    // Out, it acts as it did until a frame puts it at rest.
    const bool aboveOn = IsEnabledInTree();
    RemoveFromNameIndex(child);
    children.DataCollection::Array<Container*, Container*>::RemoveAt(index);
    child->parent = nullptr;
    KeepDetached(child);
    child->detachedAboveOn = aboveOn;
    if (child->underRemoved) {
        child->FollowRemovedMarks();
    }
    return child;
}

void Container::DropChild(Container* child) {
    if (!child->removed) {
        child->OnRemoved();
    }
    child->parent = nullptr;
    NoteOnChange();
    // What it holds is parked until it is deleted.
    child->FollowRemovedMarks();
}

void Container::RemoveChildAt(int index) {
    if (index < 0 || index >= children.GetCount()) {
        return;
    }
    Container* child = children[index];
    NoteStructureChange();
    RemoveFromNameIndex(child);
    DropChild(child);
    // The array deletes the child now, or queues it while a script runs.
    children.RemoveAt(index);
}

ContainerPointerArray Container::TakeChildren() {
    NoteStructureChange();
    nameIndex.Clear();
    // The storage moves over whole; the children array, left empty, keeps its deferred list.
    return ContainerPointerArray(std::move(static_cast<ContainerPointerArray&>(children)));
}

void Container::AddChild(Container* child) {
    AppendChild(child);
}

int Container::AppendChild(Container* child) {
    if (child == nullptr || !child->IsKindOf(Names::Container)) {
        return -1;
    }
    NoteStructureChange();
    const Placement before = child->PlacementBeforeMove(this);
    child->ForgetDetached();
    const int index = children.DataCollection::Array<Container*, Container*>::Add(child);
    PlaceInNameIndex(child);
    child->parent = this;
    child->root = root;
    child->Reattached(before);
    return index;
}

void Container::InsertChildAt(int index, Container* child) {
    if (child == nullptr || !child->IsKindOf(Names::Container)) {
        return;
    }
    NoteStructureChange();
    const Placement before = child->PlacementBeforeMove(this);
    child->ForgetDetached();
    children.DataCollection::Array<Container*, Container*>::InsertAt(index, child);
    PlaceInNameIndex(child);
    child->parent = this;
    child->root = root;
    child->Reattached(before);
}

void Container::SetChildAt(int index, Container* child) {
    if (child == nullptr || !child->IsKindOf(Names::Container)) {
        return;
    }
    NoteStructureChange();
    const Placement before = child->PlacementBeforeMove(this);
    child->ForgetDetached();
    children[index] = child;
    child->parent = this;
    child->root = root;
    child->Reattached(before);
}

int Container::IndexOfChild(Container* child) {
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        if (GetChild(i) == child) {
            return i;
        }
    }
    return -1;
}

int Container::FindChildIndex(Container* child) const {
    for (int i = 0; i < children.GetCount(); ++i) {
        if (children[i] == child) {
            return i;
        }
    }
    return -1;
}

void Container::FireChildAdded() {
    if (!TreeCallbackList<Container*>::AnyObserved()) {
        return;
    }
    for (Container* node = this; node != nullptr; node = node->parent) {
        node->childAddedCallbacks.Invoke(this);
    }
}

void Container::FireRenamed(Container* renamed) {
    if (!TreeCallbackList<Container*>::AnyObserved()) {
        return;
    }
    for (Container* node = this; node != nullptr; node = node->parent) {
        node->renamedCallbacks.Invoke(renamed);
    }
}

void Container::FireComponentRemoved(ContainerComponent* component) {
    if (!TreeCallbackList<ContainerComponent*>::AnyObserved()) {
        return;
    }
    for (Container* node = this; node != nullptr; node = node->parent) {
        node->componentRemovedCallbacks.Invoke(component);
    }
}

void Container::NotifyAncestorsComponentAdded(ContainerComponent* component) {
    if (!TreeCallbackList<ContainerComponent*>::AnyObserved()) {
        return;
    }
    for (Container* node = this; node != nullptr; node = node->parent) {
        node->componentAddedCallbacks.Invoke(component);
    }
}

Container* Container::NewChildObject(InternString className) {
    ComponentBase* object = RuntimeClass::RuntimeContext::Instance()->CreateObject(className);
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsKindOf(Names::Container)) {
        delete object;
        return nullptr;
    }
    Container* child = static_cast<Container*>(object);
    child->parent = this;
    child->root = root;
    child->underRemoved = underRemoved || removed || ending;
    return child;
}

void Container::AnnounceChild(Container* child) {
    FireChildAdded();
    OnChildCreated(child);
    NotifyStructureChanged();
    if (root != nullptr) {
        root->OnDescendantAdded(child);
    }
}

Container* Container::CreateChild(InternString className) {
    Container* child = NewChildObject(className);
    if (child == nullptr) {
        return nullptr;
    }
    AddChild(child);
    AnnounceChild(child);
    return child;
}

Container* Container::CreateLoadedChild(InternString className) {
    Container* child = NewChildObject(className);
    if (child == nullptr) {
        return nullptr;
    }
    NoteStructureChange();
    children.DataCollection::Array<Container*, Container*>::Add(child);
    AnnounceChild(child);
    return child;
}

ContainerComponent* Container::CreateComponentByName(InternString className) {
    ComponentBase* object = RuntimeClass::RuntimeContext::Instance()->CreateObject(className);
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsKindOf(Names::ContainerComponent)) {
        delete object;
        return nullptr;
    }
    return static_cast<ContainerComponent*>(object);
}

ContainerComponent* Container::CreateComponent(InternString className) {
    if (std::strcmp(className.GetText(), "TransformGroup") == 0) {
        ContainerComponent* existing = FindComponentOfKind(Names::TransformGroup);
        if (existing != nullptr) {
            return existing;
        }
    }
    ContainerComponent* component = CreateComponentByName(className);
    if (component == nullptr) {
        return nullptr;
    }
    if (!AddComponent(component)) {
        delete component;
        return nullptr;
    }
    return component;
}

bool Container::AddComponent(ContainerComponent* component) {
    if (component == nullptr) {
        return false;
    }
    if (component->slotIndex < 0 && !component->allowMultiple &&
        HasEnabledComponentOfClass(component->GetClassName())) {
        return false;
    }
    component->owner = this;
    NoteStructureChange();
    components.Add(component);
    const int slot = component->slotIndex;
    if (slot >= 0) {
        while (componentSlots.GetCount() < slot + 1) {
            componentSlots.Add(nullptr);
        }
        componentSlots[slot] = component;
    }
    component->OnAttached();
    NotifyAncestorsComponentAdded(component);
    return true;
}

bool Container::RemoveComponentAt(int index) {
    if (index < 0 || index >= components.GetCount()) {
        return false;
    }
    ContainerComponent* component = components[index];
    if (component->slotIndex >= 0 && component->slotIndex < componentSlots.GetCount()) {
        componentSlots[component->slotIndex] = nullptr;
    }
    NoteStructureChange();
    FireComponentRemoved(component);
    component->OnRemoved();
    components.RemoveAt(index);
    return true;
}

ContainerComponent* Container::GetComponentBySlot(int slot) const {
    return slot >= 0 && slot < componentSlots.GetCount() ? componentSlots[slot] : nullptr;
}

ContainerComponent* Container::FindComponent(InternString className, int n) const {
    for (ContainerComponent* component : components) {
        if (component->GetClassName() == className && n-- == 0) {
            return component;
        }
    }
    return nullptr;
}

ContainerComponent* Container::FindComponentOfKind(InternString className) const {
    for (ContainerComponent* component : components) {
        if (component->IsKindOf(className)) {
            return component;
        }
    }
    return nullptr;
}

TypeValueAnimator* Container::FindValueAnimator() const {
    for (ContainerComponent* component : components) {
        TypeValueAnimator* animator = component->GetValueAnimator();
        if (animator != nullptr) {
            return animator;
        }
    }
    return nullptr;
}

bool Container::HasEnabledComponentOfClass(InternString className) const {
    for (ContainerComponent* component : components) {
        if (component->GetClassName() == className && component->IsEnabled()) {
            return true;
        }
    }
    return false;
}

Container* Container::FindById(uint64_t searched) {
    Container* found = nullptr;
    WalkTree(this, [&](Container* container) {
        if (container->id != searched) {
            return WalkStep::Descend;
        }
        found = container;
        return WalkStep::Stop;
    });
    return found;
}

Container* Container::FindByPath(const BasicType::NamePath& path) {
    Container* current = this;
    const char* text = path.GetText();
    for (;;) {
        if (text[0] == '/') {
            // A tree without root searches from its topmost container.
            Container* top = current->root;
            if (top == nullptr) {
                top = current;
                while (top->parent != nullptr) {
                    top = top->parent;
                }
            }
            current = top;
            ++text;
            continue;
        }
        const char* slash = std::strchr(text, '/');
        BasicType::String first;
        if (slash == nullptr) {
            first.AssignText(text);
        } else {
            first.AssignText(BasicType::String(text).Mid(0, static_cast<int>(slash - text)).GetText());
        }
        Container* found = current->FirstChildNamed(first.GetText());
        if (found == nullptr) {
            return nullptr;
        }
        if (slash == nullptr || slash[1] == '\0') {
            return found;
        }
        current = found;
        text = slash + 1;
    }
}

Container* Container::FirstChildNamed(const char* childName) {
    // An index short of the children is one an end let go (or a load has yet to build): look through them.
    if (nameIndex.GetCount() != children.GetCount()) {
        for (Container* child : children) {
            if (child != nullptr &&
                DataCollection::CompareTextKeys(child->GetName().GetText(), childName) == 0) {
                return child;
            }
        }
        return nullptr;
    }
    // Equal names stand in the children's order: the first of them answers.
    const auto [first, last] = NameRun(nameIndex, childName);
    return first < last ? nameIndex[first] : nullptr;
}

Container* Container::FindDescendantByName(const char* searched, bool includeDisabled) {
    const char* name = searched != nullptr ? searched : "";
    Container* found = nullptr;
    WalkTree(this, [&](Container* container) {
        if (std::strcmp(container->GetName().GetText(), name) != 0 ||
            !(container->IsEnabled() || includeDisabled)) {
            return WalkStep::Descend;
        }
        found = container;
        return WalkStep::Stop;
    });
    return found;
}

void Container::FlushDeferredDeletes() {
    // Deleting a container may queue more (when deletion is deferred again); take them too.
    while (Container* removedContainer = TakeFirstDeferred()) {
        delete removedContainer;
    }
}

bool Container::OnNameChanged(void* context, TypeBase*) {
    Container* self = static_cast<Container*>(context);
    Container* parent = self->parent;
    if (parent != nullptr) {
        // Only the renamed child moves; one its parent does not index (a load or an end under
        // way) has the index rebuilt from the children as they stand.
        const int slot = parent->NameIndexSlotOf(self);
        if (slot < 0) {
            parent->RebuildNameIndex();
        } else {
            parent->nameIndex.DataCollection::Array<Container*>::RemoveAt(slot);
            parent->PlaceInNameIndex(self);
        }
    }
    self->FireRenamed(self);
    return true;
}

namespace {

// Counts every change that may turn what a container's chain answers: a switch of any Enabled, a
// move in or out of a tree, a detached object put at rest, a record read.
uint64_t onChanges = 0;

// The last container found on all the way up, as long as nothing has been switched or moved since.
// A component that asks about its own object (and each does as it is switched on, set up or made)
// is answered without a walk to the root, so a switch costs what the branch holds and a branch
// built level by level costs its size.
struct KnownOn {
    const Container* container = nullptr;
    uint64_t changes = 0;

    bool Holds(const Container* asked) const { return asked == container && changes == onChanges; }
};

KnownOn knownOn;

}  // namespace

void Container::NoteOnChange() {
    ++onChanges;
}

bool Container::IsEnabledInTree() const {
    for (const Container* c = this;; c = c->parent) {
        // Its own value first: one set without its switch being heard (as a load sets it) counts.
        if (!c->IsEnabled()) {
            return false;
        }
        if (knownOn.Holds(c)) {
            break;
        }
        if (c->parent == nullptr) {
            if (c->detached && !c->detachedAboveOn) {
                return false;
            }
            break;
        }
    }
    knownOn = KnownOn{this, onChanges};
    return true;
}

bool Container::AboveIsOn() const {
    if (parent != nullptr) {
        return parent->IsEnabledInTree();
    }
    return !detached || detachedAboveOn;
}

Container::Placement Container::PlacementBeforeMove(const Container* newParent) const {
    Placement placement;
    placement.moved = parent != newParent || detached;
    placement.aboveOn = placement.moved && AboveIsOn();
    return placement;
}

void Container::Reattached(const Placement& before) {
    if (!before.moved) {
        return;
    }
    NoteOnChange();
    const bool aboveOn = parent->IsEnabledInTree();
    if (IsEnabled() && aboveOn != before.aboveOn) {
        PushActive(aboveOn);
    }
    if (underRemoved != (parent->underRemoved || parent->removed || parent->ending)) {
        FollowRemovedMarks();
    }
}

void Container::FollowRemovedMarks() {
    WalkTree(this, [this](Container* c) {
        const Container* up = c->parent;
        const bool under = up != nullptr && (up->underRemoved || up->removed || up->ending);
        // Below one whose mark stands, every mark stands.
        if (c != this && c->underRemoved == under) {
            return WalkStep::Skip;
        }
        c->underRemoved = under;
        return WalkStep::Descend;
    });
}

// A child that is off itself keeps everything below it still, whichever way its parent goes. A
// switch-on is pushed only while everything above is on: a component that switches its object or
// one above off as it hears the push (a menu closing itself as it is shown) stops the push there,
// and nothing below that object is switched on after it.
void Container::PushActive(bool active) {
    const KnownOn outer = knownOn;
    // The changes seen when the push last knew the levels it is in to be on.
    uint64_t seen = onChanges;
    // The highest level of the walk found off meanwhile: skipped until the walk leaves it.
    Container* offLevel = nullptr;
    bool stopped = false;
    // Whether `level` is still on all the way up; if not, where the walk cuts. `level` is one the walk
    // is in (the parent of the one entered) or, when `entering`, the one being entered.
    auto stillOn = [&](Container* level, bool entering) {
        if (seen == onChanges) {
            return true;
        }
        Container* highestOff = nullptr;
        bool pastTop = false;
        bool offAboveTop = false;
        for (Container* c = level; c != nullptr; c = c->parent) {
            if (!c->IsEnabled() || (c->parent == nullptr && c->detached && !c->detachedAboveOn)) {
                highestOff = c;
                offAboveTop = pastTop;
            }
            pastTop = pastTop || c == this;
        }
        seen = onChanges;
        if (highestOff == nullptr) {
            return true;
        }
        if (offAboveTop || !pastTop) {
            stopped = true;
        } else if (!(entering && highestOff == level)) {
            offLevel = highestOff;
        }
        return false;
    };
    WalkTree(
        this,
        [&](Container* container) {
            if (stopped) {
                return WalkStep::Stop;
            }
            if (container != this && (offLevel != nullptr || !container->IsEnabled())) {
                return WalkStep::Skip;
            }
            if (active && container != this && !stillOn(container->parent, false)) {
                return stopped ? WalkStep::Stop : WalkStep::Skip;
            }
            // By index: a component may add others as it hears the push; those were set up as added.
            const int count = container->components.GetCount();
            for (int i = 0; i < count && i < container->components.GetCount(); ++i) {
                if (active) {
                    if (!stillOn(container, true)) {
                        return stopped ? WalkStep::Stop : WalkStep::Skip;
                    }
                    knownOn = KnownOn{container, onChanges};
                }
                container->components[i]->SetActive(active);
            }
            if (active && !stillOn(container, true)) {
                return stopped ? WalkStep::Stop : WalkStep::Skip;
            }
            return WalkStep::Descend;
        },
        [&](Container* container) {
            if (container == offLevel) {
                offLevel = nullptr;
            }
        });
    knownOn = outer;
}

bool Container::OnEnabledChanged(void* context, TypeBase*) {
    Container* self = static_cast<Container*>(context);
    NoteOnChange();
    // Below an ancestor that is off nothing acts, and switching this one changes nothing there.
    if (self->AboveIsOn()) {
        self->PushActive(self->instance.enabled.value);
    }
    return true;
}

void Container::Rename(const char* newName) {
    instance.nameValue.value.AssignText(newName != nullptr ? newName : "");
    instance.nameValue.changed.Invoke(&instance.nameValue);
}

void Container::SetEnabledValue(bool value) {
    instance.enabled.value = value;
    instance.enabled.changed.Invoke(&instance.enabled);
}

namespace {

Container* CreatePlainContainer(Container* parent) {
    Container* child = parent->CreateChild(Names::Container);
    if (child != nullptr) {
        child->OnLoaded();
    }
    return child;
}

}  // namespace

void Container::RegisterCreator() {
    static const InternString displayName("Container");
    static const InternString groupName("NoGroup");
    ContainerSetList::Instance().AddCreator(displayName, &CreatePlainContainer, groupName);
}

// The tree-view face.
bool ContainerTreeNode::RemoveChild(int index) {
    TreeContainer()->RemoveChildAt(index);
    return true;
}
bool ContainerTreeNode::IsExpanded() {
    return TreeContainer()->instance.expanded.value;
}
void ContainerTreeNode::SetExpanded(bool expanded) {
    TreeContainer()->instance.expanded.value = expanded;
}
BasicType::String ContainerTreeNode::GetName() {
    return TreeContainer()->GetName();
}
void ContainerTreeNode::SetName(const char* name) {
    TreeContainer()->instance.nameValue.value.AssignText(name != nullptr ? name : "");
}
DataCollection::InterfaceTreeNode* ContainerTreeNode::GetParent() {
    return TreeContainer()->parent;
}
bool ContainerTreeNode::IsSelected() {
    return TreeContainer()->instance.selected.value;
}
void ContainerTreeNode::SetSelected(bool selected) {
    TypeBool& value = TreeContainer()->instance.selected;
    if (value.value != selected) {
        value.value = selected;
        value.changed.Invoke(&value);
    }
}
DataCollection::InterfaceTreeNode* ContainerTreeNode::GetRoot() {
    return TreeContainer()->root;
}

}  // namespace Component
}  // namespace Tovra
