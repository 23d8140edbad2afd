#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Component/ComponentArchivable.h"
#include "Component/ContainerArrays.h"
#include "Component/ComponentModule.h"
#include "Component/ContainerComponent.h"
#include "Component/ContainerTreeNode.h"
#include "Component/TreeCallbackList.h"
#include "foundation/CallbackList.h"
#include "foundation/Path.h"

namespace Tovra {
namespace BasicType {
class NamePath;
}
namespace Component {

class Container;
class TypeValueAnimator;
// A container record being read: its children's records follow it in the file (ContainerRecord.cpp).
struct ContainerRecordLevel;

typedef DataCollection::OnDemandCallbackList<Container*> ContainerCallbackList;

// Process-wide queue of containers removed while ImmediateDelete is false; created on first use.
ContainerInstanceList& RemovedContainers();
// The class name read last by any container load (for the empty-class-name message).
BasicType::InternString& LastLoadedClassName();

// What the last outermost container load left out, for the caller's one line about it.
struct ContainerLoadOutcome {
    // A hostile file full of distinct unknown classes costs neither memory nor a search per
    // record beyond this many names.
    static constexpr size_t kMostNamedClasses = 8;
    int droppedRecords = 0;                               // records skipped (unknown or refused classes)
    std::vector<BasicType::InternString> droppedClasses;  // their first few classes, each once, in file order
    bool stopped = false;                                 // reading could not follow the file to its end
    BasicType::String stoppedIn;                          // the container where that happened
};

// A node of a scene: an archivable object that owns components and child containers. The scene
// file ".fsf" is the record of one container, each record followed by its children's.
class Container : public ComponentArchivable, public ContainerTreeNode {
public:
    static constexpr int kRecordVersion = 1;

    Container();
    ~Container() override;

    bool Save(FileIO::Archive& ar) override;
    bool Load(FileIO::Archive& ar) override;
    bool LoadFromPath(const FileIO::Path& path) override;
    bool IsKindOf(BasicType::InternString className) const override;
    BasicType::InternString GetClassName() const override;
    bool OnCreated() override;
    bool NotifyRemoval() override;
    void OnLoaded() override;
    bool RunCommand(const char* command) override;
    bool NotifyPropertyGroupChanged(PropertyGroup* group, int code) override;

    virtual bool OnChildCreated(Container* child);
    virtual bool OnChildHook(Container* child);
    virtual bool OnDescendantAdded(Container* child);
    virtual bool OnDescendantRemoved(Container* child);
    virtual bool OnRemoved();
    virtual void EnableComponents();
    virtual void DisableComponents();
    virtual Container* HasChildNamed(BasicType::InternString childName);
    virtual bool NotifyStructureChanged();
    virtual bool NotifyComponentsAttached();
    virtual void RebuildNameIndex();
    virtual void RebuildNameIndexRecursive();
    int GetChildCount() override;
    Container* GetChild(int index) override;
    virtual Container* DetachChildAt(int index);
    virtual void RemoveChildAt(int index);
    virtual void RemoveAllChildren();
    virtual void AddChild(Container* child);
    virtual int AppendChild(Container* child);
    virtual void InsertChildAt(int index, Container* child);
    virtual void SetChildAt(int index, Container* child);
    virtual int IndexOfChild(Container* child);

    using ComponentArchivable::GetName;
    using ComponentArchivable::IsSelected;
    using ComponentArchivable::SetSelected;

    static bool IsKindOfClass(BasicType::InternString className);
    static ComponentBase* Create();
    // The outcome of the last outermost Load (a file read whole has nothing dropped, not stopped).
    static ContainerLoadOutcome GetLastLoadOutcome();
    // Changes whenever any container's children or components are added, removed, replaced or
    // destroyed: a walk over the tree keeps its answer while this stays. Enabled, layer and
    // transforms are not counted.
    static uint64_t StructureRevision();
    // Registers the creator of a plain container ("Container" in "NoGroup").
    static void RegisterCreator();

    Container* CreateChild(BasicType::InternString className);
    ContainerComponent* CreateComponent(BasicType::InternString className);
    template <class T>
    T* CreateComponent();
    ContainerComponent* CreateComponentByName(BasicType::InternString className);
    bool AddComponent(ContainerComponent* component);
    bool RemoveComponentAt(int index);
    ContainerComponent* GetComponentBySlot(int slot) const;
    int GetComponentCount() const { return components.GetCount(); }
    ContainerComponent* GetComponent(int index) const { return components[index]; }
    ContainerComponent* FindComponent(BasicType::InternString className, int n) const;
    ContainerComponent* FindComponentOfKind(BasicType::InternString className) const;
    TypeValueAnimator* FindValueAnimator() const;
    bool HasEnabledComponentOfClass(BasicType::InternString className) const;
    int FindChildIndex(Container* child) const;
    Container* FindById(uint64_t searched);
    Container* FindByPath(const BasicType::NamePath& path);
    Container* FindDescendantByName(const char* searched, bool includeDisabled);
    Container* LoadChildFromFile(const FileIO::Path& path);
    Container* InstantiateFrom(FileIO::ArchiveTarget* source);
    bool MergeFromFile(const FileIO::Path& path);
    bool ProcessPendingLoad();
    static void FlushDeferredDeletes();
    // The same, unless a script call is under way (it may still hold what it deleted) or an end is
    // walking (what waits may be one of its levels): what waits then keeps waiting.
    static void FlushDeferredDeletesIfIdle();
    // Puts at rest what was detached and is still nowhere, as if under an object switched off: the
    // frame calls it before it steps and before it draws, so a detach followed at once by a
    // re-attach changes nothing.
    static void RestDetached();
    void NotifyAncestorsComponentAdded(ContainerComponent* component);

    // Sets the Name value and runs its change observers (the rename hooks).
    void Rename(const char* newName);
    // Sets the Enabled value and runs its change observers (pushes SetActive down the tree).
    void SetEnabledValue(bool value);

    Container* GetParentContainer() const { return parent; }
    Container* GetRootContainer() const { return root; }
    void SetRootContainer(Container* newRoot) { root = newRoot; }
    void SetPendingLoad(const FileIO::Path& path);
    const FileIO::Path& GetPendingLoad() const;
    bool IsRemoved() const { return removed; }
    // Its children are being ended (a scene's end, or its own deletion): nothing added below it
    // starts any more.
    bool IsEnding() const { return ending; }
    // This container and every one above it are on: only then does what it holds act. A detached
    // object put at rest is off above.
    bool IsEnabledInTree() const;
    // One above it was removed or is ending its children (IsInRemovedTree asks this, not the chain).
    bool IsUnderRemoved() const { return underRemoved; }

    ContainerCallbackList destroyedCallbacks;
    // Told of what happens here or anywhere below.
    TreeCallbackList<Container*> childAddedCallbacks;
    TreeCallbackList<Container*> renamedCallbacks;
    TreeCallbackList<ContainerComponent*> componentAddedCallbacks;
    TreeCallbackList<ContainerComponent*> componentRemovedCallbacks;

protected:
    Container* TreeContainer() override { return this; }

private:
    friend class ContainerTreeNode;

    // The child of that name first in the children's order, or null.
    Container* FirstChildNamed(const char* childName);
    // The child's place in the name index, -1 when it is not there.
    int NameIndexSlotOf(const Container* child) const;
    // Into the name index, which holds it not yet: among equal names at its place in the children's
    // order.
    void PlaceInNameIndex(Container* child);
    // The record read up to its children's count (kept in the level). False when not even its head
    // could be read: then nothing of it is finished.
    bool BeginRecord(FileIO::Archive& ar, ContainerRecordLevel& level);
    // Finishes a record begun: its name index and its components' load.
    void EndRecord(FileIO::Archive& ar, const ContainerRecordLevel& level);
    // The record with everything below it: false when it could not be read through to its end.
    bool LoadRecord(FileIO::Archive& ar);
    bool LoadComponentRecords(FileIO::Archive& ar, int32_t count);
    bool SkipUnknownComponent(FileIO::Archive& ar, const char* className, int32_t componentsLeft);
    // Whether everything after a skipped record reads through to the end of the file; the file is put
    // back where it was.
    bool RestReadsThrough(FileIO::Archive& ar, int32_t componentsLeft);
    bool LoadChildren(FileIO::Archive& ar);
    // Reads count child records and everything below them, the open records kept on the heap: a
    // branch as deep as the file holds costs no call stack.
    bool LoadChildRecords(FileIO::Archive& ar, int32_t count);
    // The next child record of the parent's, begun; false when not even its class could be read.
    static bool BeginChildRecord(FileIO::Archive& ar, ContainerRecordLevel& parent,
                                 ContainerRecordLevel& child);
    // The child record ended: the child kept, checked or dropped as it was read, and said so.
    static void EndChildRecord(ContainerRecordLevel& parent, ContainerRecordLevel& child, bool parentIsTop);
    // A child made for a record being loaded: it goes last, as in the file; the name index is rebuilt
    // when the load ends.
    Container* CreateLoadedChild(BasicType::InternString className);
    Container* NewChildObject(BasicType::InternString className);
    void AnnounceChild(Container* child);
    void FinishLoad(FileIO::Archive& ar);
    // Marks a dropped child removed and deletes it now or queues it for the end of the frame.
    static void DropChild(Container* child);
    // Ends every child, each after everything below it, the children in their order; one stays in
    // its place (found by name, path and index) until its turn. What the ends add goes in a further
    // round. Announcing, each tells the root as its turn comes.
    void EndChildren(bool announce);
    // The record's own part, up to its children's count; Save writes the children's after it.
    void SaveOwnRecord(FileIO::Archive& ar);
    // Takes every child out, in order, without deleting it: the caller owns them then.
    ContainerPointerArray TakeChildren();
    // Takes out `count` children of this ending container from `index` on, without deleting them.
    void TakeEndingChildren(int index, int count);
    // Out of the queue of removed containers, the first; null when it is empty.
    static Container* TakeFirstDeferred();
    // Ends the objects detached from this root's tree that are still nowhere.
    void EndDetached();
    void EndChild(Container* child);
    // Out of the list of detached objects, if it was there.
    void ForgetDetached();
    // Out of the name index, this very pointer (equal names may stand side by side).
    void RemoveFromNameIndex(Container* child);
    static void KeepDetached(Container* child);
    void FireChildAdded();
    static void NoteStructureChange();
    void FireRenamed(Container* renamed);
    void FireComponentRemoved(ContainerComponent* component);
    void PushActive(bool active);
    // Whether what is above counts as on: the parent's answer, or for a detached object how it
    // stood when it left, until a frame puts it at rest.
    bool AboveIsOn() const;
    // Counts a change that may turn what a container's chain answers: a switch, a move, a load.
    static void NoteOnChange();
    // Where a container stood before AppendChild, InsertChildAt or SetChildAt put it somewhere.
    struct Placement {
        bool moved = false;    // it stood elsewhere or nowhere: not a child just made here
        bool aboveOn = false;  // what was above it counted as on
    };
    Placement PlacementBeforeMove(const Container* newParent) const;
    // Put under its parent after standing elsewhere: what it holds goes on or off with its new
    // place (nothing happens where that matches how it stood), and the marks of a removed tree follow.
    void Reattached(const Placement& before);
    // Brings the marks of a removed tree up to date from here down, this one's from its parent.
    void FollowRemovedMarks();
    static bool OnNameChanged(void* context, TypeBase* value);
    static bool OnEnabledChanged(void* context, TypeBase* value);

    bool removed;
    bool ending = false;
    bool detached = false;
    // Detached and not yet at rest, after leaving a parent that was on in its tree.
    bool detachedAboveOn = false;
    bool underRemoved = false;
    // Where it stood in its parent's name index when last put there: a rename looks there first.
    int nameIndexSlot = 0;
    Container* root;
    Container* parent;
    ComponentArray components;
    DataCollection::Array<ContainerComponent*, ContainerComponent*> componentSlots;
    ContainerInstanceArray children;
    // By name; children of one name in their order among the children, so that the first of them
    // is the one a path finds.
    ContainerSortedArray nameIndex;
    // Made by the first SetPendingLoad: only a root asked to load another scene has one.
    std::unique_ptr<FileIO::Path> pendingLoad;
};

template <class T>
T* Container::CreateComponent() {
    return static_cast<T*>(CreateComponent(ClassNameOf<T>()));
}

}  // namespace Component
}  // namespace Tovra
