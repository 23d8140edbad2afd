// The container record (the scene file ".fsf") and the loads built on it.
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

#include "Component/ArchiveFields.h"
#include "Component/ComponentGlobals.h"
#include "Component/ComponentNames.h"
#include "Component/Container.h"
#include "Component/ContainerWalk.h"
#include "foundation/Archive.h"
#include "foundation/Debugger.h"
#include "foundation/FileBase.h"
#include "foundation/FileServices.h"
#include "foundation/MemFile.h"
#include "foundation/NodeArena.h"
#include "foundation/RuntimeContext.h"

namespace Tovra {
namespace Component {

using BasicType::InternString;
using BasicType::String;

// How a child record read is kept: as a child of its container, only checked, or read into a
// scratch container and dropped (a class that makes no container).
enum class ChildRecordKind { Top, Loaded, Checked, Dropped };

struct ContainerRecordLevel {
    Container* container = nullptr;
    std::unique_ptr<ComponentBase> owned;  // the object a checked or dropped record is read into
    ChildRecordKind kind = ChildRecordKind::Top;
    InternString className;  // as the file names it
    bool begun = false;      // its head was read: the record is finished when it ends
    bool hasBody = false;    // not an empty (version 0) record: its components finish loading
    bool intact = true;      // everything so far read through
    int32_t count = 0;       // its children
    int32_t next = 0;        // the child read next
    int32_t reserved = 0;    // children it reserved room for
};

namespace {

// The GUI's run-time draw-call containers are rebuilt at run time and never written.
bool IsDrawCall(Container* child) {
    return child->GetName().IsSameText("EGuiDrawCall");
}
const int32_t kLoadErrorCategory = Debugger::LogResourceLoadError;

// The load running now. A check of the rest of a file after a skipped record reads it once more
// without keeping anything; a load started while another runs (from an OnLoaded) reads its own file.
struct LoadState {
    int loads = 0;  // loads running now
    // The records open in the running reader, outermost first; null while none is open.
    std::vector<ContainerRecordLevel>* levels = nullptr;
    int checking = 0;                          // above zero while the rest of the file is only checked
    int droppedRecords = 0;                    // records of unknown classes skipped
    bool stopped = false;                      // the file could not be followed to its end
    String stoppedIn;                          // the container where that happened
    std::vector<InternString> droppedClasses;  // classes of the dropped records, each once
    int64_t provenEnd = -1;  // file position up to which a check has read the records through
    // Children the open records reserved room for and have not begun: each needs a record of its
    // own further on, so room is reserved only for as many as the rest of the file can still hold,
    // and a file that nests records, each announcing more children than it has, costs no more
    // than a flat one.
    int64_t reservedAhead = 0;
};

LoadState state;

void NoteDroppedRecord(const InternString& className) {
    ++state.droppedRecords;
    if (state.droppedClasses.size() >= ContainerLoadOutcome::kMostNamedClasses) {
        return;
    }
    for (const InternString& known : state.droppedClasses) {
        if (known == className) {
            return;
        }
    }
    state.droppedClasses.push_back(className);
}

bool Checking() {
    return state.checking > 0;
}

// Every child record starts with its class name and the container record version.
const int64_t kSmallestChildRecord = 4 + 1 + 2;

// The archive measures its file once: asking the file for its size per container would seek it, which
// throws away the read buffer for every node of a scene.
int32_t ReservableCount(FileIO::Archive& ar, int32_t count) {
    if (count <= 0) {
        return 0;
    }
    const int64_t left = ar.GetBytesLeft() / kSmallestChildRecord - state.reservedAhead;
    if (left <= 0) {
        return 0;
    }
    return static_cast<int32_t>(count < left ? count : left);
}

void LogLoadLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

void LogLoadLine(const char* format, ...) {
    if (Checking()) {
        return;
    }
    va_list args;
    va_start(args, format);
    Debugger::Instance()->LogFilteredV(kLoadErrorCategory, format, args);
    va_end(args);
}

void LogAndAlert(const String& message) {
    if (Checking()) {
        return;
    }
    Debugger::LogFiltered(kLoadErrorCategory, "%s", message.GetText());
    Debugger::Alert("%s", message.GetText());
}

}  // namespace

void Container::SaveOwnRecord(FileIO::Archive& ar) {
    ArchiveFields::WriteU16(ar, kRecordVersion);
    ComponentArchivable::Save(ar);
    ArchiveFields::WriteI32(ar, components.GetCount());
    for (ContainerComponent* component : components) {
        ArchiveFields::WriteText(ar, component->GetClassName().GetText());
        component->Save(ar);
    }
    int32_t written = 0;
    for (Container* child : children) {
        written += IsDrawCall(child) ? 0 : 1;
    }
    ArchiveFields::WriteI32(ar, written);
}

bool Container::Save(FileIO::Archive& ar) {
    // Each record is followed by its children's records: a walk in file order writes the tree.
    WalkTree(this, [&](Container* container) {
        if (container != this) {
            if (IsDrawCall(container)) {
                return WalkStep::Skip;
            }
            ArchiveFields::WriteText(ar, "Container");
        }
        container->SaveOwnRecord(ar);
        return WalkStep::Descend;
    });
    return true;
}

bool Container::Load(FileIO::Archive& ar) {
    const bool outermost = state.loads == 0 && !Checking();
    if (outermost) {
        state.droppedRecords = 0;
        state.stopped = false;
        state.stoppedIn.Clear();
        state.droppedClasses.clear();
        state.provenEnd = -1;
        state.reservedAhead = 0;
    }
    const int droppedBefore = state.droppedRecords;
    // A load started while another reads (from a component's OnLoaded) has records of its own.
    std::vector<ContainerRecordLevel>* const outerLevels = state.levels;
    state.levels = nullptr;
    ++state.loads;
    // The nodes the file makes share a few large blocks; nothing changes for the caller.
    Memory::NodeArenaScope arena;
    bool readThrough = LoadRecord(ar);
    --state.loads;
    state.levels = outerLevels;
    if (!readThrough && !state.stopped) {
        state.stopped = true;
        state.stoppedIn.Assign(GetName());
    }
    // A file holds one root record: bytes after its end mean a damaged field ended it early (a
    // misread count or version), and whatever those bytes held is lost.
    FileIO::FileBase* file = ar.GetFile();
    int64_t endOffset = -1, fileSize = -1;
    if (outermost && readThrough && file != nullptr) {
        endOffset = file->Tell();
        fileSize = file->GetSize();
        readThrough = endOffset >= fileSize;
    }
    if (outermost && !state.stopped && !readThrough) {
        Debugger::LogFiltered(
            kLoadErrorCategory,
            "Loading %s was partial: its record ends at offset %lld, before the file's end at %lld",
            GetName().GetText(), static_cast<long long>(endOffset), static_cast<long long>(fileSize));
    } else if (outermost && (state.stopped || state.droppedRecords > 0)) {
        String lost;
        if (state.stopped) {
            lost.Format(
                "reading stopped in %s, the rest of the file is lost; %d records of unknown classes "
                "skipped",
                state.stoppedIn.GetText(), state.droppedRecords);
        } else {
            lost.Format("%d records of unknown classes skipped", state.droppedRecords);
        }
        Debugger::LogFiltered(kLoadErrorCategory, "Loading %s was partial: %s", GetName().GetText(),
                              lost.GetText());
    }
    // A load that dropped anything is not a success, even where reading went on after it.
    return readThrough && state.droppedRecords == droppedBefore;
}

bool Container::LoadRecord(FileIO::Archive& ar) {
    ContainerRecordLevel level;
    if (!BeginRecord(ar, level)) {
        return false;
    }
    if (level.intact && level.count > 0) {
        level.intact = LoadChildRecords(ar, level.count);
    }
    EndRecord(ar, level);
    return level.intact;
}

bool Container::BeginRecord(FileIO::Archive& ar, ContainerRecordLevel& level) {
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 749, "Component\\Container")) {
        return false;
    }
    if (!ComponentArchivable::Load(ar)) {
        return false;
    }
    // The record may have switched this container without a switch being heard.
    NoteOnChange();
    level.begun = true;
    level.hasBody = version != 0;
    if (!level.hasBody) {
        return true;
    }
    // The file's components replace the current ones; its children join the current children. By
    // index: an ending script (OnDestroy) may add components here, which go with the rest.
    for (int i = 0; i < components.GetCount(); ++i) {
        ContainerComponent* component = components[i];
        if (!component->removed) {
            component->OnRemoved();
        }
    }
    NoteStructureChange();
    componentSlots.Clear();
    components.Clear();
    int32_t count = 0;
    level.intact = ArchiveFields::ReadI32(ar, count) && count >= 0 && LoadComponentRecords(ar, count) &&
                   ArchiveFields::ReadI32(ar, level.count) && level.count >= 0;
    if (!level.intact) {
        level.count = 0;
    }
    return true;
}

void Container::EndRecord(FileIO::Archive& ar, const ContainerRecordLevel& level) {
    if (!level.begun || Checking()) {
        return;
    }
    if (level.hasBody) {
        FinishLoad(ar);
    }
    NotifyStructureChanged();
}

bool Container::LoadComponentRecords(FileIO::Archive& ar, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        FileIO::ArchiveName classText;
        if (!ar.ReadName(classText)) {
            return false;
        }
        const char* className = classText.GetText();
        if (*className == '\0') {
            String message;
            message.Format("ERROR ! Loading NULL className after Last class %s",
                           LastLoadedClassName().GetText());
            LogAndAlert(message);
        }
        const InternString name(className);
        LastLoadedClassName() = name;
        ContainerComponent* attached = Checking() ? nullptr : CreateComponent(name);
        std::unique_ptr<ContainerComponent> detached;
        if (attached == nullptr) {
            // Only checked, or a known class this container refuses: its class reads the record and
            // nothing is kept.
            detached.reset(CreateComponentByName(name));
        }
        ContainerComponent* component = attached != nullptr ? attached : detached.get();
        if (component == nullptr) {
            if (!SkipUnknownComponent(ar, className, count - i - 1)) {
                return false;
            }
            continue;
        }
        if (!component->Load(ar)) {
            LogLoadLine("Loading %s stopped: the record of %s could not be read", GetName().GetText(),
                        className);
            return false;
        }
        if (detached != nullptr && !Checking()) {
            LogLoadLine("Loading %s dropped a %s it does not take", GetName().GetText(), className);
            NoteDroppedRecord(name);
        }
    }
    return true;
}

bool Container::SkipUnknownComponent(FileIO::Archive& ar, const char* className, int32_t componentsLeft) {
    bool skipped;
    {
        ContainerComponent scratch;
        skipped = scratch.Load(ar);
    }
    String message;
    message.Format("Cannot Create %s. Check the engine version.", className);
    LogAndAlert(message);
    // The record may have fields of its own class after the component record: the skip holds only
    // when everything after it then reads through to the end of the file.
    if (!skipped || !RestReadsThrough(ar, componentsLeft)) {
        LogLoadLine("Loading %s stopped: the record of the unknown class %s could not be skipped",
                    GetName().GetText(), className);
        return false;
    }
    if (!Checking()) {
        NoteDroppedRecord(InternString(className));
    }
    return true;
}

bool Container::RestReadsThrough(FileIO::Archive& ar, int32_t componentsLeft) {
    if (Checking()) {
        return true;  // the check running now reads this rest as well
    }
    FileIO::FileBase* file = ar.GetFile();
    if (file == nullptr) {
        return false;
    }
    const int64_t position = file->Tell();
    if (position < state.provenEnd) {
        return true;
    }
    // The records open around this one, innermost last: each has its later children to read.
    std::vector<int32_t> enclosing;
    if (state.levels != nullptr) {
        for (const ContainerRecordLevel& level : *state.levels) {
            enclosing.push_back(level.count - level.next);
        }
    }
    const LoadState saved = state;
    ++state.checking;
    ++CheckOnlyLoadDepth();
    FileIO::Archive check(file);
    check.SetIdOffset(ar.GetIdOffset());
    bool through;
    {
        Container scratch;
        through = scratch.LoadComponentRecords(check, componentsLeft) && scratch.LoadChildren(check);
        for (auto level = enclosing.rbegin(); through && level != enclosing.rend(); ++level) {
            through = scratch.LoadChildRecords(check, *level);
        }
    }
    through = through && file->Tell() == file->GetSize();
    const int64_t end = file->Tell();
    --CheckOnlyLoadDepth();
    state = saved;
    file->Seek(position, 0);
    if (through) {
        state.provenEnd = end;
    }
    return through;
}

bool Container::LoadChildren(FileIO::Archive& ar) {
    int32_t count = 0;
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    return LoadChildRecords(ar, count);
}

bool Container::LoadChildRecords(FileIO::Archive& ar, int32_t count) {
    std::vector<ContainerRecordLevel> levels;
    levels.emplace_back();
    levels.back().container = this;
    levels.back().count = count;
    std::vector<ContainerRecordLevel>* const outerLevels = state.levels;
    state.levels = &levels;
    // Room for the children a record announces, as far as the rest of the file can hold them.
    auto reserve = [&ar](ContainerRecordLevel& level) {
        if (Checking()) {
            return;
        }
        level.reserved = ReservableCount(ar, level.count);
        state.reservedAhead += level.reserved;
        Container* container = level.container;
        container->children.Reserve(container->children.GetCount() + level.reserved);
        Memory::NodeArenaScope::ExpectNodes(level.reserved);
    };
    reserve(levels.back());
    while (true) {
        ContainerRecordLevel& level = levels.back();
        if (level.intact && level.next < level.count) {
            if (level.next++ < level.reserved) {
                --state.reservedAhead;
            }
            ContainerRecordLevel child;
            if (!BeginChildRecord(ar, level, child)) {
                level.intact = false;
                continue;
            }
            // Begun or not, the child is read on from the top of the list: its record, then the
            // records below it, then it ends.
            levels.push_back(std::move(child));
            if (levels.back().begun) {
                reserve(levels.back());
            }
            continue;
        }
        if (level.next < level.reserved) {
            state.reservedAhead -= level.reserved - level.next;
        }
        if (levels.size() == 1) {
            break;
        }
        ContainerRecordLevel done = std::move(levels.back());
        levels.pop_back();
        done.container->EndRecord(ar, done);
        EndChildRecord(levels.back(), done, levels.size() == 1);
    }
    state.levels = outerLevels;
    return levels.back().intact;
}

bool Container::BeginChildRecord(FileIO::Archive& ar, ContainerRecordLevel& parent,
                                 ContainerRecordLevel& child) {
    if (!Checking()) {
        Memory::NodeArenaScope::NodeStarted();
    }
    FileIO::ArchiveName classText;
    if (!ar.ReadName(classText)) {
        return false;
    }
    child.className = InternString(classText.GetText());
    LastLoadedClassName() = child.className;
    if (Checking()) {
        std::unique_ptr<ComponentBase> object(
            RuntimeClass::RuntimeContext::Instance()->CreateObject(child.className));
        if (object != nullptr && object->IsKindOf(Names::Container)) {
            child.kind = ChildRecordKind::Checked;
            child.container = static_cast<Container*>(object.get());
            child.owned = std::move(object);
        }
    } else {
        child.container = parent.container->CreateLoadedChild(child.className);
        child.kind = ChildRecordKind::Loaded;
    }
    if (child.container == nullptr) {
        child.kind = ChildRecordKind::Dropped;
        child.container = new Container;
        child.owned.reset(child.container);
    }
    if (!child.container->BeginRecord(ar, child)) {
        child.intact = false;
    }
    return true;
}

void Container::EndChildRecord(ContainerRecordLevel& parent, ContainerRecordLevel& child, bool parentIsTop) {
    Container* const container = child.container;
    switch (child.kind) {
        case ChildRecordKind::Loaded:
            if (!child.intact && !state.stopped) {
                state.stopped = true;
                state.stoppedIn.Assign(container->GetName());
            }
            // Once for each object, after the whole branch is read: every component below is loaded
            // and has finished, as it is where the file is read one level at a time.
            if (parentIsTop) {
                container->OnLoaded();
            }
            if (state.stopped) {
                LogLoadLine("Loading %s stopped after its child %s", parent.container->GetName().GetText(),
                            container->GetName().GetText());
                parent.intact = false;
            }
            break;
        case ChildRecordKind::Checked:
            parent.intact = parent.intact && child.intact;
            break;
        case ChildRecordKind::Dropped: {
            String scratchName;
            scratchName.Assign(container->GetName());
            child.owned.reset();
            String message;
            message.Format("Cannot Create %s : %s. Check the engine version.", child.className.GetText(),
                           scratchName.GetText());
            LogAndAlert(message);
            if (!child.intact) {
                LogLoadLine("Loading %s stopped after the child %s of class %s",
                            parent.container->GetName().GetText(), scratchName.GetText(),
                            child.className.GetText());
                parent.intact = false;
            } else if (!Checking()) {
                ++state.droppedRecords;
            }
            break;
        }
        case ChildRecordKind::Top:
            break;
    }
}

void Container::FinishLoad(FileIO::Archive& ar) {
    RebuildNameIndex();
    const uint64_t offset = ArchiveFields::GetIdOffset(ar);
    for (int i = 0; i < components.GetCount(); ++i) {
        components[i]->OnLoaded();
        components[i]->AfterLoad(offset);
    }
}

ContainerLoadOutcome Container::GetLastLoadOutcome() {
    ContainerLoadOutcome outcome;
    outcome.droppedRecords = state.droppedRecords;
    outcome.droppedClasses = state.droppedClasses;
    outcome.stopped = state.stopped;
    outcome.stoppedIn = state.stoppedIn;
    return outcome;
}

bool Container::LoadFromPath(const FileIO::Path& path) {
    ++LoadBatchDepth;
    BeginSelectionBatch();
    const bool result = ArchiveTarget::LoadFromPath(path);
    EndSelectionBatch(this);
    if (--LoadBatchDepth == 0) {
        StructureChangedCallbacks.Invoke(this);
    }
    ObjectRenamedCallbacks.Invoke(this);
    return result;
}

Container* Container::LoadChildFromFile(const FileIO::Path& path) {
    if (path.IsEmpty()) {
        return nullptr;
    }
    Container* child = CreateChild(Names::Container);
    if (child == nullptr) {
        return nullptr;
    }
    if (child->LoadFromPathWithNewIds(path)) {
        child->OnLoaded();
        return child;
    }
    RemoveChildAt(IndexOfChild(child));
    return nullptr;
}

Container* Container::InstantiateFrom(FileIO::ArchiveTarget* source) {
    if (source == nullptr) {
        return nullptr;
    }
    FileIO::MemFile memory;
    FileIO::Archive writer(&memory);
    source->Save(writer);
    Container* copy = CreateChild(Names::Container);
    if (copy == nullptr) {
        return nullptr;
    }
    memory.Rewind();
    FileIO::Archive reader(&memory);
    reader.SetIdOffset(static_cast<int64_t>(FileIO::GenerateUniqueId()));
    copy->Load(reader);
    copy->OnLoaded();
    return copy;
}

namespace {

void SetRootOfSubtree(Container* node, Container* newRoot) {
    WalkTree(node, [newRoot](Container* container) {
        container->SetRootContainer(newRoot);
        return WalkStep::Descend;
    });
}

}  // namespace

bool Container::MergeFromFile(const FileIO::Path& path) {
    ++LoadBatchDepth;
    BeginSelectionBatch();
    // Only the temporary container reads the file: this container's own components (the World
    // among them) stay as they are. It reads under this tree's root, so that what it loads joins
    // this scene's World as a prefab's objects do: scripts, animations, cameras and lights.
    Container* temporary = new Container;
    temporary->SetRootContainer(root);
    const bool loaded = temporary->ArchiveTarget::LoadFromPath(path);
    if (loaded) {
        // In the file's order, as a prefab keeps it.
        for (Container* child : temporary->TakeChildren()) {
            child->parent = nullptr;
            if (AppendChild(child) < 0) {
                delete child;
                continue;
            }
            SetRootOfSubtree(child, root);
        }
    }
    delete temporary;
    EndSelectionBatch(this);
    if (--LoadBatchDepth == 0) {
        StructureChangedCallbacks.Invoke(this);
    }
    return loaded;
}

void Container::SetPendingLoad(const FileIO::Path& path) {
    if (pendingLoad == nullptr) {
        pendingLoad.reset(new FileIO::Path(path));
    } else {
        *pendingLoad = path;
    }
}

const FileIO::Path& Container::GetPendingLoad() const {
    static const FileIO::Path none;
    return pendingLoad != nullptr ? *pendingLoad : none;
}

bool Container::ProcessPendingLoad() {
    if (pendingLoad == nullptr) {
        return false;
    }
    FileIO::Path requested(*pendingLoad);
    pendingLoad.reset();
    if (requested.GetRelative().GetLength() == 0 && requested.GetAlias().IsEmpty()) {
        return false;
    }
    // What the scripts deleted during this frame ends in the scene it was deleted from, before that
    // scene goes.
    FlushDeferredDeletesIfIdle();
    if (std::strcmp(requested.GetRelative().GetText(), "<new>") == 0) {
        RemoveAllChildren();
    } else {
        LoadFromPath(requested);
    }
    return true;
}

}  // namespace Component
}  // namespace Tovra
