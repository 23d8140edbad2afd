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

namespace {

// The GUI's run-time draw-call containers are rebuilt at run time and never written.
bool IsDrawCall(Container* child) {
    return child->GetName().IsSameText("EGuiDrawCall");
}
const int32_t kLoadErrorCategory = Debugger::LogResourceLoadError;

// The load running now. Loads nest: a container loads its children, and checking the rest of a
// file after a skipped record reads it once more without keeping anything.
struct LoadState {
    int depth = 0;
    // Per nesting level: the children of that container still to be read after the current one.
    std::vector<int32_t> childrenLeft;
    int checking = 0;                          // above zero while the rest of the file is only checked
    int droppedRecords = 0;                    // records of unknown classes skipped
    bool stopped = false;                      // the file could not be followed to its end
    String stoppedIn;                          // the container where that happened
    std::vector<InternString> droppedClasses;  // classes of the dropped records, each once
    int64_t provenEnd = -1;  // file position up to which a check has read the records through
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

struct DepthGuard {
    DepthGuard() {
        ++state.depth;
        state.childrenLeft.push_back(0);
    }
    ~DepthGuard() {
        --state.depth;
        state.childrenLeft.pop_back();
    }
};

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
    const int64_t left = ar.GetBytesLeft() / kSmallestChildRecord;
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
    // The record may switch this container without a switch being heard.
    NoteOnChange();
    const bool outermost = state.depth == 0 && !Checking();
    if (outermost) {
        state.droppedRecords = 0;
        state.stopped = false;
        state.stoppedIn.Clear();
        state.droppedClasses.clear();
        state.provenEnd = -1;
    }
    const int droppedBefore = state.droppedRecords;
    // The nodes the file makes share a few large blocks; nothing changes for the caller.
    Memory::NodeArenaScope arena;
    bool readThrough = LoadRecord(ar);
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
    uint16_t version = 0;
    if (!ArchiveFields::ReadU16(ar, version) ||
        !ar.CheckVersion(version, kRecordVersion, 749, "Component\\Container")) {
        return false;
    }
    if (!ComponentArchivable::Load(ar)) {
        return false;
    }
    DepthGuard depth;
    bool intact = true;
    if (version != 0) {
        if (state.depth > kMaxLoadDepth) {
            LogLoadLine("Loading %s stopped: containers nested deeper than %d", GetName().GetText(),
                        kMaxLoadDepth);
            intact = false;
        } else {
            intact = LoadBody(ar, version);
        }
        if (!Checking()) {
            FinishLoad(ar);
        }
    }
    if (!Checking()) {
        NotifyStructureChanged();
    }
    return intact;
}

bool Container::LoadBody(FileIO::Archive& ar, uint16_t) {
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
    if (!ArchiveFields::ReadI32(ar, count) || count < 0) {
        return false;
    }
    return LoadComponentRecords(ar, count) && LoadChildren(ar);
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
    // The containers around this one, innermost last: each has its later children to read.
    const std::vector<int32_t> enclosing(state.childrenLeft.begin(), state.childrenLeft.end() - 1);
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
    if (!Checking()) {
        const int32_t announced = ReservableCount(ar, count);
        children.Reserve(children.GetCount() + announced);
        Memory::NodeArenaScope::ExpectNodes(announced);
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!Checking()) {
            state.childrenLeft.back() = count - i - 1;
            Memory::NodeArenaScope::NodeStarted();
        }
        FileIO::ArchiveName classText;
        if (!ar.ReadName(classText)) {
            return false;
        }
        const char* className = classText.GetText();
        const InternString name(className);
        LastLoadedClassName() = name;
        if (Checking()) {
            std::unique_ptr<ComponentBase> object(
                RuntimeClass::RuntimeContext::Instance()->CreateObject(name));
            if (object != nullptr && object->IsKindOf(Names::Container)) {
                if (!static_cast<Container*>(object.get())->LoadRecord(ar)) {
                    return false;
                }
                continue;
            }
        } else if (Container* child = CreateLoadedChild(name)) {
            child->Load(ar);
            child->OnLoaded();
            if (state.stopped) {
                LogLoadLine("Loading %s stopped after its child %s", GetName().GetText(),
                            child->GetName().GetText());
                return false;
            }
            continue;
        }
        bool skipped;
        String scratchName;
        {
            Container scratch;
            skipped = scratch.LoadRecord(ar);
            scratchName.Assign(scratch.GetName());
        }
        String message;
        message.Format("Cannot Create %s : %s. Check the engine version.", className, scratchName.GetText());
        LogAndAlert(message);
        if (!skipped) {
            LogLoadLine("Loading %s stopped after the child %s of class %s", GetName().GetText(),
                        scratchName.GetText(), className);
            return false;
        }
        if (!Checking()) {
            ++state.droppedRecords;
        }
    }
    return true;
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
    if (std::strcmp(requested.GetRelative().GetText(), "<new>") == 0) {
        RemoveAllChildren();
    } else {
        LoadFromPath(requested);
    }
    return true;
}

}  // namespace Component
}  // namespace Tovra
